// One frame with 10,000 active components: update calls and routine resumption.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Time.h"

namespace {
using namespace engine;

// The smallest useful update: one increment, so the measured time is nearly all the engine's cost
// of reaching each component.
class Ticker : public MonoBehaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Waiter : public MonoBehaviour {
public:
    int resumes = 0;
    void Start() override { StartRoutine(Loop()); }
    // The loop has no exit, so each component keeps one suspended coroutine for the whole run. A
    // measured frame then pays for a resume and not for starting a routine.
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};

template <class T>
void Populate(int count) {
    EngineReset::ResetAll();
    for (int i = 0; i < count; ++i) GameObject::Create("o")->AddComponent<T>();
    for (int i = 0; i < 3; ++i) Player::Step();  // starts and warm-up
}

// Steps frames with n components of T; reports allocations per frame and cost per component.
template <class T>
void RunFrames(benchmark::State& state, const char* perItem) {
    const int n = static_cast<int>(state.range(0));
    Populate<T>(n);
    // Taken once Populate has created and started everything, so only allocations made while
    // stepping are counted.
    long long before = g_allocations.load();
    for (auto _ : state) Player::Step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) / frames);
    // Rate and invert together give elapsed time divided by items, in seconds. With 10000
    // components, 1000 frames taking 0.5 s are 10 million items, or 5e-8 s each, which the console
    // shows as 50n.
    state.counters[perItem] = benchmark::Counter(static_cast<double>(n) * frames,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    EngineReset::ResetAll();
}

void BM_FrameUpdates(benchmark::State& state) { RunFrames<Ticker>(state, "ns_per_component"); }
BENCHMARK(BM_FrameUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameRoutineResumes(benchmark::State& state) { RunFrames<Waiter>(state, "ns_per_resume"); }
BENCHMARK(BM_FrameRoutineResumes)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
