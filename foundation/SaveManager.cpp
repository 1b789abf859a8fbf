/*
 * Saves item counts, item levels and equipped gear in one go, triggered by four game events
 * subscribed to in Start and by the application pausing or quitting.
 */
#include "foundation/SaveManager.h"

#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "foundation/GenericGameEvents.h"

// Static, so it serves as a plain event handler and needs no instance.
void SaveManager::Save() {
    engine::Debug::Log("SAVING");
    PlayerInventory::SaveItemCounts();
    PlayerInventory::SaveItemLevels();
    PlayerGear::SaveEquippedGear();
}

void SaveManager::Awake() { AwakePersistent(); }

void SaveManager::Start() {
    m_arenaCompleted = engine::ScopedSubscription<>(GenericGameEvents::BattleArenaCompleted, &SaveManager::Save);
    m_gateOpened = engine::ScopedSubscription<>(GenericGameEvents::GateOpened, &SaveManager::Save);
    m_levelCompleted = engine::ScopedSubscription<>(GenericGameEvents::LevelCompleted, &SaveManager::Save);
    m_gameOver = engine::ScopedSubscription<>(GenericGameEvents::GameOver, &SaveManager::Save);
}

void SaveManager::OnDestroy() {
    DestroySingleton();
    for (auto* s : {&m_arenaCompleted, &m_gateOpened, &m_levelCompleted, &m_gameOver}) s->Reset();
}

void SaveManager::OnApplicationPause(bool paused) {
    // Returning from a pause also arrives here, with paused false, and saves nothing.
    if (paused) Save();
}

void SaveManager::OnApplicationQuit() { Save(); }

ENGINE_REGISTER(SaveManager);
