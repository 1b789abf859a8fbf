#pragma once
// The battle-arena layouts of a world, handed out by random draw.
#include <vector>

#include "foundation/SingletonBehaviour.h"
#include "engine/Reflection.h"

class BattleArenaLayout;

class BattleArenaLibrary : public SingletonBehaviour<BattleArenaLibrary> {
    ENGINE_TYPE(BattleArenaLibrary, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<BattleArenaLayout>> Layouts;
    // Position of the layout handed out by the last random draw; kept for the whole process.
    static inline int m_previousBAIndex = -1;

    void Awake() override;
    // The debug layout when asked for, else a random one never equal to the previous draw.
    static BattleArenaLayout* GetRandomLayout();
};
