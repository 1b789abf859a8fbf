/*
 * Splits a fight between an arena, which follows its state, and a layout, which knows the enemies.
 * BattleArena receives the calls of its Arena base and passes enemies on to its layout. The
 * surrounding and its fences only react to the state they are given through SetState.
 */
#pragma once
// A fenced battle arena of a room, its enemy layouts, surroundings and fences.
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "levels/Arena.h"

class Enemy;
class BattleArena;
class BattleArenaSurrounding;
class Destroyable;
class EnemySpawnGroup;
class LevelRoom;
class VFX;

class BattleArenaLayout : public engine::MonoBehaviour {
    ENGINE_TYPE(BattleArenaLayout, engine::MonoBehaviour)
public:
    static constexpr float kSpawnDelay = 1.f;
    static constexpr float kBossBarDelay = 0.5f;
    // Handed to each boss's Initialize; the start sequence itself does not wait for it.
    static constexpr float kBossAppearDelay = 0.75f;

    // Enemies still to be beaten. Once spawning is done, the arena ends when a completion check
    // finds this empty.
    std::vector<engine::Ref<Enemy>> SpawnedEnemies;
    bool m_useForDebug = false;
    engine::Ref<BattleArena> m_battleArena;
    // Authored bosses. Bosses below holds their Enemy components and is filled only for a miniboss
    // arena.
    std::vector<engine::Ref<Destroyable>> m_bosses;
    std::vector<engine::Ref<Enemy>> Bosses;
    // When no boss is left alive, also kills the listed and placed enemies that still are.
    bool m_killAllMinionsOnBossDeath = true;
    std::vector<engine::Ref<EnemySpawnGroup>> m_enemySpawnGroups;
    // Enemies placed in the layout, hidden at set-up and shown after kSpawnDelay.
    std::vector<engine::Ref<Enemy>> m_existingEnemies;

    void Initialize(BattleArena* arena);
    void OnBattleArenaStart();
    // Gives each spawn group its template and count, up to the threat cap.
    void PopulateEnemies();
    void AddEnemy(Enemy* enemy);
    void OnEnemyKilled(Enemy* enemy);
    // True once the start sequence has spawned the arena's enemies.
    bool EnemiesSpawned() const { return m_enemiesSpawned; }

    void Update() override;

    static void Reflect(engine::TypeBuilder<BattleArenaLayout>& t);

private:
    engine::Routine StartSequence();
    bool HasBossAlive() const;
    bool Listed(const Enemy* enemy) const;
    // Drops entries whose enemy left the scene without dying.
    void PruneVanished();
    void CheckCompleted();

    // Deaths and vanished enemies are not acted on until this is set.
    bool m_enemiesSpawned = false;
    // Set just before the end is reported, so that it is reported once per set-up.
    bool m_ended = false;
};

class AlternativeRoute_BattleArenaTrigger;

class BattleArena : public Arena {
    ENGINE_TYPE(BattleArena, Arena)
public:
    enum class TYPE { Default = 0, Miniboss = 1 };

    engine::Ref<BattleArenaLayout> Layout;
    STATE State = STATE::Pending;
    TYPE m_type = TYPE::Default;
    // When set, a layout found under the arena is used in place of a library copy.
    engine::Ref<BattleArenaLayout> m_customLayout;
    engine::Ref<BattleArenaSurrounding> m_surrounding;
    engine::Ref<LevelRoom> m_gameAreaBlock;
    engine::Ref<AlternativeRoute_BattleArenaTrigger> m_alternativeRouteTrigger;
    // Blocks a second start; Initialize does not clear it.
    bool m_activated = false;

    void Initialize(STATE state) override;
    void OnArenaStart() override;
    void OnArenaEnd() override;
    void AddEnemy(Enemy* enemy) override;
    void OnEnemyKilled(Enemy* enemy) override;

    static void Reflect(engine::TypeBuilder<BattleArena>& t);

private:
    void InitializeLayout(STATE state);
    // The arena's ground marker at its entrance, when it has one.
    void DestroyGroundMarker();
};

class BattleArenaSpawnPos : public engine::MonoBehaviour {
    ENGINE_TYPE(BattleArenaSpawnPos, engine::MonoBehaviour)
public:
    engine::Vector2 m_battleArenaSize{11.f, 21.5f};

    static void Reflect(engine::TypeBuilder<BattleArenaSpawnPos>& t);
};

class BattleArenaFence : public engine::MonoBehaviour {
    ENGINE_TYPE(BattleArenaFence, engine::MonoBehaviour)
public:
    // Optional; without it the fence appears with no effect.
    engine::Ref<VFX> m_appearVFX;

    void Activate();

    static void Reflect(engine::TypeBuilder<BattleArenaFence>& t);
};

class BattleArenaSurrounding : public engine::MonoBehaviour {
    ENGINE_TYPE(BattleArenaSurrounding, engine::MonoBehaviour)
public:
    engine::Ref<engine::GameObject> m_northMiscContent;
    engine::Ref<engine::GameObject> m_southMiscContent;
    std::vector<engine::Ref<BattleArenaFence>> m_northFences;
    std::vector<engine::Ref<BattleArenaFence>> m_southFences;

    // Sets both sides in full for the given state, so the previous state does not matter.
    void SetState(Arena::STATE state);

    static void Reflect(engine::TypeBuilder<BattleArenaSurrounding>& t);
};
