#pragma once
// Each point adds a ring of projectiles orbiting the hero.
#include "hero/ProjectileSpinner.h"
#include "hero/Skill.h"

class Skill_OrbitingProjectiles : public Skill {
    ENGINE_TYPE(Skill_OrbitingProjectiles, Skill)
public:
    static constexpr const char* ProjectileCountSaveKey = "ProjectileCount";

    engine::Ref<ProjectileSpinner> m_spinnerTemplate;
    ProjectileSpinner::ProjectileSpinnerData m_spinnerData;
    // The newest ring.
    engine::Ref<ProjectileSpinner> m_spinner;

    void AddPassiveAttributes() override;
    static void Reflect(engine::TypeBuilder<Skill_OrbitingProjectiles>& t);

private:
    void OnProjectileCountChanged();
};
