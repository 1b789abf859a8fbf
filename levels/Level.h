#pragma once
// One campaign level of a world.
#include <string>

#include "engine/GameObject.h"

class Level : public engine::MonoBehaviour {
public:
    // The object's name: the level's row in the Worlds sheet.
    std::string ID() const;
    // Worlds sheet "Index" (from 1), "Name" and "CoinRewardMultiplier" of the row ID.
    int Index() const;
    std::string Name() const;
    float CoinRewardMultiplier() const;
};
