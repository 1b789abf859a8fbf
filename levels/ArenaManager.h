#pragma once
// Knows the one arena being fought and relays enemy kills to it.
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class Arena;
class Enemy;

class ArenaManager : public SingletonBehaviour<ArenaManager> {
    ENGINE_TYPE(ArenaManager, engine::MonoBehaviour)
public:
    static constexpr float kKillRelayDelay = 0.2f;

    engine::Ref<Arena> CurrentArena;

    // Nothing while an arena is current.
    void StartArena(Arena* arena);
    // Relayed to the current arena 0.2 s of game time later.
    void OnEnemyKilled(Enemy* enemy);
    void OnArenaEnd();

private:
    engine::Routine RelayKill(engine::Ref<Enemy> enemy);
};
