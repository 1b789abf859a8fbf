#pragma once
// A whole campaign run played headless: the run's start as the start-up scene
// makes it, then "Game" played by the scripted player until the level ends.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace arvelle {

struct RunSummary {
    enum class Result { NotStarted, Completed, GameOver, FrameCap };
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
};

const char* ResultName(RunSummary::Result result);

// Run set-up of the start-up scene, with "Init" booted: the inventory, the
// default hero and items, the current world, level and game mode, then "Game".
// World and level count from 1; false (and an error) when either is missing.
bool StartCampaignRun(int world, int level);

// Starts the run and plays it to its end or maxFrames; each step printed when print is set.
RunSummary PlayCampaignRun(int world, int level, int64_t maxFrames, bool print);

}  // namespace arvelle
