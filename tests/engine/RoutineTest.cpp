/*
 * Drives coroutines frame by frame and checks in which frame, and in which part of it, each one
 * resumes. Most tests start routines on a Runner component, advance with Player::Step or
 * RunFrames, and compare the Runner's log with the expected order. Expected frame numbers rest on
 * a step of 1/60 s. The routines write through raw pointers that they keep while suspended, so
 * whatever they point to has to live until their last resume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

#include "engine/Player.h"
#include "engine/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {
class Runner : public MonoBehaviour {
public:
    std::vector<std::string> log;
    // Tags each entry with the current frame number, so one string comparison checks both order
    // and timing. The count is 0 until the first Step.
    void Mark(const std::string& what) {
        log.push_back(what + "@" + std::to_string(Time::frameCount()));
    }
};

class Routines : public testsupport::EngineTest {
protected:
    Runner* Make() { return GameObject::Create("R")->AddComponent<Runner>(); }
};

// Logs n + 1 entries: Frames(r, 2) started in frame 0 gives start@0, frame@1, frame@2.
Routine Frames(Runner* r, int n) {
    r->Mark("start");
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
        r->Mark("frame");
    }
}

Routine Seconds(Runner* r, float s) {
    co_await WaitForSeconds(s);
    r->Mark("game");
}

Routine RealSeconds(Runner* r, float s) {
    co_await WaitForSecondsRealtime(s);
    r->Mark("real");
}
}  // namespace

TEST_F(Routines, StartRunsToFirstWaitAndNextFrameResumesOnTheFollowingFrame) {
    Runner* r = Make();
    RoutineHandle h = r->StartRoutine(Frames(r, 2));
    // The body runs inside StartRoutine up to its first co_await, so the entry is there before any
    // Step.
    EXPECT_EQ(r->log, (std::vector<std::string>{"start@0"}));
    EXPECT_TRUE(h.IsRunning());
    Player::Step();
    Player::Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"start@0", "frame@1", "frame@2"}));
    // The loop ends in the same resume that logs frame@2, so no third Step is needed to finish.
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, GameTimeWaitsStopAtTimeScaleZeroButRealTimeWaitsGoOn) {
    Runner* r = Make();
    Time::SetTimeScale(0.f);
    r->StartRoutine(Seconds(r, 0.5f));
    r->StartRoutine(RealSeconds(r, 0.5f));
    // Half a real second is 30 frames, hence real@30, while game time stands still and the other
    // wait makes no progress.
    Player::RunFrames(60);  // one real second
    EXPECT_EQ(r->log, (std::vector<std::string>{"real@30"}));
    Time::SetTimeScale(1.f);
    // 29 frames add about 0.483 s of game time, just short of 0.5, so the log still holds only the
    // real-time entry.
    Player::RunFrames(29);
    EXPECT_EQ(r->log.size(), 1u);
    Player::Step();  // frame 90: game time reaches 0.5 s
    EXPECT_EQ(r->log.back(), "game@90");
}

TEST_F(Routines, SecondsWaitResumesOnTheFirstFrameThatReachesTheTarget) {
    Runner* r = Make();
    // At scale 2 each frame adds 1/30 s of game time, so a wait of 1 s takes 30 frames instead of
    // 60.
    Time::SetTimeScale(2.f);
    r->StartRoutine(Seconds(r, 1.f));
    Player::RunFrames(29);  // 0.967 s of game time
    EXPECT_TRUE(r->log.empty());
    Player::Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"game@30"}));
}

TEST_F(Routines, ConditionsFixedStepsEndOfFrameAndNestedRoutines) {
    Runner* r = Make();
    bool go = false;
    // The lambda takes its data as parameters, which are copied into the coroutine's frame.
    // Captures would live in the temporary closure, which is gone after this statement while the
    // routine still waits.
    r->StartRoutine([](Runner* r, bool* go) -> Routine {
        co_await WaitUntil([go] { return *go; });
        r->Mark("until");
        co_await WaitWhile([go] { return *go; });
        r->Mark("while");
    }(r, &go));
    Player::RunFrames(3);
    EXPECT_TRUE(r->log.empty());
    // The flag is still true when WaitWhile begins in frame 4, so the routine suspends again and
    // needs the change below to go on in frame 5.
    go = true;
    Player::Step();
    go = false;
    Player::Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"until@4", "while@5"}));

    r->log.clear();
    r->StartRoutine([](Runner* r) -> Routine {
        co_await WaitForFixedUpdate{};
        r->Mark(Time::inFixedTimeStep() ? "fixed" : "not-fixed");
        co_await WaitForEndOfFrame{};
        r->Mark("end");
        co_await Frames(r, 1);  // nested: waits for it to finish
        r->Mark("after-nested");
    }(r));
    // One Step covers three stages: the fixed update, the end of the frame, and the nested
    // routine, which starts at once when awaited and logs start@6.
    Player::Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"fixed@6", "end@6", "start@6"}));
    Player::Step();
    // The nested routine ends in frame 7 and its parent continues in that same frame, without an
    // extra wait.
    EXPECT_EQ(r->log.back(), "after-nested@7");
}

TEST_F(Routines, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
    Runner* r = Make();
    RoutineHandle a = r->StartRoutine(Frames(r, 100));
    r->set_enabled(false);
    Player::Step();
    EXPECT_TRUE(a.IsRunning());
    EXPECT_EQ(r->log.back(), "frame@1");
    // Deactivating the object ends the routine immediately, before the next Step; disabling only
    // the component above did not.
    r->gameObject()->SetActive(false);
    EXPECT_FALSE(a.IsRunning());
    Player::Step();
    EXPECT_EQ(r->log.back(), "frame@1");
    // Not started on an inactive object.
    EXPECT_FALSE(r->StartRoutine(Frames(r, 1)).IsRunning());

    r->gameObject()->SetActive(true);
    RoutineHandle b = r->StartRoutine(Frames(r, 100));
    World::Destroy(r->gameObject());
    Player::Step();
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0u);
}

TEST_F(Routines, StopOneStopAllAndStoppingItselfIsSafe) {
    Runner* r = Make();
    RoutineHandle a = r->StartRoutine(Frames(r, 10));
    RoutineHandle b = r->StartRoutine(Frames(r, 10));
    r->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    r->StopAllRoutines();
    EXPECT_FALSE(b.IsRunning());
    r->StartRoutine([](Runner* r) -> Routine {
        co_await NextFrame{};
        // The current resume still runs on to the next co_await, and the routine is never resumed
        // from there. If it were, the entry would read never@2.
        r->StopAllRoutines();  // stops the routine that is running now
        co_await NextFrame{};
        r->Mark("never");
    }(r));
    Player::RunFrames(3);
    EXPECT_TRUE(std::find(r->log.begin(), r->log.end(), "never@2") == r->log.end());
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0u);
}

TEST_F(Routines, HostRoutinesSurviveSceneLoadsAndFixedStepsFollowGameTime) {
    int fixedSteps = 0;
    RoutineHost::Start([](int* n) -> Routine {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++*n;
        }
    }(&fixedSteps));
    Player::RunFrames(60);  // 1 s: 50 fixed steps of 0.02 s
    EXPECT_EQ(fixedSteps, 50);
    Time::SetTimeScale(0.f);
    Player::RunFrames(60);
    EXPECT_EQ(fixedSteps, 50);
}

namespace {
// Fills a local block of Size bytes with its owner's mark, waits, and checks the block is intact.
template <size_t Size>
Routine Holds(int mark, int frames, int* intact) {
    // The block is used after a co_await, so it lives in the coroutine's frame and Size controls
    // how large that frame is.
    std::array<unsigned char, Size> block;
    block.fill(static_cast<unsigned char>(mark));
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    *intact += std::all_of(block.begin(), block.end(), [&](unsigned char b) { return b == static_cast<unsigned char>(mark); });
}
}  // namespace

TEST_F(Routines, FramesOfEverySizeKeepTheirLocalsWhileOtherRoutinesEndAndStart) {
    Runner* r = Make();
    int intact = 0, started = 0;
    // Waves of routines of mixed sizes (small, mid-sized, and larger than any kept frame) with
    // staggered lengths: each wave takes frames the earlier ones gave back, while others still wait.
    for (int wave = 0; wave < 6; ++wave) {
        for (int i = 0; i < 5; ++i) {
            // Marks run from 1 to 30 and differ between waves and values of i, so a frame
            // overwritten by a routine with another mark fails the check.
            const int mark = wave * 5 + i + 1;
            r->StartRoutine(Holds<8>(mark, 1 + i, &intact));
            r->StartRoutine(Holds<200>(mark, 2 + i, &intact));
            // Adding wave shifts which i waits longest, so frames of this size come back in a
            // different order from wave to wave.
            r->StartRoutine(Holds<900>(mark, 1 + (i + wave) % 3, &intact));
            r->StartRoutine(Holds<3000>(mark, 1 + i % 2, &intact));
            started += 4;
        }
        Player::RunFrames(2);
    }
    // The longest wait is 6 frames (2 + i with i = 4). The last wave has already had 2, so 8 more
    // let everything finish: 6 * 5 * 4 = 120 routines.
    Player::RunFrames(8);
    EXPECT_EQ(intact, started);
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0u);
}

TEST_F(Routines, ARoutineMadeOnAnotherThreadRunsAndEndsOnTheMainThread) {
    Runner* r = Make();
    int intact = 0;
    std::vector<Routine> made;
    std::thread worker([&] {
        // Calling the coroutine here creates its frame on the worker; the body starts later, in
        // StartRoutine on the main thread.
        for (int i = 0; i < 4; ++i) made.push_back(Holds<300>(i + 1, 1, &intact));
        Routine unused = Holds<300>(9, 1, &intact);  // ends on the worker without running
    });
    // Nothing locks the vector, so the join must come before the main thread reads it.
    worker.join();
    for (Routine& routine : made) r->StartRoutine(std::move(routine));
    Player::RunFrames(2);
    // The unused fifth routine is destroyed with its body not run, so it adds nothing to the
    // count.
    EXPECT_EQ(intact, 4);
}
