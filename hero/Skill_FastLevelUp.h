#pragma once
// More experience: each point adds to the experience boost stat.
#include "hero/Skill.h"

class Skill_FastLevelUp : public Skill {
    ENGINE_TYPE(Skill_FastLevelUp, Skill)
public:
    float m_xpBoostPercent = 0.f;

    void AddPassiveAttributes() override;
    static void Reflect(engine::TypeBuilder<Skill_FastLevelUp>& t);
};
