#pragma once
// Base of every skill.
#include "engine/GameObject.h"

class Skill : public engine::MonoBehaviour {
public:
    enum class TYPE { IngameSkill = 0, CharacterSkill = 1 };
};
