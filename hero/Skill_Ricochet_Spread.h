#pragma once
// A hit splinters the projectile into shots toward the nearest other enemies.
#include "hero/Skill.h"

class Skill_Ricochet_Spread : public ProjectileSkill {
    ENGINE_TYPE(Skill_Ricochet_Spread, ProjectileSkill)
public:
    // How many spreads led to this shot, kept on the projectile's object.
    class SpreadData : public engine::MonoBehaviour {
        ENGINE_TYPE(SpreadData, engine::MonoBehaviour)
    public:
        int SpreadCount = 0;
    };

    float Range = 5.f;
    float SpreadDamagePercentage = 50.f;
    engine::Ref<SpreadData> m_spreadData;

    void Perform(Destroyable* target) override;
    void Initialize() override;

    static void Reflect(engine::TypeBuilder<Skill_Ricochet_Spread>& t);
};
