#pragma once
// The endless-mode world list, on the main menu's popup stack.
#include "ui/Popup.h"

class Popup_InfiniteMode : public Popup {
    ENGINE_TYPE(Popup_InfiniteMode, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_InfiniteMode>&) {}
};
