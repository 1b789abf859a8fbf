#pragma once
// A hit turns the projectile toward the nearest other enemy in range.
#include <vector>

#include "hero/Skill.h"

class Skill_Ricochet : public ProjectileSkill {
    ENGINE_TYPE(Skill_Ricochet, ProjectileSkill)
public:
    // Turns made in this flight, kept on the projectile's object.
    class RicochetData : public engine::MonoBehaviour {
        ENGINE_TYPE(RicochetData, engine::MonoBehaviour)
    public:
        int RicochetCount = 0;
    };

    float Range = 5.f;
    engine::Ref<RicochetData> m_ricochetData;

    void Perform(Destroyable* target) override;
    void Initialize() override;

    // Live actors of the other side near the projectile that it has not hit yet, nearest first
    // (a stable order, so ties keep the query order); one entry per trigger collider.
    static std::vector<Destroyable*> FindTargets(const ::Projectile& projectile, float range);

    static void Reflect(engine::TypeBuilder<Skill_Ricochet>& t);

private:
    void DestroyIfNotPiercing();
};
