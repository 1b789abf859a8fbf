#pragma once
// Extra projectiles side by side.
#include "hero/Skill.h"

class Skill_Multiprojectile : public Skill {
};
