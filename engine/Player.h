#pragma once
// The headless runner: steps frames on a virtual clock (or paced to the wall
// clock), in the engine's frame order.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Routine.h"

namespace engine {

class Player {
public:
    // Runs the start-up hooks once, then loads the scene in single mode.
    static void Boot(const std::string& scene);
    // One frame of frameDuration() (or of the given length) of real time.
    static void Step();
    static void Step(double realSeconds);
    static void RunFrames(int64_t frames);
    // Frames until pred is true or maxFrames ran; true when pred became true.
    static bool RunUntil(const std::function<bool()>& pred, int64_t maxFrames);
    static void RunRealSeconds(double seconds);

    static double frameDuration();  // from the target frame rate, 1/60 s by default
    static void SetRealtime(bool paced);
    static bool realtime();
    static bool inFrame();

    static void SetApplicationPaused(bool paused);
    static void SetApplicationFocus(bool focused);
    // Raises quit on every live behaviour (once).
    static void Quit();

    // Engine phases that other engine parts fill in.
    static Event<float>& physicsStep();  // fixed delta; physics and its contact callbacks
    static Event<>& inputPhase();
    static Event<>& animationPhase();
    static Event<>& lateFramePhase();  // after LateUpdate (layout, camera)
};

// Hooks run once before the first scene wakes (the automatic start-up of features).
class RuntimeInitialize {
public:
    static void Register(int order, const std::string& name, std::function<void()> hook);
    static void RunOnce();
    static bool ran();
};

// One call that puts every engine and game state back as at process start (tests).
class EngineReset {
public:
    static void Register(const std::string& name, std::function<void()> reset);
    static void ResetAll();
};

// Routines for code outside scenes, owned by a persistent host object.
class RoutineHost {
public:
    static RoutineHandle Start(Routine routine);
    static void Stop(RoutineHandle h);
    static MonoBehaviour* Instance();
};

}  // namespace engine
