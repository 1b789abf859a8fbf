// A small scene for the runner to boot until the game's own scenes exist.
#include "engine/Log.h"
#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"
#include "engine/Time.h"

namespace arvelle {

// Waits and pulses in a coroutine begun by Start; each pulse logs first and then invokes the
// event, so listeners run after the log line.
class DemoBeacon : public engine::MonoBehaviour {
    ENGINE_TYPE(DemoBeacon, engine::MonoBehaviour)
public:
    float m_period = 1.f;
    int m_pulses = 3;
    engine::PersistentEvent m_onPulse;

    static void Reflect(engine::TypeBuilder<DemoBeacon>& t) {
        t.field("m_period", &DemoBeacon::m_period).field("m_pulses", &DemoBeacon::m_pulses).field("m_onPulse", &DemoBeacon::m_onPulse);
    }

    void Start() override { StartRoutine(Pulse()); }

private:
    // The wait comes before the pulse: with the defaults of 1 s and 3 pulses, they come roughly 1,
    // 2 and 3 seconds after Start. A count of 0 or less ends the coroutine without a pulse.
    engine::Routine Pulse() {
        for (int i = 1; i <= m_pulses; ++i) {
            co_await engine::WaitForSeconds(m_period);
            engine::Debug::Log("pulse " + std::to_string(i) + " at " + std::to_string(engine::Time::time()) + " s");
            m_onPulse.Invoke();
        }
    }
};
ENGINE_REGISTER(DemoBeacon);

class DemoMarker : public engine::MonoBehaviour {
    ENGINE_TYPE(DemoMarker, engine::MonoBehaviour)
public:
    std::string m_label;
    int m_count = 0;
    // m_count is not registered, so it is just a tally that starts at 0 and grows with each Mark.
    static void Reflect(engine::TypeBuilder<DemoMarker>& t) {
        t.field("m_label", &DemoMarker::m_label).op("Mark", &DemoMarker::Mark);
    }
    void Mark() {
        ++m_count;
        engine::Debug::Log(m_label + " marked " + std::to_string(m_count) + " times");
    }
};
ENGINE_REGISTER(DemoMarker);

}  // namespace arvelle
