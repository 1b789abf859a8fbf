/*
 * Runs the tutorial scene from set-up to exit. Start picks the environment theme from the first
 * world's first level, then prepares camera, scene mode, enemies, music and hero in that order.
 * The reflected op OnTutorialFinished sets a one-way flag and starts the Finish routine, which
 * records completion, waits and loads the menu.
 */
#include "menus/TutorialManager.h"

#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/QANManager.h"
#include "combat/Enemy.h"
#include "combat/Team.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/MusicPlayer.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SceneController.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "levels/EnvironmentManager.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

void TutorialManager::Reflect(engine::TypeBuilder<TutorialManager>& t) {
    t.field("MusicClip", &TutorialManager::MusicClip)
        .field("MusicVolume", &TutorialManager::MusicVolume)
        .op("OnTutorialFinished", &TutorialManager::OnTutorialFinished);
}
ENGINE_REGISTER(TutorialManager);

void TutorialManager::Start() {
    // An extra copy that is not the registered instance does no set-up, so enemies, music and hero
    // are not initialised twice.
    if (Instance() != this) return;
    Analytics::Main::OnTutorialCompleted();
    Analytics::QAN::Manager::ReportCustomEvent("tutorial_started", "tutorial", "gameplay", "");
    const World* world = WorldManager::m_worlds.empty() ? nullptr : WorldManager::m_worlds.front().get();
    // An empty world list or a world without levels both end in null here and lead to the warning
    // below.
    const Level* first = world && !world->Levels.empty() ? world->Levels.front().get() : nullptr;
    if (first) EnvironmentManager::SetTheme(first->ThemeSetup.get());
    else engine::Debug::LogWarning("TutorialManager: no first level; the environment keeps its theme");
    if (IngameCamera* camera = IngameCamera::Instance()) {
        camera->Initialize();
        camera->SetMode(GameManager::SCENEMODE::Open);
    }
    GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
    for (Enemy* enemy : engine::World::FindObjectsOfType<Enemy>()) enemy->Initialize(Team::Enemy, EnemyInitDelay);
    if (MusicPlayer* music = MusicPlayer::Instance()) music->PlayMusic(MusicClip.get(), MusicVolume, MusicFade);
    if (PlayerIngame* hero = PlayerIngame::Instance()) {
        // The hero is grounded first, so Initialize already sees the corrected position.
        hero->transform()->set_position(WorldManager::ToGround(hero->transform()->position()));
        hero->Initialize();
    }
}

void TutorialManager::OnTutorialFinished() {
    if (m_tutorialCompleted) return;
    // Set before the routine starts, so another trigger during the delay cannot report or load the
    // menu again.
    m_tutorialCompleted = true;
    StartRoutine(Finish());
}

engine::Routine TutorialManager::Finish() {
    Analytics::QAN::Manager::ReportCustomEvent("tutorial_completed", "tutorial", "gameplay", "");
    // Recorded ahead of the wait, so stopping the routine during the delay does not skip it.
    Save::Generic::Set("TutorialFinished", true);
    co_await engine::WaitForSeconds(FinishDelay);
    SceneController::LoadMenu(true);
}
