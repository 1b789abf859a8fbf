/*
 * Registers the theme data and applies it to the scene. ThemeLight takes its settings from the
 * setup passed in, while ThemeObject asks EnvironmentManager for the current theme and compares it
 * with its own.
 */
#include "levels/ThemeSetup.h"

#include "levels/EnvironmentManager.h"

void ThemeParameters::FogParameters::Reflect(engine::TypeBuilder<FogParameters>& t) {
    // The strings are separate from the members: renaming a member in C++ leaves the registered
    // name as it is.
    t.field("FogColor", &FogParameters::FogColor)
        .field("FogStartDistance", &FogParameters::FogStartDistance)
        .field("FogEndDistance", &FogParameters::FogEndDistance);
}

void ThemeParameters::Reflect(engine::TypeBuilder<ThemeParameters>& t) {
    t.field("Theme", &ThemeParameters::Theme)
        .field("LightRotation", &ThemeParameters::LightRotation)
        .field("LightColor", &ThemeParameters::LightColor)
        .field("LightIntensity", &ThemeParameters::LightIntensity)
        .field("ShadowIntensity", &ThemeParameters::ShadowIntensity)
        .field("FogDefault", &ThemeParameters::FogDefault)
        .field("FogBattle", &ThemeParameters::FogBattle)
        .field("FogQuest", &ThemeParameters::FogQuest)
        .field("SkyColor", &ThemeParameters::SkyColor)
        .field("EquatorColor", &ThemeParameters::EquatorColor)
        .field("GroundColor", &ThemeParameters::GroundColor)
        .field("PostProcessMaterial", &ThemeParameters::PostProcessMaterial);
}

void ThemeSetup::Reflect(engine::TypeBuilder<ThemeSetup>& t) { t.field("Params", &ThemeSetup::Params); }

void ThemeLight::Initialize(const ThemeSetup* theme) {
    // Looked up before the theme test, so the reference is filled even when no theme is given.
    Light = GetComponent<engine::Light>();
    if (!theme) return;
    const ThemeParameters& p = theme->Params;
    // Turns the object itself, so it takes effect even without a light component.
    transform()->set_eulerAngles(p.LightRotation);
    if (engine::Light* light = Light.get()) {
        light->set_intensity(p.LightIntensity);
        light->set_color(p.LightColor);
        light->set_shadowStrength(p.ShadowIntensity);
    }
}

void ThemeObject::Reflect(engine::TypeBuilder<ThemeObject>& t) {
    t.field("Theme", &ThemeObject::Theme).field("Target", &ThemeObject::Target);
}

void ThemeObject::Initialize() {
    const ThemeSetup* theme = EnvironmentManager::Theme();
    // Without a theme the target keeps the state it had.
    if (!theme) return;
    // Works both ways: a Winter01 decoration is switched off under Forest01 and on again when
    // Initialize runs under Winter01.
    if (engine::GameObject* target = Target.get()) target->SetActive(Theme == theme->Params.Theme);
}

ENGINE_REGISTER(ThemeParameters::FogParameters);
ENGINE_REGISTER(ThemeParameters);
ENGINE_REGISTER(ThemeSetup);
ENGINE_REGISTER(ThemeLight);
ENGINE_REGISTER(ThemeObject);
