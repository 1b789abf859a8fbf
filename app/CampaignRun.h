#pragma once
// A whole campaign run played headless: the run's start as the start-up scene
// makes it, then "Game" played by the scripted player until the level ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptedPlayer.h"

class LevelRoom;
namespace services {
class Server;
}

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

class ScriptedPlayer;

// Before the first scene: every client knows the services' address and the device its id. With no
// address the services start inside this process (data in the data folder's services/); false
// (and the reason on stderr) when they cannot.
bool StartServices(const std::string& servicesUrl, std::unique_ptr<services::Server>& embedded);

// One frame on the virtual clock, with the services' answers in flight let in first
// (a network faster than a frame); on the wall clock just the frame.
void StepFrame();

// Prints the start-up screen's percentage when it changes, and its connection popup.
struct StartupReport {
    std::string shown;
    bool popupOpen = false;
    void Poll();
};

// The boot of "Init" (booted by the caller) as on a phone: the player accepts the consent
// dialog while the start-up runs, until the launch has chosen its scene.
enum class BootResult { Launched, OutdatedVersion, FrameCap, LoadFailed };
BootResult RunBoot(ScriptedPlayer& player, int64_t maxFrames, bool print, int64_t& frames);

// The whole game from the start-up: consent, the tutorial when not finished, the menu with
// its popups answered and its guidance followed, the play button, the level to its end,
// continue, and the menu again. After a fresh install's first level the road starts the next
// one and closes the game once it keeps a resume record (Result::ClosedMidLevel): the caller
// starts the game again with restarted set, and that start declines the resume offer in the menu.
struct RoadOptions {
    int64_t maxFrames = 60LL * 60 * 60;
    bool print = true;
    double watchdogSeconds = 0;
    // A player-data value of this device on the services, when they can be read.
    std::function<std::optional<std::string>(const std::string& key)> servicesValue;
    // This start follows the road's own close in the middle of a level.
    bool restarted = false;
};
struct RoadSummary {
    // ClosedMidLevel: the game was closed in a level with its resume record kept;
    // MenuAfterRestart: the restarted game is back in the menu with the resume offer declined.
    // NoResumeOffer: the restarted game's menu offered no resume.
    enum class Result {
        MenuBack, OutdatedVersion, LevelLost, FrameCap, Stalled, LoadFailed, NoMenu, ClosedMidLevel, MenuAfterRestart,
        NoResumeOffer
    };
    Result result = Result::FrameCap;
    bool consentShown = false;
    bool tutorialPlayed = false;
    bool tutorialFinished = false;
    // The menu's steps: the guidance followed to the play button, the daily reward claimed,
    // the world-unlocked popup dismissed, the rate popup answered, the resume offer declined.
    bool guidanceFollowed = false;
    bool rewardClaimed = false;
    bool unlockDismissed = false;
    bool rateAnswered = false;
    bool resumeDeclined = false;
    std::string levelPlayed;
    int energySpent = 0;
    bool lootInInventory = false;
    bool completedLocally = false;
    bool completedOnServices = false;
    std::string nextLevel;
    RunSummary run;
    int64_t frames = 0;
};
const char* ResultName(RoadSummary::Result result);
RoadSummary PlayRoad(const RoadOptions& options);

// Run set-up of the start-up scene, with "Init" booted: the inventory, the
// default hero and items, the current world, level and game mode, then "Game".
// World and level count from 1; false (and an error) when either is missing.
bool StartCampaignRun(int world, int level);

// Starts the run and plays it to its end or maxFrames; each step printed when print is set.
// The watchdog stops a run without progress for watchdogSeconds of simulated time (0: never).
// With started set the run was already started (by the launch); its scenes are then only played.
RunSummary PlayCampaignRun(int world, int level, int64_t maxFrames, bool print, double watchdogSeconds = 0,
                           ScriptedPlayer::ReviveChoice revive = ScriptedPlayer::ReviveChoice::Decline,
                           bool started = false);

// The room whose stretch along z holds the hero, or null.
LevelRoom* HeroRoom();

}  // namespace arvelle
