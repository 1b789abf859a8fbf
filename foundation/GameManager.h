#pragma once
// The state of a run: scene and game mode, stage, revive, play time, pool.
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/ObjectPool.h"
#include "foundation/SingletonBehaviour.h"

class Enemy;
class LevelGate;

class GameManager : public SingletonBehaviour<GameManager> {
    ENGINE_TYPE(GameManager, engine::MonoBehaviour)
public:
    enum class SCENEMODE { Open = 1, Battle = 2, Quest = 3 };
    enum class GAMEMODE { Default = 0, Infinity = 1, Gauntlet = 2 };

    // Static, so they survive scene loads.
    static SCENEMODE SceneMode() { return s_sceneMode; }
    static GAMEMODE GameMode() { return s_gameMode; }
    static void SetSceneMode(SCENEMODE mode);
    static void SetGameMode(GAMEMODE mode) { s_gameMode = mode; }

    int Stage = 0;
    bool Revived = false;
    // Seconds of scaled time since the run began.
    float LevelPlayTime = 0.f;
    ObjectPool Pool;

    void Initialize();
    static bool Paused();
    static void PauseGame();
    static void UnpauseGame();
    void OnPlayerDeath();
    void OnRevive();
    void OnGateOpened(LevelGate* gate);
    void OnEnemyKilled(Enemy* enemy);
    void OnLevelUp();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void ResetStatics();

private:
    engine::Routine DeathRoutine();
    engine::ScopedSubscription<> m_levelUp;
    static inline SCENEMODE s_sceneMode = static_cast<SCENEMODE>(0);
    static inline GAMEMODE s_gameMode = GAMEMODE::Default;
};
