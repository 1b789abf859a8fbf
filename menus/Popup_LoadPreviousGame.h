#pragma once
// The overlay's offer to resume the run of the run-resume record.
#include "ui/Popup.h"

class Popup_LoadPreviousGame : public Popup {
    ENGINE_TYPE(Popup_LoadPreviousGame, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_LoadPreviousGame>& t);
    // Sets the record's world and level and loads the run scene; a record naming a
    // world or level that does not exist is flushed with a warning and the offer closes.
    void LoadPreviousGame();
    // Discards the record and closes the offer.
    void Decline();
};
