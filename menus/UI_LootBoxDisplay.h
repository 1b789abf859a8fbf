#pragma once
// A loot-box tile of the store: buys and opens one box of its LootBoxes row,
// for free with an owned box, by a rewarded ad, or for its price.
#include <string>

#include "economy/LootBoxData.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "menus/Button_Purchase.h"

// The owned-box badge of a loot-box tile.
class UI_FreeLootBoxDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_FreeLootBoxDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_FreeLootBoxDisplay>& t);
    void Initialize(int quantity);

private:
    engine::Ref<engine::Text> m_textQuantity;
};

class UI_LootBoxDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_LootBoxDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_LootBoxDisplay>& t);

    std::string ID;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FreeLootBoxCheck();
    void ShowInfo();
    void Purchase();
    void OnPurchaseSuccess();
    void OnPurchaseFail() {}
    const LootBoxData& Data() const { return m_lootBoxData; }
    UI_FreeLootBoxDisplay* Badge() const { return m_buttonFreeLootBox.get(); }

private:
    int OwnedBoxes() const;

    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::Text> m_textDescription;
    engine::Ref<Button_Purchase> m_buttonPurchase;
    engine::Ref<UI_PriceDisplay> m_priceDisplay;
    engine::Ref<UI_FreeLootBoxDisplay> m_buttonFreeLootBox;
    LootBoxData m_lootBoxData;
    bool m_open = false;
    bool m_started = false;
    engine::EventToken m_inventoryToken = 0;
};
