/*
 * Plays the game by script: frames are stepped one at a time while a ScriptedPlayer acts, and the
 * outcome is gathered in a summary. StartServices comes before the first scene; then PlayRoad goes
 * from start-up through the menu into levels, or StartCampaignRun and PlayCampaignRun play one
 * chosen level. In a level, both loops make their stop checks first, then tick the player, step
 * the frame and poll RunLog. RunLog writes to the caller's summary from game events, while
 * LoadFailureWatch records a scene that failed to load. Frame caps and a watchdog keep a stuck
 * game from running on.
 */
#include "app/CampaignRun.h"

#include <cstdio>
#include <map>

#include "app/RunWatchdog.h"
#include "app/ScriptedPlayer.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "economy/XPLevels.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/Initializer.h"
#include "foundation/SceneController.h"
#include "hero/PlayerIngame.h"
#include "hero/Skill.h"
#include "hero/SkillManager.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/LevelRoom.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "economy/Progress.h"
#include "engine/Application.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveRecords.h"
#include "framework/QGenericGDPR.h"
#include "menus/LoadingScreen.h"
#include "menus/TutorialManager.h"
#include "menus/UI_InitScene.h"
#include "platform/analytics/CollectorClient.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/DeviceIdentity.h"
#include "platform/backend/WebRequest.h"
#include "platform/remote_config/RemoteConfigClient.h"
#include "services/Server.h"
#include "ui/Popup_LevelEnd.h"

namespace arvelle {

namespace {
// Frames played after the result: at most kEndFrames, or a second once the level-end popup is open.
constexpr int64_t kEndFrames = 300;
constexpr int64_t kEndFramesShown = 60;

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// TYPE grows; the last return covers values outside the enum.
const char* RoomTypeName(LevelRoom::TYPE t) {
    switch (t) {
        case LevelRoom::TYPE::Battle: return "battle";
        case LevelRoom::TYPE::Reward: return "reward";
        case LevelRoom::TYPE::Quest: return "boss";
        case LevelRoom::TYPE::Miniboss: return "miniboss";
        case LevelRoom::TYPE::Exploration: return "exploration";
        case LevelRoom::TYPE::Custom: return "custom";
        case LevelRoom::TYPE::Fairy: return "fairy";
        case LevelRoom::TYPE::Adventure: return "adventure";
        case LevelRoom::TYPE::Gate: return "gate";
    }
    return "room";
}

// The first scene that did not load while it lives.
struct LoadFailureWatch {
    std::string scene;
    // The callback captures this, hence no copies and the unsubscribe in the destructor. scene is
    // declared first so that it is constructed before the subscription can write to it; an empty
    // scene means no failure so far.
    engine::EventToken token = engine::SceneManager::sceneLoadFailed().Subscribe([this](const std::string& name) {
        if (scene.empty()) scene = name;
    });
    LoadFailureWatch() = default;
    LoadFailureWatch(const LoadFailureWatch&) = delete;
    LoadFailureWatch& operator=(const LoadFailureWatch&) = delete;
    ~LoadFailureWatch() { engine::SceneManager::sceneLoadFailed().Unsubscribe(token); }
};

// Follows the run and prints its steps as they happen.
class RunLog {
public:
    // Writes to the caller's summary through a reference, so the summary must outlive this object.
    // Counting starts with construction: an event raised earlier is not seen.
    RunLog(RunSummary& summary, bool print) : m_summary(summary), m_print(print) {
        m_tokens.emplace_back(&GenericGameEvents::BattleArenaCompleted,
                              GenericGameEvents::BattleArenaCompleted.Subscribe([this] {
                                  ++m_summary.arenasCleared;
                                  Say("arena cleared (" + std::to_string(m_summary.arenasCleared) + ")");
                              }));
        // Completed and GameOver both simply assign, so whichever comes last stands. The play
        // loops test for a result other than NotStarted to know that the level is over.
        m_tokens.emplace_back(&GenericGameEvents::LevelCompleted, GenericGameEvents::LevelCompleted.Subscribe([this] {
            m_summary.result = RunSummary::Result::Completed;
        }));
        m_tokens.emplace_back(&GenericGameEvents::GameOver, GenericGameEvents::GameOver.Subscribe([this] {
            m_summary.result = RunSummary::Result::GameOver;
        }));
        m_tokens.emplace_back(&XPLevels::_OnLevelUp, XPLevels::_OnLevelUp.Subscribe([this] {
            ++m_summary.levelUps;
            const XPLevels* xp = XPLevels::Instance();
            // The index counts from 0, so index 2 prints as run level 3; 0 is printed when there
            // is no XPLevels.
            Say("level up: run level " + std::to_string(xp ? xp->CurrentLevelIndex + 1 : 0));
        }));
    }
    ~RunLog() {
        for (auto& [event, token] : m_tokens) event->Unsubscribe(token);
    }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Per-frame checks for what raises no event: rooms and skills.
    void Poll() {
        {
            LevelRoom* room = HeroRoom();
            // m_room keeps its value while the hero is between rooms. Going A, gap, A counts one
            // entry; going A, B, A counts three.
            if (room && room != m_room.get()) {
                m_room = room;
                ++m_summary.roomsEntered;
                Say("room " + std::to_string(m_summary.roomsEntered) + " entered: " + room->ID + " (" +
                    RoomTypeName(room->Type()) + ")");
            }
        }
        if (const SkillManager* skills = SkillManager::Instance()) {
            int total = 0;
            for (const auto& data : skills->PlayerSkills) total += data.Quantity;
            // A total that does not rise is taken as no new skill. Example: from fire 1 and ice 2
            // to fire 2 and ice 2 the total goes from 3 to 4, and only fire exceeds its old
            // quantity, so it is logged as x2.
            if (total > m_skillPoints) {
                // The entry that grew is the one taken.
                for (const auto& data : skills->PlayerSkills) {
                    const int before = CountBefore(data.Skill);
                    if (data.Skill && data.Quantity > before) {
                        m_summary.skillsTaken.push_back(data.Skill->ID());
                        Say("skill taken: " + data.Skill->ID() + " (x" + std::to_string(data.Quantity) + ")");
                    }
                }
            }
            // Updated on a fall as well, so a list emptied for a new run lets the next skill count
            // as growth.
            m_skillPoints = total;
            m_skillCounts.clear();
            for (const auto& data : skills->PlayerSkills) m_skillCounts.emplace_back(data.Skill, data.Quantity);
        }
    }

    void Say(const std::string& line) const {
        if (m_print) std::printf("[%8.2f s] %s\n", engine::Time::timeAsDouble(), line.c_str());
    }

private:
    RunSummary& m_summary;
    bool m_print;
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> m_tokens;
    engine::Ref<LevelRoom> m_room;
    int m_skillPoints = 0;
    // The skill list as the last frame left it (kept between frames: no allocation once it has grown).
    std::vector<std::pair<const Skill*, int>> m_skillCounts;
    // The quantity the last frame had for the skill (its last entry), 0 when it had none.
    int CountBefore(const Skill* skill) const {
        // Skills are matched by address and the stored pointer is never dereferenced, so an entry
        // kept from the last frame may outlive its skill.
        int count = 0;
        for (const auto& [s, q] : m_skillCounts)
            if (s == skill) count = q;
        return count;
    }
};
}  // namespace

const char* ResultName(RunSummary::Result result) {
    switch (result) {
        case RunSummary::Result::NotStarted: return "not started";
        case RunSummary::Result::Completed: return "level completed";
        case RunSummary::Result::GameOver: return "game over";
        case RunSummary::Result::FrameCap: return "frame cap reached";
        case RunSummary::Result::Stalled: return "stopped by the watchdog";
        case RunSummary::Result::LoadFailed: return "a scene did not load";
    }
    return "?";
}

LevelRoom* HeroRoom() {
    const PlayerIngame* hero = PlayerIngame::Instance();
    LevelManager* level = LevelManager::Instance();
    if (!hero || !level) return nullptr;
    // The rooms are half-open along z: with rooms from 0 to 20 and 20 to 40, a hero at z 20 is in
    // the second only. Before the first start, past the last end or in a gap the result is null.
    const float z = hero->transform()->position().z;
    for (const auto& room : level->m_levelRooms)
        if (room && room->m_startNode && room->m_endNode && room->m_startNode->position().z <= z &&
            z < room->m_endNode->position().z)
            return room.get();
    return nullptr;
}

// Every client of the services: the backend, the analytics collectors, remote configuration.
static void PointClientsAt(const std::string& url) {
    platform::backend::BackendClient::SetServiceUrl(url);
    platform::analytics::CollectorEndpoint::SetBaseUrl(url);
    platform::RemoteConfigClient::Instance().SetServiceUrl(url);
}

// Before the first scene: every client knows the services' address and the device its id.
bool StartServices(const std::string& servicesUrl, std::unique_ptr<services::Server>& embedded) {
    const std::string dataDir = engine::Application::persistentDataPath();
    engine::SystemInfo::SetDevice(platform::DeviceIdentity::LoadOrCreate(dataDir), engine::SystemInfo::deviceModel(),
                                  engine::SystemInfo::operatingSystem());
    // A given address means external services: nothing is started and embedded stays as the caller
    // passed it.
    if (!servicesUrl.empty()) {
        PointClientsAt(servicesUrl);
        return true;
    }
    services::ServerOptions options;
    options.dataDir = dataDir + "/services";
    // The caller owns the server and has to keep it while the clients use its address. When Start
    // fails, embedded still holds the server that did not start, and the clients keep their
    // earlier addresses.
    embedded = std::make_unique<services::Server>(options);
    if (!embedded->Start()) {
        std::fprintf(stderr, "arvelle: the local services did not start: %s\n", embedded->error().c_str());
        return false;
    }
    PointClientsAt(embedded->url());
    return true;
}

void StepFrame() {
    // Outside real time the game clock can run far ahead of actual network replies, so requests
    // get a chance to finish before the frame. In real time the wait would hold up the frame
    // instead.
    if (!engine::Player::realtime()) platform::WebRequest::WaitIdle(10);
    engine::Player::Step();
}

// Meant for a call after each frame: popupOpen and shown remember what was printed last, so a line
// appears only on a change. With no screen or an empty text, shown stays as it was, so the same
// text coming back is not printed again.
void StartupReport::Poll() {
    const UI_InitScene* screen = UI_InitScene::Instance();
    const Popup_ConnectionFailed* popup = screen ? screen->PopupConnectionFailed() : nullptr;
    if (popup && popup->IsOpen() != popupOpen) {
        popupOpen = popup->IsOpen();
        std::printf("arvelle: start-up %s\n", popupOpen ? "connection failed, retrying when online" : "back online");
    }
    const engine::Text* text = screen ? screen->ProgressText() : nullptr;
    if (!text || text->text().empty() || text->text() == shown) return;
    shown = text->text();
    std::printf("arvelle: start-up %s\n", shown.c_str());
}

// Steps the start-up scene until the Initializer launches, a scene fails, the version is refused
// or the cap is reached. frames is the caller's running count: it goes up by one for a completed
// frame and not for the pass that returns.
BootResult RunBoot(ScriptedPlayer& player, int64_t maxFrames, bool print, int64_t& frames) {
    LoadFailureWatch loadFailure;
    const std::string& failedScene = loadFailure.scene;
    engine::Ref<Initializer> boot = engine::World::FindObjectOfType<Initializer>();
    if (!boot) {
        engine::Debug::LogError("Boot: the start-up scene has no Initializer");
        return BootResult::LoadFailed;
    }
    StartupReport report;
    bool consent = false;
    for (; frames < maxFrames; ++frames) {
        // A launch whose scene did not load has launched all the same; the caller sees the failure.
        if (!boot || boot->stage() == Initializer::Stage::Launched) return BootResult::Launched;
        // Comes after the launch test, so a failure counts here only while the start-up itself is
        // still running.
        if (!failedScene.empty()) return BootResult::LoadFailed;
        if (boot->stage() == Initializer::Stage::OutdatedVersion) return BootResult::OutdatedVersion;
        if (print && !consent && QMXEXT::QGenericGDPR::ViewCanvas()) {
            consent = true;
            std::printf("arvelle: consent dialog shown; accepting\n");
        }
        player.Tick();
        StepFrame();
        if (print) report.Poll();
    }
    return BootResult::FrameCap;
}

const char* ResultName(RoadSummary::Result result) {
    switch (result) {
        case RoadSummary::Result::MenuBack: return "back in the menu after a completed level";
        case RoadSummary::Result::OutdatedVersion: return "the application is outdated";
        case RoadSummary::Result::LevelLost: return "the level was lost";
        case RoadSummary::Result::FrameCap: return "frame cap reached";
        case RoadSummary::Result::Stalled: return "stopped by the watchdog";
        case RoadSummary::Result::LoadFailed: return "a scene did not load";
        case RoadSummary::Result::NoMenu: return "the menu has no play button";
        case RoadSummary::Result::ClosedMidLevel: return "the game was closed in the middle of a level";
        case RoadSummary::Result::MenuAfterRestart: return "back in the menu after the restart, the resume offer declined";
        case RoadSummary::Result::NoResumeOffer: return "the restarted game offered no resume";
    }
    return "?";
}

namespace {
// Frames the menu is left to open (its popups come 0.5 s after it opens) before the play button is tapped.
constexpr int kMenuSettleFrames = 60;
// Frames without a popup or a reveal before the menu counts as quiet.
constexpr int kMenuQuietFrames = 30;
// Frames the services get to receive the completion once the menu is back.
constexpr int kUploadFrames = 600;
constexpr const char* kPlayButton = "Button_Play";

std::map<const Item*, int> OwnedItems() {
    std::map<const Item*, int> owned;
    for (Item* item : Items::AllItemsOrEmpty()) owned[item] = PlayerInventory::GetItemCount(item);
    return owned;
}
const Item* EnergyItem() {
    const GenericItems* generic = Items::Generic();
    return generic ? generic->Energy.get() : nullptr;
}
// Gives 0 when the registry has no energy item, so energy differences then come out as 0 too.
int EnergyOwned() {
    const Item* energy = EnergyItem();
    return energy ? PlayerInventory::GetItemCount(energy) : 0;
}
bool ResumeRecordKept() { return Save::Generic::HasKey(Save::Keys::LevelInProgress); }
}  // namespace

// Goes through start-up, an optional tutorial and the menu, plays one level and checks on return
// that loot and progress arrived. If the tutorial was played and those checks passed, it starts a
// second level and returns as soon as a resume record exists. With options.restarted set it stops
// at the settled menu and reports whether the resume offer was declined there.
RoadSummary PlayRoad(const RoadOptions& options) {
    RoadSummary road;
    auto say = [&options](const std::string& line) {
        if (options.print) std::printf("road: %s\n", line.c_str());
    };
    // Set up before RunBoot, which has a watch of its own that ends with it. A scene that fails
    // during the launch is therefore still known here, and the first pass of the main loop reports
    // it.
    LoadFailureWatch loadFailure;
    const std::string& failedScene = loadFailure.scene;
    ScriptedPlayer player;
    player.SetContinueAtLevelEnd(true);
    // Read before the start-up runs, because accepting the consent there can change the saved
    // value.
    road.consentShown = !Save::Generic::Get("GDPRAccepted", false);
    switch (RunBoot(player, options.maxFrames, options.print, road.frames)) {
        case BootResult::Launched: break;
        case BootResult::OutdatedVersion:
            road.result = RoadSummary::Result::OutdatedVersion;
            say("the application is outdated: the outdated-version popup is shown, no scene is loaded");
            return road;
        case BootResult::LoadFailed: road.result = RoadSummary::Result::LoadFailed; return road;
        case BootResult::FrameCap: road.result = RoadSummary::Result::FrameCap; return road;
    }
    say(std::string("start-up done; launching ") +
        (Save::Generic::Get("TutorialFinished", false) ? "the menu" : "the tutorial"));

    // The level the road plays to its end, then (on a fresh install) the one it leaves mid-way.
    enum class Stage { FirstLevel, LevelToLeave };
    Stage stage = Stage::FirstLevel;
    RunLog log(road.run, options.print);
    RunWatchdog watchdog(options.watchdogSeconds);
    std::string scene;
    int menuFrames = 0, quietFrames = 0;
    bool played = false, tapped = false, reported = false, guidanceSeen = false;
    int energyBefore = 0;
    std::map<const Item*, int> ownedBefore;
    const World* world = nullptr;
    const Level* level = nullptr;
    RunSummary firstRun;

    // The first level's outcome, once the menu is back after it.
    auto report = [&] {
        reported = true;
        // A copy, because the log's event handlers stay subscribed during the second level and go
        // on writing to road.run. The verdict on the first level is taken from this copy.
        firstRun = road.run;
        say("back in the menu");
        road.lootInInventory = road.run.lootGranted;
        const auto ownedAfter = OwnedItems();
        for (const auto& [id, quantity] : road.run.loot) {
            const Item* item = Items::GetItemWithID(id);
            const auto before = ownedBefore.find(item);
            // Example: 3 owned before and 5 looted need at least 8 afterwards. With 7, 7 - 3 = 4
            // is below 5 and the flag turns false. An item absent from the first snapshot counts
            // as 0.
            const int had = before == ownedBefore.end() ? 0 : before->second;
            const auto after = ownedAfter.find(item);
            // Energy may be spent and refilled meanwhile; every other item only grows by the loot.
            if (item != EnergyItem() && (after == ownedAfter.end() || after->second - had < quantity))
                road.lootInInventory = false;
        }
        if (options.print) {
            std::printf("road: loot");
            if (road.run.loot.empty()) std::printf(" nothing");
            for (const auto& [id, quantity] : road.run.loot) std::printf(" %s x%d", id.c_str(), quantity);
            std::printf("\n");
        }
        road.completedLocally = world && level && Progress::IsLevelCompleted(world, level);
        if (options.servicesValue && world && level) {
            const std::string key = "LevelCompleted " + Progress::CompletionName(world, level);
            // The game keeps stepping during the wait so that the completion can still go out, and
            // those frames are added to road.frames. The wait ends as soon as the services answer
            // "true", or after kUploadFrames tries.
            for (int i = 0; i < kUploadFrames && !road.completedOnServices; ++i) {
                const auto value = options.servicesValue(key);
                road.completedOnServices = value && *value == "true";
                if (!road.completedOnServices) {
                    StepFrame();
                    ++road.frames;
                }
            }
        }
        if (const Level* next = Progress::GetFurthestUnlockedLevel()) road.nextLevel = next->ID();
        say(std::string("loot ") + (road.lootInInventory ? "in the inventory" : "NOT in the inventory") + ", level " +
            road.levelPlayed + (road.completedLocally ? " completed locally" : " NOT completed locally") +
            (options.servicesValue ? (road.completedOnServices ? " and on the services" : ", NOT on the services") : "") +
            ", next level " + (road.nextLevel.empty() ? "none" : road.nextLevel));
    };
    // Anything but Completed is reported as lost, also a menu reached with no result at all.
    auto firstResult = [&] {
        return firstRun.result == RunSummary::Result::Completed ? RoadSummary::Result::MenuBack
                                                                : RoadSummary::Result::LevelLost;
    };
    // Taps play: where the guidance finger points when it points at the play button, else by name.
    auto tapPlay = [&]() -> bool {
        // Taken just before each try, so the baselines for spent energy and gained loot match the
        // tap that works.
        energyBefore = EnergyOwned();
        ownedBefore = OwnedItems();
        std::string sequence;
        const engine::GameObject* guided = ScriptedPlayer::GuidedElement(&sequence);
        if (guided && guided->name() == kPlayButton) {
            if (!player.TapElementNow(guided)) return false;
            road.guidanceFollowed = true;
            say("guidance " + sequence + " points at " + kPlayButton + "; following it");
            say("play tapped");
            return true;
        }
        if (guided && !guidanceSeen) say("guidance " + sequence + " points at " + guided->name() + "; left for later");
        // Remembers whether guidance is showing, so a finger on another element is logged once and
        // again only after it has gone away.
        guidanceSeen = guided != nullptr;
        if (!player.TapNamed(kPlayButton)) return false;
        say("play tapped");
        return true;
    };

    for (; road.frames < options.maxFrames; ++road.frames) {
        if (!failedScene.empty()) {
            say("scene " + failedScene + " did not load");
            road.result = failedScene == SceneController::MenuScene ? RoadSummary::Result::NoMenu
                                                                     : RoadSummary::Result::LoadFailed;
            return road;
        }
        const std::string now = SceneController::SceneName();
        // While the loading screen exists the menu is neither counted nor touched, so settling
        // starts once it is gone.
        const bool covered = LoadingScreen::Instance() != nullptr;
        if (now != scene) {
            scene = now;
            menuFrames = quietFrames = 0;
            say("scene " + scene);
            if (scene == SceneController::TutorialScene) road.tutorialPlayed = true;
            if (scene == SceneController::GameScene) {
                world = stage == Stage::FirstLevel ? WorldManager::World() : world;
                const Level* playing = WorldManager::Level();
                if (stage == Stage::FirstLevel) {
                    level = playing;
                    road.levelPlayed = level ? level->ID() : "?";
                    // Example: 20 owned when play was tapped and 15 now gives 5 spent.
                    road.energySpent = energyBefore - EnergyOwned();
                }
                say("playing " + (playing ? playing->ID() : std::string("?")) +
                    " (energy spent: " + std::to_string(energyBefore - EnergyOwned()) + ")");
            }
        }
        if (scene == SceneController::TutorialScene) {
            if (!road.tutorialFinished && Save::Generic::Get("TutorialFinished", false)) {
                road.tutorialFinished = true;
                say("tutorial finished");
            }
            player.Tick();
        } else if (scene == SceneController::GameScene) {
            played = true;
            // Tested before the tick, so the player does nothing more after the record appears.
            if (stage == Stage::LevelToLeave && ResumeRecordKept()) {
                // As a player whose phone closes the game: the record stays for the next start.
                player.Release();
                say("the game is closed in the middle of " + (WorldManager::Level() ? WorldManager::Level()->ID() : std::string("the level")) +
                    " (a resume record is kept)");
                road.result = RoadSummary::Result::ClosedMidLevel;
                return road;
            }
            // The watchdog covers the first level, and only until it has a result; after that the
            // level-end steps may take their time without being counted as a stall.
            if (stage == Stage::FirstLevel && road.run.result == RunSummary::Result::NotStarted &&
                !watchdog.Check(road.run)) {
                road.run.stopReport = watchdog.Report(road.run);
                road.run.result = RunSummary::Result::Stalled;
                road.result = RoadSummary::Result::Stalled;
                if (options.print) std::printf("%s", road.run.stopReport.c_str());
                return road;
            }
            player.Tick();
        } else if (scene == SceneController::MenuScene && !covered) {
            player.Release();
            if (played && !reported) report();
            if (++menuFrames == kMenuSettleFrames) say("menu reached");
            const ScriptedPlayer::MenuStep step = player.HandleMenuPopups();
            using Answer = ScriptedPlayer::MenuStep::Answer;
            switch (step.answer) {
                case Answer::None: break;
                case Answer::DailyReward: road.rewardClaimed = true; break;
                case Answer::WorldUnlocked: road.unlockDismissed = true; break;
                case Answer::Rate: road.rateAnswered = true; break;
                case Answer::Resume: road.resumeDeclined = true; break;
            }
            if (step.answer != Answer::None) say(step.answered);
            quietFrames = step.busy ? 0 : quietFrames + 1;
            // Example: with no popups the tap comes at menu frame 60; with a popup last busy at
            // frame 50, quietFrames reaches 30 at frame 80 and the tap waits until then.
            if (menuFrames >= kMenuSettleFrames && quietFrames >= kMenuQuietFrames && !tapped) {
                if (options.restarted) {
                    // The restarted game ends the road in the menu.
                    say("back in the menu");
                    road.result = road.resumeDeclined ? RoadSummary::Result::MenuAfterRestart
                                                      : RoadSummary::Result::NoResumeOffer;
                    return road;
                }
                if (played) {
                    // A fresh install whose first level passed every check goes on into the next level and
                    // leaves it mid-way; otherwise the road ends here.
                    const bool firstPassed = firstRun.result == RunSummary::Result::Completed && road.lootInInventory &&
                                             road.completedLocally && (!options.servicesValue || road.completedOnServices);
                    if (stage == Stage::LevelToLeave || !road.tutorialPlayed || !firstPassed) {
                        if (stage == Stage::LevelToLeave) say("the level ended before a resume record was kept");
                        road.result = firstResult();
                        return road;
                    }
                    stage = Stage::LevelToLeave;
                }
                if (tapPlay()) {
                    tapped = true;
                } else if (menuFrames > kMenuSettleFrames * 10) {
                    // Reached only after more than 60 * 10 = 600 uncovered menu frames, which
                    // leaves a slow menu time to show the button.
                    say("the menu shows no play button");
                    road.result = RoadSummary::Result::NoMenu;
                    return road;
                }
            }
        }
        // While the menu is still up after a tap, tapped blocks a second one; leaving the menu
        // scene clears it for the next visit.
        if (scene != SceneController::MenuScene) tapped = false;
        StepFrame();
        // The copy is renewed after each step, so the one from the level's last frame is what
        // report() checks against the inventory.
        if (scene == SceneController::GameScene && stage == Stage::FirstLevel) {
            log.Poll();
            // The loot as the level leaves it; the bag is emptied when the next run starts.
            road.run.lootGranted = Loot::Granted();
            road.run.loot.clear();
            for (const ItemData& entry : Loot::Current)
                if (entry.Item) road.run.loot.emplace_back(entry.Item->ID(), entry.Quantity);
        }
    }
    road.result = RoadSummary::Result::FrameCap;
    return road;
}

// Puts the player and the selection in place without the menu, then asks for the game scene. It
// needs the item registry and the world list to be loaded; on failure it logs the cause and
// returns false before touching the inventory or the selection.
bool StartCampaignRun(int worldNumber, int levelNumber) {
    Items* items = Items::Instance();
    if (!items) {
        engine::Debug::LogError("Run start: no item registry; is \"Init\" loaded?");
        return false;
    }
    ::World* world = nullptr;
    for (const auto& w : WorldManager::m_worlds)
        if (w && w->Index() == worldNumber) world = w.get();
    if (!world) {
        engine::Debug::LogError("Run start: no world " + std::to_string(worldNumber));
        return false;
    }
    // Levels are numbered from 1, so level 3 is Levels[2]. The bounds are tested first, because
    // the last test indexes the vector.
    if (levelNumber < 1 || levelNumber > static_cast<int>(world->Levels.size()) || !world->Levels[levelNumber - 1]) {
        engine::Debug::LogError("Run start: world " + std::to_string(worldNumber) + " has no level " +
                                std::to_string(levelNumber));
        return false;
    }
    // The inventory comes before the grants that write to it, and world, level and mode are set
    // before LoadGame, so the selection is in place when the scene loads.
    PlayerInventory::Initialize();
    if (items->DefaultCharacter) PlayerInventory::SetItemCount(items->DefaultCharacter.get(), 1);
    Initializer::EnsurePlayerHasDefaultItems();
    WorldManager::SetWorld(world);
    WorldManager::SetLevel(world->Levels[levelNumber - 1].get());
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
    SceneController::LoadGame();
    // Says that the load was requested; a scene that then fails is seen through LoadFailureWatch.
    return true;
}

// With started set, the caller has already begun the run, and world and level only serve the
// printed line. A refused start returns a summary still at NotStarted, which a finished loop never
// does, so the caller can tell the two apart.
RunSummary PlayCampaignRun(int world, int level, int64_t maxFrames, bool print, double watchdogSeconds,
                           ScriptedPlayer::ReviveChoice revive, bool started) {
    RunSummary summary;
    // Created before the start, as is the watch below, so events raised while the level loads are
    // not missed.
    RunLog log(summary, print);
    // A scene that does not load ends the run at once: what is left of it cannot be played.
    LoadFailureWatch loadFailure;
    const std::string& failedScene = loadFailure.scene;
    if (!started && !StartCampaignRun(world, level)) return summary;
    if (print)
        std::printf("run: world %d level %d (%s)\n", world, level,
                    WorldManager::Level() ? WorldManager::Level()->ID().c_str() : "?");
    ScriptedPlayer player(revive);
    RunWatchdog watchdog(watchdogSeconds);
    const double start = engine::Time::timeAsDouble();
    int64_t endFrames = 0;
    for (; summary.frames < maxFrames; ++summary.frames) {
        // Tested before the result, so a failed scene overrides a result already recorded.
        if (!failedScene.empty()) {
            summary.result = RunSummary::Result::LoadFailed;
            summary.stopReport = "scene " + failedScene + " did not load";
            engine::Debug::LogError("Run stopped: " + summary.stopReport);
            break;
        }
        if (summary.result != RunSummary::Result::NotStarted) {
            // The result is in: let the level-end popup open, then stop.
            bool shown = false;
            for (const Popup_LevelEnd* p : engine::InstanceRegistry<Popup_LevelEnd>::Live()) shown |= p->IsOpen();
            // Both limits count from the result, not from the popup. With the popup open at frame
            // 10, the run stops when endFrames reaches 61; opening at 100, it stops at that check;
            // never open, it stops at 301.
            if (++endFrames > kEndFrames || (shown && endFrames > kEndFramesShown)) break;
        } else if (!watchdog.Check(summary)) {
            summary.result = RunSummary::Result::Stalled;
            summary.stopReport = watchdog.Report(summary);
            break;
        }
        player.Tick();
        StepFrame();
        log.Poll();
    }
    player.Release();
    // Leaving the loop with no result means that the cap ran out; a result raised by the last
    // frame is kept.
    if (summary.result == RunSummary::Result::NotStarted) summary.result = RunSummary::Result::FrameCap;
    summary.simulatedSeconds = engine::Time::timeAsDouble() - start;
    summary.lootGranted = Loot::Granted();
    summary.adFailedNotices = player.AdFailedNotices();
    for (const ItemData& entry : Loot::Current)
        summary.loot.emplace_back(entry.Item ? entry.Item->ID() : std::string("?"), entry.Quantity);
    if (print) {
        std::printf("loot %s:", summary.lootGranted ? "granted" : "not granted");
        if (summary.loot.empty()) std::printf(" nothing");
        for (const auto& [id, quantity] : summary.loot) std::printf(" %s x%d", id.c_str(), quantity);
        std::printf("\nresult: %s after %.2f s simulated (%lld frames): %d rooms, %d arenas cleared, %d level-ups\n",
                    ResultName(summary.result), summary.simulatedSeconds, static_cast<long long>(summary.frames),
                    summary.roomsEntered, summary.arenasCleared, summary.levelUps);
        if (summary.result == RunSummary::Result::Stalled) std::printf("%s", summary.stopReport.c_str());
    }
    return summary;
}

}  // namespace arvelle
