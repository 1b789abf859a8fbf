/*
 * Receives what happens in a run and passes it on to GenericGameEvents, the arenas and the skills,
 * while keeping the run's own state. Scene and game mode are static; stage, revive flag and play
 * time belong to the instance. Level-ups arrive through a subscription held from OnEnable to
 * OnDisable.
 */
#include "foundation/GameManager.h"

#include <cmath>

#include "economy/Attributes.h"
#include "economy/PermaLevels.h"
#include "economy/XPLevels.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/GenericGameEvents.h"
#include "hero/IngameCamera.h"
#include "hero/SkillManager.h"
#include "hero/Skill_LiveTwice.h"
#include "levels/ArenaManager.h"
#include "levels/EnvironmentManager.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/LoadingScreen.h"
#include "menus/TutorialManager.h"

// The mode is stored before anyone is told, so SceneMode() already gives the new value inside the
// calls below. A camera or environment that does not exist yet is skipped and not told later.
void GameManager::SetSceneMode(SCENEMODE mode) {
    s_sceneMode = mode;
    if (IngameCamera* camera = IngameCamera::Instance()) camera->SetMode(mode);
    if (EnvironmentManager* environment = EnvironmentManager::Instance()) environment->SetMode(mode);
    if (mode == SCENEMODE::Quest)
        if (World* world = WorldManager::World()) world->OnQuestSceneStart();
}

void GameManager::Initialize() { SetSceneMode(SCENEMODE::Open); }

bool GameManager::Paused() { return std::abs(engine::Time::timeScale()) < 0.001f; }

void GameManager::PauseGame() {
    // No pause without a running GameManager or while a loading screen exists.
    if (!Instance() || LoadingScreen::Instance()) return;
    PermaLevels::OnLevelEnd();
    engine::Time::SetTimeScale(0.f);
}

void GameManager::UnpauseGame() { engine::Time::SetTimeScale(1.f); }

void GameManager::OnPlayerDeath() { StartRoutine(DeathRoutine()); }

engine::Routine GameManager::DeathRoutine() {
    co_await engine::WaitForSeconds(1.f);
    if (SkillManager::GetPlayerSkillCount<Skill_LiveTwice>() > 0) {
        SkillData* data = SkillManager::GetPlayerSkillDataByType<Skill_LiveTwice>();
        auto* skill = data ? dynamic_cast<Skill_LiveTwice*>(data->Skill) : nullptr;
        // If the skill performs, the routine ends here and GenericGameEvents never hears of this
        // death.
        if (skill && skill->TryPerform()) co_return;
    }
    GenericGameEvents::OnPlayerDeath();
}

void GameManager::OnRevive() {
    // Set before the event goes out. GenericGameEvents::OnPlayerDeath reads it, so in Default mode
    // the next death ends the run instead of offering another revive.
    Revived = true;
    GenericGameEvents::OnRevive();
}

void GameManager::OnGateOpened(LevelGate*) {
    if (TutorialManager::Instance()) return;
    // Raised before the event, so its handlers see the new stage. In the tutorial neither happens.
    Stage += 1;
    GenericGameEvents::OnGateOpened(true);
}

void GameManager::OnEnemyKilled(Enemy* enemy) {
    // Arenas hear of kills in Battle and Quest mode only; skills hear of them in each mode.
    if (s_sceneMode == SCENEMODE::Battle || s_sceneMode == SCENEMODE::Quest)
        if (ArenaManager* arenas = ArenaManager::Instance()) arenas->OnEnemyKilled(enemy);
    if (SkillManager* skills = SkillManager::Instance()) skills->OnEnemyKilled(enemy);
}

void GameManager::OnLevelUp() { GenericGameEvents::OnLevelUp(); }

void GameManager::Start() {
    Attributes::Initialize();
    Attributes::SetImmortality(TutorialManager::Instance() != nullptr);
    GenericGameEvents::OnLevelStart();
}

void GameManager::OnEnable() {
    m_levelUp = engine::ScopedSubscription<>(XPLevels::_OnLevelUp, [this] { OnLevelUp(); });
}

void GameManager::OnDisable() { m_levelUp.Reset(); }

void GameManager::Update() { LevelPlayTime += engine::Time::deltaTime(); }

void GameManager::ResetStatics() {
    // Zero is none of the named modes, which run from 1 to 3, so no scene mode is current until
    // SetSceneMode runs.
    s_sceneMode = static_cast<SCENEMODE>(0);
    s_gameMode = GAMEMODE::Default;
}

ENGINE_REGISTER(GameManager);

namespace {
const bool kReset = (engine::EngineReset::Register("GameManager", &GameManager::ResetStatics), true);
}
