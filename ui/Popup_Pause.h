#pragma once
// The run's pause popup; its own steps land with the pause screen.
#include "ui/Popup.h"

class Popup_Pause : public Popup {
    ENGINE_TYPE(Popup_Pause, Popup)
};
