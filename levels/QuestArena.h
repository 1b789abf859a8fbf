#pragma once
// The boss arena of a level.
#include "levels/Arena.h"

class QuestArena : public Arena {
    ENGINE_TYPE(QuestArena, Arena)
public:
    void Initialize(STATE state) override;
};
