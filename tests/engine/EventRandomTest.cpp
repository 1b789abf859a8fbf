/*
 * Checks three engine services: events with tokens, seeded random numbers, and application
 * callbacks with the queue for work from other threads. The event test changes the subscriber list
 * while a raise is running. The random test draws many values to check ranges, then repeats seeds
 * and states to check that the same values return. The application test uses an engine fixture and
 * compares what an active and an inactive watcher saw.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {
// Joins a handler's name and the raised value, so "a" and 1 give "a1" in the call list.
std::string Tag(const char* name, int v) {
    std::string s(name);
    s += std::to_string(v);
    return s;
}
}  // namespace

TEST(Events, JoinTwiceRunsTwiceLeaveIsSafeAndJoinDuringRaiseWaitsForTheNextRaise) {
    Event<int> e;
    std::vector<std::string> calls;
    auto fn = [&](int v) { calls.push_back(Tag("a", v)); };
    EventToken t1 = e.Subscribe(fn);
    EventToken t2 = e.Subscribe(fn);
    EventToken late = 0;
    EventToken self = 0;
    // The handler needs its own token, which exists only once Subscribe has returned, so self is
    // declared before and captured by reference.
    self = e.Subscribe([&](int v) {
        calls.push_back(Tag("self", v));
        e.Unsubscribe(self);  // leaves during the raise
        if (!late) late = e.Subscribe([&](int w) { calls.push_back(Tag("late", w)); });
    });
    e.Invoke(1);
    // The late handler joined during this raise and is not called in it. The same function,
    // subscribed twice, runs twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a1", "self1"}));
    calls.clear();
    e.Unsubscribe(t1);
    e.Unsubscribe(t1);  // twice: harmless
    e.Invoke(2);
    // Removing t1 takes away one of the two equal subscriptions, self has left, and late now takes
    // part.
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));
    e.Unsubscribe(t2);
    e.Unsubscribe(late);
    EXPECT_TRUE(e.empty());
}

// Checks the bounds of each kind of draw first, then that a seed or a saved state brings the same
// values back.
TEST(RandomDraws, RangesFollowTheEngineRulesAndOneSeedFixesEveryStream) {
    RandomSeed::SetProgramSeed(99);
    std::set<int> ints;
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        ints.insert(Random::Range(0, 3));
        float f = Random::Range(2.f, 4.f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        EXPECT_GE(f, 2.f);
        EXPECT_LE(f, 4.f);
        float v = Random::value();
        EXPECT_GE(v, 0.f);
        EXPECT_LE(v, 1.f);
        // The small surplus over 1 allows for rounding in the length.
        EXPECT_LE(glm::length(Random::insideUnitCircle()), 1.0001f);
        EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0001f);
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));  // the maximum is excluded
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);

    // The reseed hook stays registered after this test: it must not point into its frame.
    static uint32_t streamSeed = 0;
    RandomSeed::RegisterReseed("test-stream", [](uint32_t s) { streamSeed = s; });
    // Setting the program seed calls the registered hook with a seed for that stream. Equal
    // program seeds must give equal stream seeds, and 8 must give another one than 7.
    RandomSeed::SetProgramSeed(7);
    uint32_t first = streamSeed;
    float a = Random::value();
    RandomSeed::SetProgramSeed(7);
    EXPECT_EQ(streamSeed, first);
    EXPECT_EQ(Random::value(), a);
    RandomSeed::SetProgramSeed(8);
    EXPECT_NE(streamSeed, first);

    Random::InitState(42);
    // The state is taken before the draw, so restoring it makes the next draw repeat x.
    auto st = Random::state();
    float x = Random::value();
    Random::set_state(st);
    EXPECT_EQ(Random::value(), x);
    float n = Mathf::PerlinNoise(1.3f, 7.7f);
    EXPECT_GE(n, 0.f);
    EXPECT_LE(n, 1.f);
    // The noise depends on its coordinates alone; no seed is set between the two calls.
    EXPECT_EQ(n, Mathf::PerlinNoise(1.3f, 7.7f));
    // Leaves the generators on a fixed seed and not wherever the draws above brought them.
    RandomSeed::SetProgramSeed(20261226);
}

namespace {
// Notes each application callback in order of arrival, with one word for each direction of pause
// and focus.
class AppWatcher : public MonoBehaviour {
public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};
class AppEvents : public testsupport::EngineTest {};
}  // namespace

TEST_F(AppEvents, PauseFocusQuitReachLiveBehavioursAndThePostQueueRunsOnTheNextFrame) {
    auto* w = GameObject::Create("W")->AddComponent<AppWatcher>();
    auto* off = GameObject::Create("Off")->AddComponent<AppWatcher>();
    off->gameObject()->SetActive(false);
    Player::SetApplicationPaused(true);
    Player::SetApplicationFocus(false);
    Player::Quit();
    // A second Quit must not deliver the callback again: the list below holds a single quit.
    Player::Quit();
    EXPECT_EQ(w->seen, (std::vector<std::string>{"pause", "blur", "quit"}));
    EXPECT_TRUE(off->seen.empty());
    EXPECT_FALSE(Application::isFocused());

    int ran = 0;
    // The join makes sure the work is queued before ran is read. It stays 0, since posting only
    // stores the function; the next Step runs it.
    std::thread([&] { Application::PostToMainThread([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    Player::Step();
    EXPECT_EQ(ran, 1);
}
