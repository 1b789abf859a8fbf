/*
 * Drives the engine's main loop: each step advances the clocks, runs zero or more fixed steps,
 * then the input, update, animation, late-update and end-of-frame phases, and finishes with
 * destroys, scene loads and some prefetching. Other modules join in through the phase events,
 * which are invoked at set points of the step. Start-up hooks run once before the first scene is
 * loaded, and a full reset clears that mark so that the next boot runs them again. The run helpers
 * differ only in when they stop stepping.
 */
#include "engine/Player.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Serialization.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Text parsed ahead of need at the end of each frame (about half a millisecond of parsing).
constexpr size_t kPrefetchBytesPerFrame = 32 * 1024;
struct RunnerState {
    bool realtime = false;
    bool inFrame = false;
    bool quitRaised = false;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    Event<float> physics;
    Event<> input, animation, lateFrame;
};
RunnerState& RS() {
    // Allocated and never freed, so the state outlives static destruction at exit.
    static RunnerState& r = *new RunnerState();
    return r;
}

struct InitHook {
    int order;
    std::string name;
    std::function<void()> fn;
};
std::vector<InitHook>& InitHooks() {
    static std::vector<InitHook>& h = *new std::vector<InitHook>();
    return h;
}
bool g_initRan = false;

std::vector<std::pair<std::string, std::function<void()>>>& ResetHooks() {
    static std::vector<std::pair<std::string, std::function<void()>>> h;
    return h;
}

class RoutineHostBehaviour final : public MonoBehaviour {};
Ref<RoutineHostBehaviour> g_host;
}  // namespace

void Player::Boot(const std::string& scene) {
    RuntimeInitialize::RunOnce();
    SceneManager::LoadScene(scene, LoadSceneMode::Single);
}

// A target rate of zero or less falls back to 60 frames per second; a rate of 50 gives 0.02 s.
double Player::frameDuration() {
    int fps = Application::targetFrameRate();
    return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
}

void Player::Step() { Step(frameDuration()); }

void Player::Step(double dt) {
    auto& r = RS();
    if (r.realtime) {
        // A frame that overran its slot does not sleep. The next slot counts from the actual
        // wake-up time, so lost time is not made up by a burst of short frames.
        auto due = r.lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
        std::this_thread::sleep_until(due);
        r.lastFrame = std::chrono::steady_clock::now();
    }
    auto& t = Time::state();
    r.inFrame = true;
    SceneManager::SetInFrame(true);
    ++t.frame;
    t.unscaledDelta = dt;
    t.unscaledTime += dt;
    t.realtime += dt;
    // Queued work sees the new frame number and unscaled time, but still the previous frame's
    // scaled time.
    Application::DrainMainThreadQueue();

    // The cap applies before the scale: with dt 0.5, maximumDelta 0.1 and timeScale 2, the frame
    // advances 0.2.
    const double scaled = std::min<double>(dt, t.maximumDelta) * t.timeScale;
    t.delta = scaled;
    t.time += scaled;

    World::RunStarts();
    // With maximumDelta 0.1 and fixedDelta 0.04 this is ceil(2.5) = 3 steps. A timeScale above 1
    // can make more steps due than that.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(t.maximumDelta / t.fixedDelta)));
    int steps = 0;
    // The tolerance keeps rounding in the summed times from pushing a step that is just due into
    // the next frame.
    while (t.fixedTime + t.fixedDelta <= t.time + 1e-9) {
        if (steps++ >= maxSteps) {
            t.fixedTime = t.time;  // too far behind: drop the rest
            break;
        }
        // Advanced before the callbacks, so they see the time at the end of their step.
        t.fixedTime += t.fixedDelta;
        ++t.fixedSteps;
        t.inFixed = true;
        World::RunFixedUpdate();
        r.physics.Invoke(t.fixedDelta);
        RoutineScheduler::ResumeFixedPhase();
        t.inFixed = false;
    }

    r.input.Invoke();
    World::RunStarts();
    World::RunUpdate();
    RoutineScheduler::ResumeUpdatePhase();
    r.animation.Invoke();
    World::RunLateUpdate();
    r.lateFrame.Invoke();
    RoutineScheduler::ResumeEndOfFrame();
    World::ProcessDestroys();
    SceneManager::ProcessPendingLoads(true);
    Serializer::PrefetchStep(kPrefetchBytesPerFrame);
    SceneManager::SetInFrame(false);
    r.inFrame = false;
}

void Player::RunFrames(int64_t frames) {
    for (int64_t i = 0; i < frames && !Application::quitRequested(); ++i) Step();
}

// The predicate is tested before each step and once more after the last, so maxFrames 0 tests it
// once without stepping. Unlike RunFrames, a quit request does not end the loop.
bool Player::RunUntil(const std::function<bool()>& pred, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

void Player::RunRealSeconds(double seconds) {
    double end = Time::realtimeSinceStartupAsDouble() + seconds - 1e-9;
    while (Time::realtimeSinceStartupAsDouble() < end) Step();
}

void Player::SetRealtime(bool paced) {
    RS().realtime = paced;
    // Pacing starts from this call; an old timestamp would let the first paced frame skip its
    // sleep.
    RS().lastFrame = std::chrono::steady_clock::now();
}
bool Player::realtime() { return RS().realtime; }
bool Player::inFrame() { return RS().inFrame; }

void Player::SetApplicationPaused(bool paused) { World::BroadcastPause(paused); }
void Player::SetApplicationFocus(bool focused) {
    Application::SetFocused(focused);
    World::BroadcastFocus(focused);
}
void Player::Quit() {
    if (RS().quitRaised) return;
    // Set before the broadcast, so a handler that calls Quit again returns at once.
    RS().quitRaised = true;
    World::BroadcastQuit();
}

Event<float>& Player::physicsStep() { return RS().physics; }
Event<>& Player::inputPhase() { return RS().input; }
Event<>& Player::animationPhase() { return RS().animation; }
Event<>& Player::lateFramePhase() { return RS().lateFrame; }

// A hook registered after RunOnce has run is only stored; it waits for a ResetAll and the next
// RunOnce.
void RuntimeInitialize::Register(int order, const std::string& name, std::function<void()> hook) {
    InitHooks().push_back({order, name, std::move(hook)});
}
void RuntimeInitialize::RunOnce() {
    if (g_initRan) return;
    g_initRan = true;
    // Works on a copy, so a hook may register others without disturbing the loop. The stable sort
    // keeps registration order among equal orders.
    auto hooks = InitHooks();
    std::stable_sort(hooks.begin(), hooks.end(), [](const InitHook& a, const InitHook& b) { return a.order < b.order; });
    for (auto& h : hooks) h.fn();
}
bool RuntimeInitialize::ran() { return g_initRan; }

void EngineReset::Register(const std::string& name, std::function<void()> reset) {
    ResetHooks().emplace_back(name, std::move(reset));
}

// Pacing, phase event subscribers and both hook lists survive a reset. The registered reset hooks
// run after the engine's own state has been cleared.
void EngineReset::ResetAll() {
    World::Reset();
    RoutineScheduler::Reset();
    SceneManager::Reset();
    Resources::UnloadAll();
    Time::Reset();
    auto& r = RS();
    r.inFrame = false;
    r.quitRaised = false;
    g_initRan = false;
    Application::ClearQuitRequest();
    for (auto& [name, fn] : ResetHooks()) fn();
    if (RandomSeed::HasProgramSeed()) RandomSeed::SetProgramSeed(RandomSeed::ProgramSeed());
}

// Creates the host on first use, and again if the reference has become empty. It is placed in the
// persistent scene.
MonoBehaviour* RoutineHost::Instance() {
    if (!g_host) {
        GameObject* g = World::NewObject("[Routines]", SceneManager::PersistentScene(), false);
        g_host = g->AddComponent<RoutineHostBehaviour>();
    }
    return g_host.get();
}
RoutineHandle RoutineHost::Start(Routine routine) { return Instance()->StartRoutine(std::move(routine)); }
void RoutineHost::Stop(RoutineHandle h) { RoutineScheduler::Stop(h); }

}  // namespace engine
