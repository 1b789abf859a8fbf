#pragma once
// The gauntlet view, on the main menu's popup stack.
#include "ui/Popup.h"

class Popup_GauntletView : public Popup {
    ENGINE_TYPE(Popup_GauntletView, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_GauntletView>&) {}
};
