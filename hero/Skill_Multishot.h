#pragma once
// The multishot skill: one more volley per attack.
#include "hero/Skill.h"

class Skill_Multishot : public Skill {
    ENGINE_TYPE(Skill_Multishot, Skill)
public:
};
