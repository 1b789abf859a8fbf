#pragma once
// Base of every skill.
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class Skill : public engine::MonoBehaviour {
    ENGINE_TYPE(Skill, engine::MonoBehaviour)
public:
    enum class TYPE { IngameSkill = 0, CharacterSkill = 1 };
};
