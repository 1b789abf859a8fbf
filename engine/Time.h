#pragma once
// Game time (scaled by timeScale) and real time, driven by the runner's clock.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();  // the fixed delta inside a fixed step
    static float unscaledDeltaTime();
    static float time();  // the fixed time inside a fixed step
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float dt);
    static int64_t frameCount();
    static bool inFixedTimeStep();
    static int64_t fixedStepCount();

    // Runner side.
    struct State {
        double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
        double delta = 0, unscaledDelta = 0;
        float fixedDelta = 0.02f, timeScale = 1.f, maximumDelta = 1.f / 3.f;
        int64_t frame = 0, fixedSteps = 0;
        bool inFixed = false;
    };
    static State& state();
    static void Reset();
};

}  // namespace engine
