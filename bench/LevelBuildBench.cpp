// Building a level: the "Game" scene, the additive loads of the room scenes and
// the arena library, three rooms end to start and their navigation mesh.
#include <benchmark/benchmark.h>

#include "engine/Navigation.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/LoadingScreen.h"

using namespace engine;

namespace {

// Sets up by hand the world, level and game mode that loading "Game" builds from. It starts with a
// full reset, so each iteration builds from the same state and not on top of the last level.
void SetUpRun() {
    EngineReset::ResetAll();
    GameObject* worldObject = GameObject::Create("Forest");
    // The world has to outlive the load of "Game", which replaces the current scene. The level
    // object is parented under it below and so is kept along with it.
    SceneManager::DontDestroyOnLoad(worldObject);
    auto* world = worldObject->AddComponent<::World>();
    world->BattleScenes = {"Forest_Battle_01"};
    world->ExplorationScenes = {"Forest_Exploration_01"};
    world->GateScenes = {"Forest_Gate_01"};
    world->RewardScenes = {"Forest_Reward_01"};
    world->BattleArenaLibraryScene = "BattleArenaLibrary";
    GameObject* levelObject = GameObject::Create("Forest_01");
    levelObject->transform()->SetParent(worldObject->transform());
    auto* level = levelObject->AddComponent<::Level>();
    level->Sequence = {LevelRoom::TYPE::Battle, LevelRoom::TYPE::Exploration, LevelRoom::TYPE::Gate, LevelRoom::TYPE::Reward,
                       LevelRoom::TYPE::Quest};
    levelObject->AddComponent<Quest>()->SceneName = "Forest_Boss_01";
    world->Levels = {level};
    WorldManager::m_worlds = {world};
    WorldManager::SetWorld(world);
    WorldManager::SetLevel(level);
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
}

void BM_BuildLevel(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SetUpRun();
        state.ResumeTiming();
        SceneManager::LoadScene("Game");
        Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60);
        // Inside the timed part on purpose: a navigation mesh still out of date after loading is
        // rebuilt here, and that work belongs to the cost of building a level.
        NavMesh::UpdateIfDirty();
        state.PauseTiming();
        LevelManager* lm = LevelManager::Instance();
        // Guards the figure: a build that stopped early would otherwise pass as a fast one. The
        // break leaves before ResumeTiming, which the library does not allow once an error is set.
        if (!lm || lm->m_levelRooms.size() != 3 || !NavMesh::hasMesh()) {
            state.SkipWithError("the level did not build three rooms");
            break;
        }
        state.ResumeTiming();
    }
    EngineReset::ResetAll();
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();

// One copy of a shipped template, under an inactive holder (nothing wakes); its removal is not timed.
void BM_InstantiateTemplate(benchmark::State& state, const char* path) {
    EngineReset::ResetAll();
    GameObject* original = Resources::Load<GameObject>(path);
    GameObject* hold = GameObject::Create("Hold");
    // Must come before the first copy is made, since the copies rely on their parent being
    // inactive.
    hold->SetActive(false);
    if (!original) {
        state.SkipWithError("template missing");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = engine::World::Instantiate(original, hold->transform());
        state.PauseTiming();
        // No frame is stepped in this loop, so the copy is removed at once; otherwise copies would
        // pile up under the holder and later iterations would run in an ever larger scene.
        engine::World::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    EngineReset::ResetAll();
}
// The second argument becomes the suffix of the benchmark's name and the third is passed on as
// path, so each template is reported under its own line.
BENCHMARK_CAPTURE(BM_InstantiateTemplate, ItemTile, "Templates/UI/UI_ItemDisplay")
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_InstantiateTemplate, Archer, "Templates/Enemies/Enemy_Archer")
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
