#pragma once
// The energy refill offer, on the main menu's popup stack.
#include "ui/Popup.h"

class Popup_EnergyRefill : public Popup {
    ENGINE_TYPE(Popup_EnergyRefill, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_EnergyRefill>&) {}
};
