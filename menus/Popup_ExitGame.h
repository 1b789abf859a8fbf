#pragma once
// The exit-game confirmation of the overlay.
#include "ui/Popup.h"

class Popup_ExitGame : public Popup {
    ENGINE_TYPE(Popup_ExitGame, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_ExitGame>& t);
    // Quits; inside the editor it only logs.
    void Confirm();
    void Cancel();
};
