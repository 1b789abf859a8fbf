/*
 * Declares the arena that holds the state of a boss battle, the trigger component that points at
 * such an arena, and a scene marker without fields of its own. The arena plugs into the Arena
 * hooks for set-up, start, enemies and end, and keeps its routines private. Progress is kept in
 * plain flags that start false.
 */
#pragma once
// The boss arena of a level, its battle trigger and the scene's quest marker.
#include <vector>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"
#include "hero/IngameCamera.h"
#include "levels/Arena.h"

class Enemy;
class QuestBoss;
class QuestEndPedestal;

class QuestArena : public Arena {
    ENGINE_TYPE(QuestArena, Arena)
public:
    static constexpr float kEndCheckDelay = 0.3f;

    IngameCamera::GameModeParams NonBattleCameraParams;
    IngameCamera::GameModeParams BattleCameraParams;
    engine::Ref<engine::Animation> m_completeAnimation;
    engine::Ref<engine::GameObject> m_hiddenContent;
    // Three independent lists: nothing in the types stops one object from standing in two of them,
    // and then the list applied last decides whether it is visible.
    std::vector<engine::Ref<engine::GameObject>> m_hideObjectsOnBossStart;
    std::vector<engine::Ref<engine::GameObject>> m_hideObjectsOnBossDefeat;
    std::vector<engine::Ref<engine::GameObject>> m_showObjectsOnBossDefeat;
    std::vector<engine::Ref<QuestBoss>> m_bosses;
    std::vector<engine::Ref<Enemy>> m_enemies;
    bool m_arenaEntered = false;
    bool m_battleActivated = false;
    engine::Ref<engine::AudioSource> m_bgMusicSource;
    engine::RoutineHandle m_arenaEndCheckRoutine;
    engine::Ref<QuestEndPedestal> m_questEndPedestal;

    void Initialize(STATE state) override;
    void OnArenaStart() override;
    void ActivateBattle();
    void AddEnemy(Enemy* enemy) override;
    void OnEnemyKilled(Enemy* enemy) override;
    void RemoveBoss(QuestBoss* boss);
    void OnArenaEnd() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<QuestArena>& t);

private:
    engine::Routine BattleSequence();
    engine::Routine EndCheck();
    void RestartEndCheck();
    void PlayLoop(bool endLoop);
    bool m_ended = false;
};

// Starts the boss battle when the hero walks in.
class ArenaTrigger_ActivateQuestBoss : public engine::MonoBehaviour {
    ENGINE_TYPE(ArenaTrigger_ActivateQuestBoss, engine::MonoBehaviour)
public:
    engine::Ref<QuestArena> m_arena;
    // Belongs to this trigger, apart from the arena's m_battleActivated, so two triggers aimed at
    // one arena keep separate flags.
    bool m_activated = false;

    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<ArenaTrigger_ActivateQuestBoss>& t);
};

class QuestManager : public SingletonBehaviour<QuestManager> {
    // Names MonoBehaviour as the engine base, although the C++ base is the singleton template.
    ENGINE_TYPE(QuestManager, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<QuestManager>&) {}
};
