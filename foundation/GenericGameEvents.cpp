#include "foundation/GenericGameEvents.h"

#include "engine/Player.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/Placeholder.h"
#include "foundation/SaveLevelInProgress.h"
#include "levels/LevelManager.h"

void GenericGameEvents::OnLevelStart() { placeholder::NotBuilt("GenericGameEvents::OnLevelStart"); }
void GenericGameEvents::OnGateOpened(bool generateNextRoom) {
    placeholder::NotBuilt("GenericGameEvents::OnGateOpened");
    if (generateNextRoom) LevelManager::CreateNextRoom();
}
// Only the steps the arenas rely on: the scene mode, the resume record and the completion event.
void GenericGameEvents::OnBattleArenaStart() {
    placeholder::NotBuilt("GenericGameEvents::OnBattleArenaStart");
    GameManager::SetSceneMode(GameManager::SCENEMODE::Battle);
}
void GenericGameEvents::OnBattleArenaCompleted() {
    placeholder::NotBuilt("GenericGameEvents::OnBattleArenaCompleted");
    if (!Initializer::DebugSceneInUse() && GameManager::GameMode() == GameManager::GAMEMODE::Default)
        Save::LevelInProgress::SaveCompleteState();
    BattleArenaCompleted.Invoke();
}
void GenericGameEvents::InitializePreviouslySavedValues() {
    placeholder::NotBuilt("GenericGameEvents::InitializePreviouslySavedValues");
}
void GenericGameEvents::OnLevelUp() { placeholder::NotBuilt("GenericGameEvents::OnLevelUp"); }
void GenericGameEvents::OnPlayerDeath() { placeholder::NotBuilt("GenericGameEvents::OnPlayerDeath"); }
void GenericGameEvents::OnRevive() { placeholder::NotBuilt("GenericGameEvents::OnRevive"); }
void GenericGameEvents::OnSuspend() { placeholder::NotBuilt("GenericGameEvents::OnSuspend"); }

namespace {
const bool kReset = (engine::EngineReset::Register("GenericGameEvents",
                                                   [] {
                                                       GenericGameEvents::BattleArenaCompleted.Clear();
                                                       GenericGameEvents::GateOpened.Clear();
                                                       GenericGameEvents::LevelCompleted.Clear();
                                                       GenericGameEvents::GameAbandoned.Clear();
                                                       GenericGameEvents::GameOver.Clear();
                                                   }),
                     true);
}
