#pragma once
// The boss arena of a level.
#include "engine/GameObject.h"

class QuestArena : public engine::MonoBehaviour {};
