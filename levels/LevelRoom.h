#pragma once
// One room of a level.
#include "engine/GameObject.h"

class LevelRoom : public engine::MonoBehaviour {
public:
    // There is no value 9.
    enum class TYPE { Battle = 1, Reward = 2, Quest = 3, Miniboss = 4, Exploration = 5, Custom = 6, Fairy = 7, Adventure = 8, Gate = 10 };
};
