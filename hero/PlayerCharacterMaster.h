#pragma once
// A hero of the roster.
#include "engine/GameObject.h"

class PlayerCharacterMaster : public engine::MonoBehaviour {};
