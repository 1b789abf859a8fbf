/*
 * Declares static entry points for scene changes, along with the scene names they use, so callers
 * need no instance.
 */
#pragma once
// The one place that switches scenes.
#include <string>

#include "engine/GameObject.h"

class SceneController : public engine::MonoBehaviour {
public:
    // These strings go to the scene loader unchanged, so each must match the scene's name exactly.
    static constexpr const char* GameScene = "Game";
    static constexpr const char* MenuScene = "MainMenu";
    static constexpr const char* TutorialScene = "Tutorial";
    static constexpr const char* InitScene = "Init";
    // Resource path of the loading overlay's template.
    static constexpr const char* LoadingScreenTemplate = "Templates/LoadingScreen";

    static std::string SceneName();
    static void LoadScene(const std::string& scene);
    static void LoadGame();
    static void LoadMenu(bool useLoadingScreen);
    static void LoadWithLoadingScreen(const std::string& scene, bool autoComplete);
    static void Restart();
    static void WipeProgressAndRestart(bool hardReset);
};
