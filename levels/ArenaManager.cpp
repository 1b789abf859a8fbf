/*
 * Holds one arena at a time from StartArena on and passes enemy deaths to it after a short wait.
 */
#include "levels/ArenaManager.h"

#include "combat/Enemy.h"
#include "foundation/GameManager.h"
#include "levels/Arena.h"

void ArenaManager::StartArena(Arena* arena) {
    if (CurrentArena || !arena) return;
    CurrentArena = arena;
    arena->OnArenaStart();
}

void ArenaManager::OnEnemyKilled(Enemy* enemy) {
    if (!CurrentArena) return;
    StartRoutine(RelayKill(engine::Ref<Enemy>(enemy)));
}

engine::Routine ArenaManager::RelayKill(engine::Ref<Enemy> enemy) {
    // CurrentArena is read after the wait, so the death goes to whichever arena is current then.
    co_await engine::WaitForSeconds(kKillRelayDelay);
    // The body may be gone by now; the arena still learns of the death.
    if (Arena* arena = CurrentArena.get()) arena->OnEnemyKilled(enemy.get());
}

void ArenaManager::OnArenaEnd() {
    if (Arena* arena = CurrentArena.get()) arena->OnArenaEnd();
    // In Quest mode the arena stays current, so StartArena keeps refusing others.
    if (GameManager::SceneMode() == GameManager::SCENEMODE::Quest) return;
    CurrentArena = nullptr;
    GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
}

ENGINE_REGISTER(ArenaManager);
