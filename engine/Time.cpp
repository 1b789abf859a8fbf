/*
 * Keeps one clock state for the whole program and answers every time query from it. The runner
 * writes the state through state(). While inFixed is set, deltaTime, time and timeAsDouble switch
 * to the fixed clock.
 */
#include "engine/Time.h"

namespace engine {

// Built on the first call, so a query made before the runner starts reads the default values.
Time::State& Time::state() {
    static State s;
    return s;
}
void Time::Reset() { state() = State{}; }

float Time::deltaTime() {
    auto& s = state();
    return s.inFixed ? s.fixedDelta : static_cast<float>(s.delta);
}
float Time::unscaledDeltaTime() { return static_cast<float>(state().unscaledDelta); }
float Time::time() { return static_cast<float>(state().inFixed ? state().fixedTime : state().time); }
double Time::timeAsDouble() { return state().inFixed ? state().fixedTime : state().time; }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(state().realtime); }
double Time::realtimeSinceStartupAsDouble() { return state().realtime; }
float Time::fixedDeltaTime() { return state().fixedDelta; }
void Time::SetFixedDeltaTime(float dt) {
    // A step of 0.0001 s or less, or NaN, is ignored and the old step stays.
    if (dt > 0.0001f) state().fixedDelta = dt;
}
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
// Negative scales become 0, so scaled time can stop but not run backwards.
void Time::SetTimeScale(float s) { state().timeScale = s < 0.f ? 0.f : s; }
float Time::maximumDeltaTime() { return state().maximumDelta; }
void Time::SetMaximumDeltaTime(float dt) { state().maximumDelta = dt; }
int64_t Time::frameCount() { return state().frame; }
bool Time::inFixedTimeStep() { return state().inFixed; }
int64_t Time::fixedStepCount() { return state().fixedSteps; }

}  // namespace engine
