#include "foundation/SaveManager.h"

#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "foundation/GenericGameEvents.h"

void SaveManager::Save() {
    engine::Debug::Log("SAVING");
    PlayerInventory::SaveItemCounts();
    PlayerInventory::SaveItemLevels();
    PlayerGear::SaveEquippedGear();
}

void SaveManager::Awake() { AwakePersistent(); }

void SaveManager::Start() {
    m_arenaToken = GenericGameEvents::BattleArenaCompleted.Subscribe(&SaveManager::Save);
    m_gateToken = GenericGameEvents::GateOpened.Subscribe(&SaveManager::Save);
    m_levelToken = GenericGameEvents::LevelCompleted.Subscribe(&SaveManager::Save);
    m_gameOverToken = GenericGameEvents::GameOver.Subscribe(&SaveManager::Save);
}

void SaveManager::OnDestroy() {
    DestroySingleton();
    GenericGameEvents::BattleArenaCompleted.Unsubscribe(m_arenaToken);
    GenericGameEvents::GateOpened.Unsubscribe(m_gateToken);
    GenericGameEvents::LevelCompleted.Unsubscribe(m_levelToken);
    GenericGameEvents::GameOver.Unsubscribe(m_gameOverToken);
    m_arenaToken = m_gateToken = m_levelToken = m_gameOverToken = 0;
}

void SaveManager::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void SaveManager::OnApplicationQuit() { Save(); }

ENGINE_REGISTER(SaveManager);
