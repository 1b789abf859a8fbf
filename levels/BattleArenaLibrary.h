#pragma once
// The battle-arena layouts of a world.
#include "engine/Reflection.h"

class BattleArenaLibrary : public engine::MonoBehaviour {
    ENGINE_TYPE(BattleArenaLibrary, engine::MonoBehaviour)
};
