#pragma once
// The second-life skill.
#include "hero/Skill.h"

class Skill_LiveTwice : public Skill {
    ENGINE_TYPE(Skill_LiveTwice, Skill)
public:
    // True when the skill revives the hero.
    bool TryPerform();
};
