#pragma once
// Base of every skill.
#include "engine/GameObject.h"

class Skill : public engine::MonoBehaviour {};
