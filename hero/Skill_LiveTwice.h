#pragma once
// The second-life skill: one revive per hero object, so once per run.
#include "engine/Routine.h"
#include "hero/Skill.h"

class Skill_LiveTwice : public Skill {
    ENGINE_TYPE(Skill_LiveTwice, Skill)
public:
    // Revives used, kept on the hero's object.
    class LiveTwiceData : public engine::MonoBehaviour {
        ENGINE_TYPE(LiveTwiceData, engine::MonoBehaviour)
    public:
        int ResurrectionCount = 0;
    };

    engine::Ref<LiveTwiceData> m_liveTwiceData;

    // True when the skill revives the hero (the revive follows 1 s later).
    bool TryPerform();
    int ResurrectionCount() const { return m_liveTwiceData ? m_liveTwiceData->ResurrectionCount : 0; }

private:
    static engine::Routine ReviveRoutine();
};
