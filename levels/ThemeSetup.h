/*
 * Describes a theme as one record of light, fog, ambient colours and a material, and declares the
 * components that carry or use it. ThemeSetup holds the record, ThemeLight copies the light values
 * from it, and ThemeObject compares its own theme with the record's.
 */
#pragma once
// Environment themes: light, ambient colours, fog per scene mode and which
// themed decorations are shown; the scene's themed light and decorations.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Rendering.h"

struct ThemeParameters {
    ENGINE_RECORD(ThemeParameters)
public:
    // The numbers are written out and have gaps, for example Forest02 is 2 and not 1, so a theme
    // can be added without shifting the others. Keep existing values, as stored numbers would
    // otherwise mean another theme.
    enum class ThemeDefinition {
        Forest01 = 0,
        Forest02 = 2,
        Winter01 = 10,
        Water01 = 20,
        City01 = 30,
        Grove01 = 40,
        Winter2_01 = 50,
        Swamp_01 = 60,
        Gauntlet_ValleyOfDoom = 1000
    };
    struct FogParameters {
        ENGINE_RECORD(FogParameters)
    public:
        engine::Color FogColor = engine::Color::white();
        float FogStartDistance = 0.f;
        float FogEndDistance = 0.f;
        static void Reflect(engine::TypeBuilder<FogParameters>& t);
    };

    ThemeDefinition Theme = ThemeDefinition::Forest01;
    engine::Vector3 LightRotation{0.f};
    engine::Color LightColor = engine::Color::white();
    float LightIntensity = 1.f;
    // Becomes the shadow strength of the light.
    float ShadowIntensity = 1.f;
    FogParameters FogDefault, FogBattle, FogQuest;
    engine::Color SkyColor = engine::Color::white();
    engine::Color EquatorColor = engine::Color::white();
    engine::Color GroundColor = engine::Color::white();
    engine::Ref<engine::Material> PostProcessMaterial;
    static void Reflect(engine::TypeBuilder<ThemeParameters>& t);
};

class ThemeSetup : public engine::MonoBehaviour {
    ENGINE_TYPE(ThemeSetup, engine::MonoBehaviour)
public:
    ThemeParameters Params;
    static void Reflect(engine::TypeBuilder<ThemeSetup>& t);
};

// On the scene's main light.
class ThemeLight : public engine::MonoBehaviour {
    ENGINE_TYPE(ThemeLight, engine::MonoBehaviour)
public:
    // The member hides the short type name inside this class, so the type is written
    // engine::Light.
    engine::Ref<engine::Light> Light;
    void Initialize(const ThemeSetup* theme);
};

// On a themed decoration: Target is shown only under its theme.
class ThemeObject : public engine::MonoBehaviour {
    ENGINE_TYPE(ThemeObject, engine::MonoBehaviour)
public:
    ThemeParameters::ThemeDefinition Theme = ThemeParameters::ThemeDefinition::Forest01;
    engine::Ref<engine::GameObject> Target;
    // The theme is compared again at every enable; a theme change in between shows only after
    // another Initialize.
    void OnEnable() override { Initialize(); }
    void Initialize();
    static void Reflect(engine::TypeBuilder<ThemeObject>& t);
};
