#pragma once
// The endless-mode world list, on the main menu's popup stack.
#include "ui/Popup.h"

class World;

class Popup_InfiniteMode : public Popup {
    ENGINE_TYPE(Popup_InfiniteMode, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_InfiniteMode>&) {}
    // Starts an endless run of the world; called by the world's tile.
    void Play(World* world);
};
