#pragma once
// Extra volleys per attack.
#include "hero/Skill.h"

class Skill_Multishot : public Skill {
};
