#pragma once
// The menu scene's start sequence: empties the run's loot bag, starts the menu
// music, works out the daily-login day, then after half a second announces the
// menu opening and polls the first-time guidance.
#include "engine/Audio.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class MainMenuInitializer : public engine::MonoBehaviour {
    ENGINE_TYPE(MainMenuInitializer, engine::MonoBehaviour)
public:
    static constexpr float kMusicFadeTime = 2.f;
    static constexpr float kOpenedDelay = 0.5f;

    static void Reflect(engine::TypeBuilder<MainMenuInitializer>& t);
    void Start() override;

private:
    engine::Routine Initialize();

    engine::Ref<engine::AudioClip> m_musicClip;
    float m_musicVolume = 1.f;
};

// Marks the menu's heads-up area.
class UI_MainMenu_HUD : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_HUD, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_HUD>&) {}
};
