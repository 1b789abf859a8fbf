#pragma once
// Components for the foundation tests.
#include <string>

#include "engine/Reflection.h"
#include "engine/Time.h"
#include "foundation/SingletonBehaviour.h"

namespace foundationtest {

// Makes a bare world object the current world, for a run that needs only that.
void MakeCurrentWorld(const std::string& name);

// A plain scene singleton.
class SingletonProbe : public SingletonBehaviour<SingletonProbe> {
    ENGINE_TYPE(SingletonProbe, engine::MonoBehaviour)
public:
    std::string m_label;
    int m_count = 0;
    float m_speed = 1.f;
    static void Reflect(engine::TypeBuilder<SingletonProbe>& t) {
        t.field("m_label", &SingletonProbe::m_label).field("m_count", &SingletonProbe::m_count).field("m_speed", &SingletonProbe::m_speed);
    }
};

// Keeps the time scale it saw when it woke.
class TimeScaleProbe : public engine::MonoBehaviour {
    ENGINE_TYPE(TimeScaleProbe, engine::MonoBehaviour)
public:
    float m_scaleAtAwake = -1.f;
    void Awake() override { m_scaleAtAwake = engine::Time::timeScale(); }
};

}  // namespace foundationtest
