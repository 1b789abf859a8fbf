#include "menus/LoadingScreen.h"

#include "foundation/Placeholder.h"
#include "engine/Player.h"
#include "foundation/SceneController.h"

void LoadingScreen::StartLoad(const std::string& scene, bool autoComplete) {
    placeholder::NotBuilt("LoadingScreen tip and animations");
    LoadingCompleted = autoComplete;
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    StartRoutine(Load(scene));
}

engine::Routine LoadingScreen::Load(std::string scene) {
    SceneController::LoadScene(scene);
    co_await engine::WaitUntil([] { return LoadingCompleted; });
    engine::World::Destroy(gameObject());
}

ENGINE_REGISTER(LoadingScreen);

namespace {
const bool kReset = (engine::EngineReset::Register("LoadingScreen", [] { LoadingScreen::LoadingCompleted = false; }), true);
}
