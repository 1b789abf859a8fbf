/*
 * Checks how an Animation component plays its clips: when clip events fire, how time and weight
 * advance, what happens at the end under several wrap modes, and how clips are added, removed and
 * loaded from resource files. The fixture puts an Animation and a ClipEventProbe on one object, a
 * test hands over clips it owns, and Player::RunFrames or Player::Step moves time on. Events reach
 * the probe by function name, and the test compares what the probe recorded with the number of
 * frames run. The two file tests use no fixture and reset the engine themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Receives clip events by name.
class ClipEventProbe : public MonoBehaviour {
    ENGINE_TYPE(ClipEventProbe, MonoBehaviour)
public:
    int hits = 0;
    std::vector<int> ints;
    std::vector<std::string> texts;
    std::vector<float> clipTimes;
    // Set by the fixture. While it is null, Hit only counts.
    Animation* watch = nullptr;
    bool stopOnHit = false;
    // The time is read inside the handler, so clipTimes shows where the clip stood when the event
    // was delivered. It is kept only when the watched component has a state named Swing; with the
    // Appear clip just the counter moves.
    void Hit() {
        ++hits;
        if (AnimationState* s = watch ? watch->GetState("Swing") : nullptr) clipTimes.push_back(s->time());
        if (stopOnHit && watch) watch->Stop();
    }
    void HitInt(int v) { ints.push_back(v); }
    void HitText(std::string s) { texts.push_back(std::move(s)); }
    // An event carries only a function name, and these strings are the names the tests put into
    // their events. A handler renamed here must be renamed in the events as well.
    static void Reflect(TypeBuilder<ClipEventProbe>& t) {
        t.op("Hit", &ClipEventProbe::Hit).op("HitInt", &ClipEventProbe::HitInt).op("HitText", &ClipEventProbe::HitText);
    }
};
ENGINE_REGISTER(ClipEventProbe);

// Owns a clip for the length of a scope. AddClip is given the raw pointer from get(), and GetClip
// hands that same pointer back, so the holder must stay in scope while frames run on its clip.
struct OwnedClip {
    std::unique_ptr<AnimationClip> clip = std::make_unique<AnimationClip>();
    OwnedClip(const std::string& name, float length, WrapMode mode) {
        clip->set_name(name);
        clip->set_length(length);
        clip->set_wrapMode(mode);
    }
    AnimationClip* operator->() { return clip.get(); }
    AnimationClip* get() { return clip.get(); }
};

AnimationEvent Event(float time, const std::string& fn) {
    AnimationEvent e;
    e.time = time;
    e.functionName = fn;
    return e;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets before the object is built, so that nothing left by an earlier test, such as a
        // changed time scale, carries over.
        EngineReset::ResetAll();
        object = GameObject::Create("Hero");
        anim = object->AddComponent<Animation>();
        probe = object->AddComponent<ClipEventProbe>();
        probe->watch = anim;
    }
    void TearDown() override { EngineReset::ResetAll(); }
    GameObject* object = nullptr;
    Animation* anim = nullptr;
    ClipEventProbe* probe = nullptr;
};

// 60 frames per second: k frames after Play the clip has run k/60 s at speed 1.
TEST_F(AnimationTest, EventFiresOnceAtItsTime) {
    OwnedClip swing("Swing", 1.f, WrapMode::Once);
    // The event time lies between two frames: frame 30 ends at 0.5 s and frame 31 at 0.5167 s, so
    // rounding cannot move it to another frame.
    swing->AddEvent(Event(0.51f, "Hit"));
    anim->AddClip(swing.get());
    ASSERT_TRUE(anim->Play("Swing"));
    Player::RunFrames(30);  // 0.5 s
    EXPECT_EQ(probe->hits, 0);
    Player::RunFrames(1);
    EXPECT_EQ(probe->hits, 1);
    ASSERT_EQ(probe->clipTimes.size(), 1u);
    // State time has already advanced when the handler runs, so it reads the frame's time 31/60 =
    // 0.5167 and not the event's own 0.51.
    EXPECT_NEAR(probe->clipTimes[0], 31.f / 60.f, 1e-4);
    // 91 frames in all go past the 1 s length, which shows that ending the clip does not fire the
    // event again.
    Player::RunFrames(60);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, EventsFireOncePerPassAtSpeedTwo) {
    OwnedClip swing("Swing", 1.f, WrapMode::Loop);
    swing->AddEvent(Event(0.51f, "Hit"));
    anim->AddClip(swing.get());
    anim->Play("Swing");
    // The speed belongs to the state and not to the clip, so it can be changed only once AddClip
    // has made the state.
    anim->GetState("Swing")->set_speed(2.f);
    Player::RunFrames(15);  // clip time 0.5
    EXPECT_EQ(probe->hits, 0);
    // Each frame now moves the clip by 2/60 s: frame 16 reaches 0.533 and passes 0.51.
    Player::RunFrames(1);
    EXPECT_EQ(probe->hits, 1);
    Player::RunFrames(44);  // one second of game time: clip time 2.0, two passes
    // The second pass meets the event at clip time 1.51, in frame 46 (1.533). The third would need
    // 2.51, and the run ends at 2.0.
    EXPECT_EQ(probe->hits, 2);
    EXPECT_TRUE(anim->IsPlaying("Swing"));
    EXPECT_NEAR(anim->GetState("Swing")->normalizedTime(), 2.f, 1e-3);
}

TEST_F(AnimationTest, EventArgumentsReachTheHandlerAndEventsCanBeAddedWhilePlaying) {
    OwnedClip swing("Swing", 1.f, WrapMode::Once);
    AnimationEvent withInt = Event(0.1f, "HitInt");
    // HitInt takes an int and receives this field, while HitText takes a string and receives
    // stringParameter.
    withInt.intParameter = 7;
    swing->AddEvent(withInt);
    anim->AddClip(swing.get());
    anim->Play("Swing");
    Player::RunFrames(10);
    AnimationEvent late = Event(0.5f, "HitText");
    late.stringParameter = "late";
    // The clip stands at 10/60 = 0.167 s here, so the new event is still ahead. It is added to the
    // clip after AddClip, so playback has to see events that arrive later. The run ends at 50/60 =
    // 0.833 s, past 0.5.
    swing->AddEvent(late);
    Player::RunFrames(40);
    EXPECT_EQ(probe->ints, std::vector<int>{7});
    EXPECT_EQ(probe->texts, std::vector<std::string>{"late"});
}

TEST_F(AnimationTest, EventWithoutReceiverLogsAndAHandlerThatStopsTheClipEndsItsEvents) {
    OwnedClip swing("Swing", 1.f, WrapMode::Once);
    swing->AddEvent(Event(0.2f, "Missing"));
    swing->AddEvent(Event(0.3f, "Hit"));
    swing->AddEvent(Event(0.3f, "Hit"));
    anim->AddClip(swing.get());
    std::vector<std::string> errors;
    // The handler refers to the local vector, so it is unsubscribed before the test ends.
    auto token = Debug::logMessageReceived().Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    // The first Hit at 0.3 stops the clip from inside event delivery, while a second event with
    // the same time is still due.
    probe->stopOnHit = true;
    anim->Play("Swing");
    Player::RunFrames(60);
    Debug::logMessageReceived().Unsubscribe(token);
    // A missing receiver costs one error that names the function, and the clip plays on to the
    // events at 0.3.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Missing"), std::string::npos);
    EXPECT_EQ(probe->hits, 1);  // the second event at 0.3 belongs to the stopped run
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, PausedClipAdvancesOnlyByHandSteppingOnUnscaledTime) {
    OwnedClip appear("Appear", 0.5f, WrapMode::Once);
    appear->AddEvent(Event(0.3f, "Hit"));
    anim->AddClip(appear.get());
    // Scaled time stops, but unscaledDeltaTime still reports the frame's length, and the loop
    // below depends on that.
    Time::SetTimeScale(0.f);

    anim->Play("Appear");
    Player::RunFrames(30);
    EXPECT_FLOAT_EQ(anim->GetState("Appear")->time(), 0.f);  // game time stands still
    anim->Stop();

    // The popup's sampling loop: default wrap, weight 1, enabled, time from 0 by unscaled frame time.
    AnimationState* s = anim->GetState("Appear");
    s->set_wrapMode(WrapMode::Default);
    s->set_weight(1.f);
    // Enabling the state stands in for Play here: isPlaying is expected to be true in the loop
    // although Play is not called again after Stop.
    s->set_enabled(true);
    s->set_time(0.f);
    float elapsed = 0;
    int frames = 0;
    while (elapsed <= s->length()) {
        // Time is moved before the step, so Step finds the new time and delivers the events it
        // passed. With the time scale at 0, Step itself adds nothing.
        s->set_time(s->time() + Time::unscaledDeltaTime());
        elapsed += Time::unscaledDeltaTime();
        Player::Step();
        ++frames;
        // Both limits sit between frames. Frame 17 is at 0.283 s and frame 18 at 0.3 s, where the
        // event is due; frame 29 is at 0.483 s and frame 30 at the 0.5 s end. Frames close to
        // either edge are left unchecked because the summed floats may fall on either side.
        if (elapsed < 0.29f) {
            EXPECT_EQ(probe->hits, 0);
        }
        if (elapsed < 0.49f) {
            EXPECT_TRUE(anim->isPlaying());
        }
    }
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FALSE(anim->isPlaying());
    // Rounding in the sum decides whether the loop takes 30 or 31 passes, so only the lower bound
    // is checked.
    EXPECT_GE(frames, 30);
}

TEST_F(AnimationTest, CrossFadeBlendsOverItsTimeThenStopsTheOldClip) {
    OwnedClip idle("Idle", 1.f, WrapMode::Loop), walk("Walk", 1.f, WrapMode::Loop);
    anim->AddClip(idle.get());
    anim->AddClip(walk.get());
    anim->Play("Idle");
    Player::RunFrames(5);
    ASSERT_TRUE(anim->CrossFade("Walk", 0.25f));
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    Player::RunFrames(6);  // 0.1 s
    // Weights move linearly over the fade: 0.1 / 0.25 = 0.4 for the new clip, and the old one
    // keeps the remaining 0.6.
    EXPECT_NEAR(anim->GetState("Walk")->weight(), 0.4f, 1e-3);
    EXPECT_NEAR(anim->GetState("Idle")->weight(), 0.6f, 1e-3);
    Player::RunFrames(10);  // past 0.25 s
    // 16 frames are 0.267 s, so the fade is over: the old clip is stopped and also rewound to 0.
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(anim->GetState("Walk")->weight(), 1.f);
    EXPECT_FLOAT_EQ(anim->GetState("Idle")->time(), 0.f);
    // Cross-fading to the clip already playing does not restart it.
    const float t = anim->GetState("Walk")->time();
    anim->CrossFade("Walk", 0.25f);
    EXPECT_FLOAT_EQ(anim->GetState("Walk")->time(), t);
}

// Runs a 1 s clip for 90 frames, or 1.5 s, under each listed mode, then checks whether it still
// plays and what time it reports.
TEST_F(AnimationTest, WrapModesAtTheEndOfTheClip) {
    struct Case {
        WrapMode mode;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {WrapMode::Once, false, 0.f},          // stops and rewinds
        {WrapMode::Clamp, false, 0.f},         // same as Once
        {WrapMode::Loop, true, 1.5f},          // keeps counting past the length
        {WrapMode::ClampForever, true, 1.5f},  // holds the last frame, still playing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WrapModeName(c.mode));
        OwnedClip clip("Clip", 1.f, c.mode);
        anim->AddClip(clip.get(), "Clip");
        anim->Play("Clip");
        Player::RunFrames(90);
        EXPECT_EQ(anim->IsPlaying("Clip"), c.playing);
        EXPECT_NEAR(anim->GetState("Clip")->time(), c.time, 1e-3);
        // The next pass adds its own clip under the same name, and this pass's clip is destroyed
        // at the closing brace, so it is taken out first.
        anim->RemoveClip("Clip");
    }
}

TEST_F(AnimationTest, PlayDoesNotRewindARunningClipButReplaysAFinishedOne) {
    OwnedClip swing("Swing", 0.5f, WrapMode::Once);
    anim->AddClip(swing.get());
    anim->Play("Swing");
    Player::RunFrames(12);
    anim->Play("Swing");
    // 12 frames are 0.2 s. Had the second Play rewound the clip, the time would be 0.
    EXPECT_NEAR(anim->GetState("Swing")->time(), 0.2f, 1e-4);
    // 42 frames are 0.7 s, past the 0.5 s length, so the next Play starts a finished clip and must
    // return true.
    Player::RunFrames(30);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play("Swing"));
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("Nothing"));
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndClipsAreFoundByName) {
    OwnedClip idle("Idle", 1.f, WrapMode::Loop);
    GameObject* prop = GameObject::Create("Prop");
    // The object is inactive while it is set up, so the clip is already assigned when activation
    // starts the automatic play.
    prop->SetActive(false);
    auto* a = prop->AddComponent<Animation>();
    a->set_clip(idle.get());
    prop->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("Idle"));
    EXPECT_EQ(a->GetClip("Idle"), idle.get());
    // set_clip also enters the clip in the component's list; AddClip was not called.
    EXPECT_EQ(a->GetClipCount(), 1);
    a->RemoveClip("Idle");
    EXPECT_EQ(a->GetClip("Idle"), nullptr);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, StatesListEveryClipInOrderAsClipsAreAddedRenamedAndRemoved) {
    OwnedClip walk("Walk", 1.f, WrapMode::Loop), run("Run", 1.f, WrapMode::Loop), jump("Jump", 0.5f, WrapMode::Once);
    anim->AddClip(walk.get());
    anim->AddClip(run.get());
    // A state may carry another name than its clip, which is why the helper below prints both, as
    // in Hop:Jump.
    anim->AddClip(jump.get(), "Hop");
    auto names = [&] {
        std::vector<std::string> out;
        for (AnimationState* s : anim->states()) out.push_back(s->name() + ":" + s->clip()->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Walk:Walk", "Run:Run", "Hop:Jump"}));
    anim->AddClip(jump.get(), "Run");  // the state keeps its place and takes the new clip
    EXPECT_EQ(names(), (std::vector<std::string>{"Walk:Walk", "Run:Jump", "Hop:Jump"}));
    // Removal by clip pointer takes out each state that uses the clip, here both Run and Hop.
    anim->RemoveClip(jump.get());
    EXPECT_EQ(names(), (std::vector<std::string>{"Walk:Walk"}));
    anim->Play("Walk");
    for (AnimationState* s : anim->states()) s->set_speed(2.f);
    Player::RunFrames(30);
    EXPECT_NEAR(anim->GetState("Walk")->time(), 1.f, 1e-4f);  // 0.5 s at double speed
}

TEST(AnimationClipFile, LoadsFromResources) {
    EngineReset::ResetAll();
    // The expected values below mirror this resource, so a change to its length, wrap mode or
    // event has to be made here too.
    auto* clip = Resources::Load<AnimationClip>("Animations/Hero_Attack");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Hero_Attack");
    EXPECT_FLOAT_EQ(clip->length(), 0.8f);
    EXPECT_EQ(clip->wrapMode(), WrapMode::Loop);
    ASSERT_EQ(clip->events().size(), 1u);
    EXPECT_EQ(clip->events()[0].functionName, "Attack");
    EXPECT_FLOAT_EQ(clip->events()[0].time, 0.4f);
    EngineReset::ResetAll();
}

// Writes faulty clip files to a temporary folder, points Resources at it and expects a null result
// plus an error that names the file and the faulty field.
TEST(AnimationClipFile, BrokenClipsAreRefusedWithTheFileAndField) {
    EngineReset::ResetAll();
    // The root is global, so it is saved here and put back at the end for the tests that follow.
    const std::string savedRoot = Resources::Root();
    const auto dir = std::filesystem::temp_directory_path() / "arvelle_clip_test";
    std::filesystem::create_directories(dir / "Animations");
    // Here fields is the JSON placed inside the common wrapper, and field is the path the error
    // must contain. For NoFunction the event has a time but no function name, so the path is
    // events[0].
    struct Case {
        const char* file;
        const char* fields;
        const char* field;
    };
    const Case cases[] = {
        {"NegativeLength", R"({"length": -1})", "length"},
        {"BadWrap", R"({"length": 1, "wrapMode": "Bounce"})", "wrapMode"},
        {"NoFunction", R"({"length": 1, "events": [{"time": 0.5}]})", "events[0]"},
        {"NegativeEventTime", R"({"length": 1, "events": [{"time": -0.5, "functionName": "X"}]})", "events[0].time"},
    };
    Resources::SetRoot(dir.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(dir / "Animations" / (std::string(c.file) + ".json"))
            << R"({"type": "AnimationClip", "fields": )" << c.fields << "}";
        std::vector<std::string> errors;
        auto token = Debug::logMessageReceived().Subscribe([&](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
        });
        EXPECT_EQ(Resources::Load<AnimationClip>(std::string("Animations/") + c.file), nullptr);
        Debug::logMessageReceived().Unsubscribe(token);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
        // The search is case sensitive, so the file name NegativeLength cannot pass for the field
        // length.
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
    Resources::SetRoot(savedRoot);
    std::filesystem::remove_all(dir);
    EngineReset::ResetAll();
}

}  // namespace
