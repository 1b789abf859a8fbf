#pragma once
// Extra projectiles side by side.
#include "hero/Skill.h"

class Skill_Multiprojectile : public Skill {
    ENGINE_TYPE(Skill_Multiprojectile, Skill)
public:
};
