/*
 * Resolves the saved run's stored world and level indices into live objects, then either starts
 * that run or throws the record away. Both the failed lookup and the player's refusal end in
 * Decline, which flushes the record and closes the popup.
 */
#include "menus/Popup_LoadPreviousGame.h"

#include "engine/Log.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SceneController.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

void Popup_LoadPreviousGame::Reflect(engine::TypeBuilder<Popup_LoadPreviousGame>& t) {
    t.op("LoadPreviousGame", &Popup_LoadPreviousGame::LoadPreviousGame).op("Decline", &Popup_LoadPreviousGame::Decline);
}
ENGINE_REGISTER(Popup_LoadPreviousGame);

namespace {
void CloseTop() {
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (PopupManager* m = overlay->PopupManager()) m->CloseTopPopup();
}
}  // namespace

void Popup_LoadPreviousGame::LoadPreviousGame() {
    Save::LevelInProgress::Load();
    // A reference into shared save state, so it must not be read after Decline has flushed it.
    // Without a record both lookups below yield null and the run is declined.
    const auto& record = Save::LevelInProgress::SaveData;
    ::World* world = record ? WorldManager::GetWorldByIndex(record->WorldIndex) : nullptr;
    Level* level = world ? world->GetLevelByIndex(record->LevelIndex) : nullptr;
    if (!level) {
        engine::Debug::LogWarning("Popup_LoadPreviousGame: the saved run names no existing world and level; it is discarded");
        Decline();
        return;
    }
    // LoadGame takes no arguments, so the selection must be in WorldManager before the scene is
    // requested.
    WorldManager::SetWorld(world);
    WorldManager::SetLevel(level);
    SceneController::LoadGame();
}

void Popup_LoadPreviousGame::Decline() {
    Save::LevelInProgress::Flush();
    CloseTop();
}
