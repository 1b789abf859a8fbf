#pragma once
// One campaign level of a world.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "levels/LevelRoom.h"

class Quest;

class Level : public engine::MonoBehaviour {
public:
    std::vector<LevelRoom::TYPE> Sequence;

    // The level object's name.
    std::string ID() const { return gameObject() ? gameObject()->name() : std::string(); }
    ::Quest* Quest() const;
    // The boss scene for the last entry in the campaign mode, else a scene of the entry's room type.
    std::string GetSceneBySequenceIndex(int index) const;
};
