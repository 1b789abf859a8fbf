/*
 * Applies the current theme to the scene and moves the fog towards the setting of the scene mode.
 * The theme is static and outlives the instance, while the fog target belongs to the instance.
 * SetMode only stores that target; Update brings the render settings closer to it frame by frame.
 * Initialize sets light, decorations and ambient colours at once and leaves the fog alone.
 */
#include "levels/EnvironmentManager.h"

#include <algorithm>

#include "engine/Player.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/UI_MainMenu.h"

void EnvironmentManager::Reflect(engine::TypeBuilder<EnvironmentManager>& t) {
    t.field("m_generalSpeed", &EnvironmentManager::m_generalSpeed);
}

void EnvironmentManager::SetMode(GameManager::SCENEMODE mode) {
    const ThemeSetup* theme = Theme();
    // Without a theme the earlier fog target stays in force.
    if (!theme) return;
    switch (mode) {
        case GameManager::SCENEMODE::Open: m_currentFog = theme->Params.FogDefault; break;
        case GameManager::SCENEMODE::Battle: m_currentFog = theme->Params.FogBattle; break;
        case GameManager::SCENEMODE::Quest: m_currentFog = theme->Params.FogQuest; break;
    }
}

void EnvironmentManager::Initialize() {
    const ThemeSetup* theme = Theme();
    if (!theme) return;
    if (ThemeLight* light = engine::World::FindObjectOfType<ThemeLight>()) light->Initialize(theme);
    for (ThemeObject* decoration : engine::World::FindObjectsOfType<ThemeObject>()) decoration->Initialize();
    engine::RenderSettings::set_ambientGroundColor(theme->Params.GroundColor);
    engine::RenderSettings::set_ambientEquatorColor(theme->Params.EquatorColor);
    engine::RenderSettings::set_ambientSkyColor(theme->Params.SkyColor);
}

void EnvironmentManager::Start() {
    if (UI_MainMenu::Instance()) return;
    if (!Theme()) {
        // With no theme chosen yet, the first level of the first world supplies one. If either is
        // missing, the calls below return without effect.
        const World* first = WorldManager::m_worlds.empty() ? nullptr : WorldManager::m_worlds.front().get();
        const Level* level = first && !first->Levels.empty() ? first->Levels.front().get() : nullptr;
        if (level) SetTheme(level->ThemeSetup.get());
    }
    SetMode(GameManager::SCENEMODE::Open);
    Initialize();
}

void EnvironmentManager::Update() {
    if (!Theme()) return;
    // At 60 frames a second and a speed of 2, each frame covers about 0.033 of the remaining
    // distance. The clamp stops a frame longer than half a second from overshooting the target.
    const float t = std::clamp(engine::Time::deltaTime() * m_generalSpeed, 0.f, 1.f);
    engine::RenderSettings::set_fogColor(engine::Color::Lerp(engine::RenderSettings::fogColor(), m_currentFog.FogColor, t));
    engine::RenderSettings::set_fogStartDistance(
        engine::Mathf::Lerp(engine::RenderSettings::fogStartDistance(), m_currentFog.FogStartDistance, t));
    engine::RenderSettings::set_fogEndDistance(
        engine::Mathf::Lerp(engine::RenderSettings::fogEndDistance(), m_currentFog.FogEndDistance, t));
}

ENGINE_REGISTER(EnvironmentManager);

namespace {
const bool kReset = (engine::EngineReset::Register("EnvironmentManager", &EnvironmentManager::ResetStatics), true);
}
