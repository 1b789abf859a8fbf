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
void GenericGameEvents::OnSuspend() { placeholder::NotBuilt("GenericGameEvents::OnSuspend"); }
void GenericGameEvents::OnLevelCompleted() { placeholder::NotBuilt("GenericGameEvents::OnLevelCompleted"); }
void GenericGameEvents::OnQuestArenaEntered(QuestArena*) { placeholder::NotBuilt("GenericGameEvents::OnQuestArenaEntered"); }
void GenericGameEvents::OnQuestArenaBattleStart(QuestArena*) {
    placeholder::NotBuilt("GenericGameEvents::OnQuestArenaBattleStart");
}
void GenericGameEvents::OnQuestArenaCompleted(QuestArena*) {
    placeholder::NotBuilt("GenericGameEvents::OnQuestArenaCompleted");
}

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
