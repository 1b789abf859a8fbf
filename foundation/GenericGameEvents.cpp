/*
 * Carries out each big step of the game by calling the services involved and then, for some steps,
 * firing a static event for other listeners. GameManager forwards gates, deaths, revives and
 * level-ups to it. The three ways a run can end, game over, abandoning and completion, each grant
 * the loot, flush the record of the run in progress and report score and result. Opening the main
 * menu starts a chain of popups shown one after another. Most services are reached through
 * singletons that may be absent, and their part of a step is then skipped.
 */
#include "foundation/GenericGameEvents.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/AppsFlyerManager.h"
#include "ads_analytics/QANManager.h"
#include "economy/DailyLoginRewardManager.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PermaLevels.h"
#include "economy/Progress.h"
#include "economy/WeaponModLibrary.h"
#include "economy/XPLevels.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/AudioManager.h"
#include "foundation/GameManager.h"
#include "foundation/GenericSFX.h"
#include "foundation/Initializer.h"
#include "foundation/MusicPlayer.h"
#include "foundation/PerformanceManager.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "framework/IOSReviewRequest.h"
#include "framework/backend/PFPlayerStatistics.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "hero/Projectile.h"
#include "hero/SkillLibrary.h"
#include "hero/SkillManager.h"
#include "levels/DifficultyManager.h"
#include "levels/LevelManager.h"
#include "levels/QuestArena.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/TutorialManager.h"
#include "menus/UI_MainMenu_Page_Adventure.h"
#include "ui/UI_Generic.h"
#include "ui/UI_Ingame.h"

using engine::Debug;
using MODE = GameManager::GAMEMODE;
using Progression = Analytics::QAN::Manager::ProgressionEvents;

namespace {

constexpr float kShakePower = 0.2f;
constexpr float kShakeTime = 1.5f;
constexpr float kMusicFade = 1.f;
// Attribution events are sent for the first this many games.
constexpr int kAttributionGameCount = 20;

// The member pointer names the entry in the GenericSFX table, so one helper serves each sound.
// Without an AudioManager or a GenericSFX in the scene nothing is played.
void PlayForced(AudioClipData GenericSFX::*sound) {
    AudioManager* audio = AudioManager::Instance();
    GenericSFX* sfx = GenericSFX::Instance();
    if (audio && sfx) audio->PlaySFX(sfx->*sound, true);
}

void Shake() {
    if (IngameCamera* camera = IngameCamera::Instance()) camera->Shake(kShakePower, kShakeTime);
}

// The member pointer selects the battle or the non-battle parameters of the arena. A null arena
// leaves the camera as it is.
void SetCameraParams(const QuestArena* arena, IngameCamera::GameModeParams QuestArena::*params) {
    IngameCamera* camera = IngameCamera::Instance();
    if (camera && arena) camera->SetCurrentParams(arena->*params);
}

// The caller passes the count as it stands and the next one is stored: 4 is saved as 5.
void AddToCounter(const char* key, int current) { Save::Generic::Set<int>(key, current + 1); }

// Without a GameManager the run counts as not revived.
bool Revived() {
    GameManager* game = GameManager::Instance();
    return game && game->Revived;
}

}  // namespace

void GenericGameEvents::OnLevelStart() {
    // Written before ReportStartEvent asks for GamesStarted() at the end, because that number
    // becomes part of an event name.
    AddToCounter(Save::Keys::GamesStarted, Analytics::Main::GamesStarted());
    Loot::Flush();
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnGameStart();
    DifficultyManager::OnGameStart();
    XPLevels::OnGameStart();
    WorldManager::OnGameStart();
    PerformanceManager::OnGameStart();
    if (Level* level = WorldManager::Level())
        if (MusicPlayer* music = MusicPlayer::Instance()) music->PlayMusic(level->Music.Clip.get(), level->Music.Volume, kMusicFade);
    ReportStartEvent();
}

void GenericGameEvents::OnGateOpened(bool generateNextRoom) {
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnGateOpened();
    DifficultyManager::OnRoomCompleted();
    // The next room is created before GateOpened fires, so subscribers run after that call.
    if (generateNextRoom) LevelManager::CreateNextRoom();
    GateOpened.Invoke();
    ReportCheckpointEvent();
}

void GenericGameEvents::OnLevelUp() {
    PlayForced(&GenericSFX::LevelUp);
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnLevelUp();
}

// Infinity ends at the first death. Default offers a revive once and ends at a death after it.
// Gauntlet does nothing here.
void GenericGameEvents::OnPlayerDeath() {
    switch (GameManager::GameMode()) {
        case MODE::Infinity: OnGameOver(); break;
        case MODE::Default:
            if (Revived()) OnGameOver();
            else if (UI_Ingame* ui = UI_Ingame::Instance()) ui->ShowRevive();
            break;
        case MODE::Gauntlet: break;
    }
}

void GenericGameEvents::OnRevive() {
    // Cleared before the hero comes back, so that shots still in flight from before the death do
    // not meet the revived hero.
    DestroyAllProjectiles();
    PlayForced(&GenericSFX::Revive);
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->OnRevive();
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnRevive();
}

// GameOver fires after the loot is granted and the record flushed, but before the score and the
// result are reported.
void GenericGameEvents::OnGameOver() {
    Loot::GrantLoot();
    PermaLevels::OnLevelEnd();
    Save::LevelInProgress::Flush();
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->ShowGameOver();
    GameOver.Invoke();
    ReportScore();
    ReportFinishEvent(RESULT::lose);
}

void GenericGameEvents::OnGameAbandoned() {
    Loot::GrantLoot();
    Save::LevelInProgress::Flush();
    ReportScore();
    ReportFinishEvent(RESULT::exit);
    // Fired last, so the reports are out before a subscriber reacts. The other two endings fire
    // their event before reporting.
    GameAbandoned.Invoke();
}

void GenericGameEvents::OnLevelCompleted() {
    // Only a completed run raises this counter; it is written before ReportFinishEvent asks for
    // GamesFinished().
    AddToCounter(Save::Keys::GamesFinished, Analytics::Main::GamesFinished());
    Loot::GrantLoot();
    PermaLevels::OnLevelEnd();
    PlayForced(&GenericSFX::QuestCompleted);
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnQuestCompleted();
    Save::LevelInProgress::Flush();
    // Progress is told before LevelCompleted fires, so subscribers run after the completion has
    // been handed over.
    Progress::OnLevelCompleted(WorldManager::World(), WorldManager::Level());
    LevelCompleted.Invoke();
    ReportScore();
    ReportFinishEvent(RESULT::win);
}

void GenericGameEvents::OnBattleArenaStart() {
    PlayForced(&GenericSFX::BattleArenaStart);
    Shake();
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnBattleArenaStart();
    GameManager::SetSceneMode(GameManager::SCENEMODE::Battle);
    // Removes shots left over from before the fight, except those that refuse forced removal.
    DestroyAllProjectiles();
}

void GenericGameEvents::OnBattleArenaCompleted() {
    PlayForced(&GenericSFX::BattleArenaVictory);
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnBattleArenaCompleted();
    DestroyAllProjectiles();
    // Only a Default run with a real world and level is saved for resuming; Infinity, Gauntlet and
    // debug scenes are not. The save comes before the event, so it does not include what
    // subscribers do.
    if (!Initializer::DebugSceneInUse() && GameManager::GameMode() == MODE::Default)
        Save::LevelInProgress::SaveCompleteState();
    BattleArenaCompleted.Invoke();
}

void GenericGameEvents::OnQuestArenaEntered(QuestArena* arena) {
    // The parameters are set before SetSceneMode, which calls the camera's own SetMode and tells
    // the current world that the quest scene has started.
    SetCameraParams(arena, &QuestArena::NonBattleCameraParams);
    GameManager::SetSceneMode(GameManager::SCENEMODE::Quest);
}

// The scene mode is not touched here, because entering the arena has already set it to Quest. The
// fight changes only the camera parameters, and OnQuestArenaCompleted puts the non-battle ones
// back.
void GenericGameEvents::OnQuestArenaBattleStart(QuestArena* arena) {
    PlayForced(&GenericSFX::QuestStart);
    Shake();
    SetCameraParams(arena, &QuestArena::BattleCameraParams);
}

void GenericGameEvents::OnQuestArenaCompleted(QuestArena* arena) {
    PlayForced(&GenericSFX::QuestBossDefeat);
    SetCameraParams(arena, &QuestArena::NonBattleCameraParams);
    DestroyAllProjectiles();
}

void GenericGameEvents::DestroyAllProjectiles() {
    // A projectile with m_allowForcedDestroy off survives each of these sweeps.
    for (Projectile* projectile : engine::World::FindObjectsOfType<Projectile>())
        if (projectile->m_allowForcedDestroy) projectile->Destroy();
}

// Saves skills and health only for a living hero in a running game; otherwise a suspend after
// death would store the dead hero's health for the resume.
void GenericGameEvents::OnSuspend() {
    if (!GameManager::Instance()) return;
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero || !hero->Alive) return;
    Save::LevelInProgress::SaveSkills();
    Save::LevelInProgress::SaveHealth();
}

// Pending skill points are dropped first here and last in InitializePreviouslySavedHeroValues.
// Leftovers of an earlier resume are thus gone before Restore, and the points stay available until
// RestoreHero has run. Without a loaded record both methods only drop them.
void GenericGameEvents::InitializePreviouslySavedValues() {
    Save::LevelInProgress::DropPendingSkillPoints();
    if (Save::LevelInProgress::SaveData) Save::LevelInProgress::Restore(*Save::LevelInProgress::SaveData);
}

void GenericGameEvents::InitializePreviouslySavedHeroValues() {
    if (Save::LevelInProgress::SaveData) Save::LevelInProgress::RestoreHero(*Save::LevelInProgress::SaveData);
    Save::LevelInProgress::DropPendingSkillPoints();
}

void GenericGameEvents::OnMainMenuOpened() {
    // Tested before Analytics::Main::OnMainMenuOpened is told of this opening. Moving that call up
    // could change which opening gets the rating request.
    if (Analytics::Main::TimesMainMenuOpenedLifetime() == 2) {
        const auto platform = engine::Application::platform();
        if (platform == engine::RuntimePlatform::Android || engine::Application::isEditor()) {
            if (UI_Generic* ui = UI_Generic::Instance()) ui->OpenRatePopup();
        } else {
            QMX::IOSReviewRequest::RequestReview();
        }
    }
    Analytics::Main::OnMainMenuOpened();
    if (UI_Generic* ui = UI_Generic::Instance()) ui->StartRoutine(MenuPopupChain());
    else Debug::LogWarning("Main menu opened without the overlay interface; no menu popups");
}

engine::Routine GenericGameEvents::MenuPopupChain() {
    // The singletons are looked up again at each test, because they may go away while the chain
    // waits. A missing interface or popup manager counts as not busy, so the chain cannot hang on
    // it.
    const auto busy = [] {
        UI_Generic* ui = UI_Generic::Instance();
        ::PopupManager* popups = ui ? ui->PopupManager() : nullptr;
        return popups && (popups->Active() || popups->PopupActing());
    };
    // Loaded first, because the offer to resume below depends on SaveData.
    Save::LevelInProgress::Load();
    // The rate popup of this opening may be opening: an offer made meanwhile would be dropped.
    co_await engine::WaitWhile(busy);
    if (Save::LevelInProgress::SaveData)
        if (UI_Generic* ui = UI_Generic::Instance()) ui->OnPreviousGameSaveFound();
    // Each wait lets the popup just offered close before the next step, so the saved game, the
    // unlocks and the daily reward do not compete for the screen.
    co_await engine::WaitWhile(busy);
    ShowLevelWorldUnlockedPopup();
    co_await engine::WaitWhile(busy);
    co_await DailyLoginRewardManager::InitializeCalendar();
}

// Collects worlds and levels whose unlock has not been announced yet, shows the fitting world on
// the adventure page and opens at most one popup. The announce calls change a stored flag, so a
// second run right after the first finds nothing new.
void GenericGameEvents::ShowLevelWorldUnlockedPopup() {
    std::vector<World*> newWorlds;
    for (const auto& ref : WorldManager::m_allWorlds) {
        World* world = ref.get();
        // AnnounceWorldUnlock comes last on purpose: the earlier tests keep a locked world from
        // being marked as announced.
        if (world && Progress::IsWorldUnlocked(world) && Progress::AnnounceWorldUnlock(world)) newWorlds.push_back(world);
    }
    // With several new worlds the last in list order is shown; with none, the current world.
    World* shown = newWorlds.empty() ? WorldManager::World() : newWorlds.back();
    if (!shown) return;

    const std::vector<Level*> unlocked = Progress::GetAllUnlockedLevels();
    std::vector<Level*> newLevels;
    for (const auto& ref : shown->Levels) {
        Level* level = ref.get();
        if (!level || std::find(unlocked.begin(), unlocked.end(), level) == unlocked.end()) continue;
        // A completed level is never announced, and its flag is left as it is.
        if (Progress::IsLevelCompleted(shown, level) || !Progress::AnnounceLevelUnlock(level)) continue;
        newLevels.push_back(level);
    }
    // The page is set up even when there is no new level and the method ends without a popup.
    if (UI_MainMenu_Page_Adventure* page = UI_MainMenu_Page_Adventure::Instance()) page->InitializeWorld(shown);
    if (newLevels.empty()) return;

    World* announced = nullptr;
    // Looks for the first new world beyond index 1; the starting world is not announced as an
    // unlock.
    for (World* world : newWorlds)
        if (world->Index() > 1) {
            announced = world;
            break;
        }
    // A new level 4 opens the popup, with a null world if none is announced. A new level 1 opens
    // it only along with an announced world, so the very first level of the game stays quiet.
    if (newLevels.front()->Index() != 1 || announced)
        if (UI_Generic* ui = UI_Generic::Instance()) ui->OnWorldUnlocked(newLevels.front(), announced);
}

namespace {
// The analytics mode a run's progression reports use; none for a mode that reports nothing.
std::optional<Progression::GAMEMODE> ReportedMode() {
    if (TutorialManager::Instance()) return std::nullopt;
    switch (GameManager::GameMode()) {
        case MODE::Default: return Progression::GAMEMODE::regular_levels;
        case MODE::Infinity: return Progression::GAMEMODE::challenge;
        case MODE::Gauntlet: break;
    }
    return std::nullopt;
}
}  // namespace

void GenericGameEvents::ReportStartEvent() {
    const auto mode = ReportedMode();
    if (!mode) return;
    Progression::ReportProgressionEvent(Progression::EVENT::start, *mode, Progression::RESULT::none);
    // Infinity stops after the first report; the legacy and attribution events belong to regular
    // levels.
    if (*mode != Progression::GAMEMODE::regular_levels) return;
    Progression::ReportProgressionEventLegacy(Progression::LEGACY::game_started);
    const int count = Analytics::Main::GamesStarted();
    // The twentieth game sends game_started_20, the twenty-first sends nothing.
    if (count <= kAttributionGameCount) Analytics::AppsFlyer::Manager::ReportEvent("game_started_" + std::to_string(count));
}

void GenericGameEvents::ReportCheckpointEvent() {
    if (const auto mode = ReportedMode())
        Progression::ReportProgressionEvent(Progression::EVENT::checkpoint, *mode, Progression::RESULT::none);
}

void GenericGameEvents::ReportFinishEvent(RESULT result) {
    const auto mode = ReportedMode();
    if (!mode) return;
    // Translates this class's result into the analytics enum; whatever is neither win nor lose
    // becomes exit.
    const Progression::RESULT r = result == RESULT::win    ? Progression::RESULT::win
                                  : result == RESULT::lose ? Progression::RESULT::lose
                                                           : Progression::RESULT::exit;
    Progression::ReportProgressionEvent(Progression::EVENT::finish, *mode, r);
    if (*mode != Progression::GAMEMODE::regular_levels) return;
    Progression::ReportProgressionEventLegacy(Progression::LEGACY::game_finished);
    const int count = Analytics::Main::GamesFinished();
    if (count <= kAttributionGameCount) Analytics::AppsFlyer::Manager::ReportEvent("game_finished_" + std::to_string(count));
}

void GenericGameEvents::ReportScore() {
    if (GameManager::GameMode() != MODE::Infinity || TutorialManager::Instance()) return;
    World* world = WorldManager::World();
    GameManager* game = GameManager::Instance();
    if (!world || !game) return;
    // Only a stage above the stored highscore is sent: with a highscore of 12, stage 13 is
    // reported and stage 12 is not.
    if (world->InfinityHighscore() < game->Stage)
        PlayFab::PFPlayerStatistics::ReportStatistic("InfiniteLevelScore" + world->InfinityLevelName(), game->Stage);
}

void GenericGameEvents::ResetForTests() { Save::LevelInProgress::DropPendingSkillPoints(); }

namespace {
// The events are static, so without this their subscribers would outlive an engine reset.
const bool kReset = (engine::EngineReset::Register("GenericGameEvents",
                                                   [] {
                                                       GenericGameEvents::BattleArenaCompleted.Clear();
                                                       GenericGameEvents::GateOpened.Clear();
                                                       GenericGameEvents::LevelCompleted.Clear();
                                                       GenericGameEvents::GameAbandoned.Clear();
                                                       GenericGameEvents::GameOver.Clear();
                                                       GenericGameEvents::ResetForTests();
                                                   }),
                     true);
}
