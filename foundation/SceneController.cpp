/*
 * Switches scenes either directly or behind a loading overlay, and prepares the state that
 * outlives a scene. Direct switches go through LoadScene, which restores normal time and clears
 * the back-button callback. LoadWithLoadingScreen hands the switch to a LoadingScreen and falls
 * back to LoadScene if it cannot get one.
 */
#include "foundation/SceneController.h"

#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "hero/SkillManager.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/LoadingScreen.h"
#include "ui/AndroidBackButton.h"

std::string SceneController::SceneName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

void SceneController::LoadScene(const std::string& scene) {
    // Time scale is global, so a paused or slowed scene would otherwise pass it on to the next.
    engine::Time::SetTimeScale(1.f);
    AndroidBackButton::ResetCallback();
    engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Single);
}

void SceneController::LoadGame() { LoadWithLoadingScreen(GameScene, false); }

void SceneController::LoadMenu(bool useLoadingScreen) {
    Initializer::DebugGameAreaScene = "";
    if (useLoadingScreen) LoadWithLoadingScreen(MenuScene, true);
    else LoadScene(MenuScene);
}

void SceneController::LoadWithLoadingScreen(const std::string& scene, bool autoComplete) {
    engine::Time::SetTimeScale(1.f);
    const auto* original = engine::Resources::Load<engine::GameObject>(LoadingScreenTemplate);
    engine::GameObject* overlay = original ? engine::World::Instantiate(original) : nullptr;
    LoadingScreen* screen = overlay ? overlay->GetComponent<LoadingScreen>() : nullptr;
    if (!screen) {
        // Without an overlay the switch still happens, uncovered.
        engine::Debug::LogError(std::string("SceneController: template \"") + LoadingScreenTemplate +
                                "\" has no LoadingScreen; loading \"" + scene + "\" directly");
        // Removed at once so that a useless overlay is not left behind.
        if (overlay) engine::World::DestroyImmediate(overlay);
        LoadScene(scene);
        return;
    }
    screen->StartLoad(scene, autoComplete);
}

void SceneController::Restart() {
    const std::string name = SceneName();
    if (SkillManager* skills = SkillManager::Instance()) skills->ResetSkillStates();
    LoadScene(name);
}

void SceneController::WipeProgressAndRestart(bool hardReset) {
    if (hardReset) {
        // Selects the first world and level before the save is deleted, so anything these setters
        // store is deleted with it.
        if (!WorldManager::m_worlds.empty()) {
            World* first = WorldManager::m_worlds.front();
            WorldManager::SetWorld(first);
            WorldManager::SetLevel(first && !first->Levels.empty() ? first->Levels.front() : nullptr);
        }
        Save::Generic::DeleteSaveData();
        PlayerInventory::ResetItems();
        PlayerGear::ClearGear();
    } else {
        PlayerGear::ClearGear();
        // The soft reset does not delete the save; it marks the tutorial and consent as done.
        Save::Generic::Set(Save::Keys::TutorialFinished, true);
        Save::Generic::Set(Save::Keys::GDPRAccepted, true);
        PlayerInventory::ResetItems();
    }
    LoadScene(InitScene);
}
