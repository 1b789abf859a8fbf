/*
 * Marks the run as a debug run and, when the scene is a room, leaves a one-time hook that adds the
 * debug starter once that room has loaded.
 */
#include "app/DebugStart.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "ui/DEBUG_GameSceneInitializer.h"
#include "ui/UI_Debug.h"

void arvelle::StartDebugRun(const std::string& scene) {
    UI_Debug::SetDebugRun(true);
    if (scene == "Init" || scene == "Game") return;
    // The handler must unsubscribe itself, but its token exists only after Subscribe returns, so
    // both sides share it on the heap.
    auto token = std::make_shared<engine::EventToken>(0);
    *token = engine::SceneManager::sceneLoaded().Subscribe([scene, token](engine::Scene* loaded, engine::LoadSceneMode) {
        if (!loaded || loaded->name() != scene) return;
        engine::SceneManager::sceneLoaded().Unsubscribe(*token);
        if (!DEBUG_GameSceneInitializer::Instance())
            engine::GameObject::Create("DEBUG_GameSceneInitializer")->AddComponent<DEBUG_GameSceneInitializer>();
    });
}
