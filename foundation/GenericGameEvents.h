#pragma once
// The static hub of the game's big flow steps: each step calls the sound,
// interface, save, progress, camera and analytics services in a fixed order.
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class QuestArena;
class Skill;

class GenericGameEvents {
public:
    static inline engine::Event<> BattleArenaCompleted;
    static inline engine::Event<> GateOpened;
    static inline engine::Event<> LevelCompleted;
    static inline engine::Event<> GameAbandoned;
    static inline engine::Event<> GameOver;

    enum class RESULT { win, lose, exit };

    static void OnLevelStart();
    static void OnGateOpened(bool generateNextRoom);
    static void OnBattleArenaStart();
    static void OnBattleArenaCompleted();
    static void OnLevelUp();
    static void OnPlayerDeath();
    static void OnRevive();
    static void OnGameOver();
    static void OnGameAbandoned();
    static void OnLevelCompleted();
    static void OnQuestArenaEntered(QuestArena* arena);
    static void OnQuestArenaBattleStart(QuestArena* arena);
    static void OnQuestArenaCompleted(QuestArena* arena);
    static void OnMainMenuOpened();
    static void ShowLevelWorldUnlockedPopup();
    static void OnSuspend();

    // Resume: restores the loaded record before the hero's set-up.
    static void InitializePreviouslySavedValues();
    // Resume, after the hero's set-up: the saved skill points and the saved health,
    // which need the hero's model and would be overwritten by its set-up.
    static void InitializePreviouslySavedHeroValues();

    static void DestroyAllProjectiles();

    static void ReportStartEvent();
    static void ReportCheckpointEvent();
    static void ReportFinishEvent(RESULT result);
    static void ReportScore();

    static void ResetForTests();

private:
    static engine::Routine MenuPopupChain();
};
