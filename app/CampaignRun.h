#pragma once
// A whole campaign run played headless: the run's start as the start-up scene
// makes it, then "Game" played by the scripted player until the level ends.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptedPlayer.h"

class LevelRoom;

namespace arvelle {

struct RunSummary {
    // Stalled: stopped by the watchdog; LoadFailed: a scene of the run did not load.
    enum class Result { NotStarted, Completed, GameOver, FrameCap, Stalled, LoadFailed };
    Result result = Result::NotStarted;
    int64_t frames = 0;
    double simulatedSeconds = 0.0;
    int roomsEntered = 0;
    int arenasCleared = 0;
    int levelUps = 0;
    std::vector<std::string> skillsTaken;
    // Item ID and quantity of the run's loot bag at the end.
    std::vector<std::pair<std::string, int>> loot;
    bool lootGranted = false;
    // Ad-failed notices the scripted player confirmed.
    int adFailedNotices = 0;
    // Why a stalled or failed run stopped: the watchdog's report or the scene that did not load.
    std::string stopReport;
};

const char* ResultName(RunSummary::Result result);

// Run set-up of the start-up scene, with "Init" booted: the inventory, the
// default hero and items, the current world, level and game mode, then "Game".
// World and level count from 1; false (and an error) when either is missing.
bool StartCampaignRun(int world, int level);

// Starts the run and plays it to its end or maxFrames; each step printed when print is set.
// The watchdog stops a run without progress for watchdogSeconds of simulated time (0: never).
RunSummary PlayCampaignRun(int world, int level, int64_t maxFrames, bool print, double watchdogSeconds = 0,
                           ScriptedPlayer::ReviveChoice revive = ScriptedPlayer::ReviveChoice::Decline);

// The room whose stretch along z holds the hero, or null.
LevelRoom* HeroRoom();

}  // namespace arvelle
