#pragma once
// The card of one item: its picture, level, stats and upgrade.
#include "economy/ItemData.h"
#include "ui/Popup.h"

class Popup_ItemCard : public Popup {
    ENGINE_TYPE(Popup_ItemCard, Popup)
public:
    // DisplayOnly: information only; PlayerGear: the level area and the buttons too.
    enum class State { DisplayOnly = 0, PlayerGear = 1 };

    static void Reflect(engine::TypeBuilder<Popup_ItemCard>&) {}
    void Initialize(const ItemData& itemData, State state);
};
