/*
 * Carries out the answer to the quit prompt: confirming quits the application, or just logs in the
 * editor, and cancelling closes the overlay's top popup.
 */
#include "menus/Popup_ExitGame.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "menus/Popup_Notices.h"

void Popup_ExitGame::Reflect(engine::TypeBuilder<Popup_ExitGame>& t) {
    t.op("Confirm", &Popup_ExitGame::Confirm).op("Cancel", &Popup_ExitGame::Cancel);
}

void Popup_ExitGame::Confirm() {
    if (engine::Application::isEditor()) {
        engine::Debug::Log("Quitting... not really though!");
        return;
    }
    engine::Application::Quit();
}

void Popup_ExitGame::Cancel() { CloseOverlayTopPopup(); }

ENGINE_REGISTER(Popup_ExitGame);
