#pragma once
// The exit-game confirmation of the overlay; its own steps land with the notice popups.
#include "ui/Popup.h"

class Popup_ExitGame : public Popup {
    ENGINE_TYPE(Popup_ExitGame, Popup)
};
