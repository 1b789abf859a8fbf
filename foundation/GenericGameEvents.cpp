#include "foundation/GenericGameEvents.h"

#include "engine/Player.h"
#include "foundation/Placeholder.h"
#include "levels/LevelManager.h"

void GenericGameEvents::OnLevelStart() { placeholder::NotBuilt("GenericGameEvents::OnLevelStart"); }
void GenericGameEvents::OnGateOpened(bool generateNextRoom) {
    placeholder::NotBuilt("GenericGameEvents::OnGateOpened");
    if (generateNextRoom) LevelManager::CreateNextRoom();
}
void GenericGameEvents::InitializePreviouslySavedValues() {
    placeholder::NotBuilt("GenericGameEvents::InitializePreviouslySavedValues");
}
void GenericGameEvents::OnLevelUp() { placeholder::NotBuilt("GenericGameEvents::OnLevelUp"); }
void GenericGameEvents::OnPlayerDeath() { placeholder::NotBuilt("GenericGameEvents::OnPlayerDeath"); }
void GenericGameEvents::OnRevive() { placeholder::NotBuilt("GenericGameEvents::OnRevive"); }
void GenericGameEvents::OnGameOver() { placeholder::NotBuilt("GenericGameEvents::OnGameOver"); }
void GenericGameEvents::OnGameAbandoned() { placeholder::NotBuilt("GenericGameEvents::OnGameAbandoned"); }
void GenericGameEvents::DestroyAllProjectiles() { placeholder::NotBuilt("GenericGameEvents::DestroyAllProjectiles"); }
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
