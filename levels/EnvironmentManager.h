#pragma once
// The level's environment: applies the current theme to the light, the themed
// decorations and the ambient colours, and glides the fog to the setting of
// the scene mode.
#include "engine/Reflection.h"
#include "foundation/GameManager.h"
#include "foundation/SingletonBehaviour.h"
#include "levels/ThemeSetup.h"

class EnvironmentManager : public SingletonBehaviour<EnvironmentManager> {
    ENGINE_TYPE(EnvironmentManager, engine::MonoBehaviour)
public:
    ThemeParameters::FogParameters m_currentFog;
    float m_generalSpeed = 2.f;

    // The current theme; survives scene loads.
    static ThemeSetup* Theme() { return s_theme.get(); }
    static void SetTheme(ThemeSetup* theme) { s_theme = theme; }
    void SetMode(GameManager::SCENEMODE mode);
    static void Initialize();

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<EnvironmentManager>& t);
    static void ResetStatics() { s_theme = nullptr; }

private:
    static inline engine::Ref<ThemeSetup> s_theme;
};
