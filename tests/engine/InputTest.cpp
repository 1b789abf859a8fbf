/*
 * Checks how queued input becomes the per-frame state that game code reads. A test injects keys,
 * touches or a timed script, calls Player::Step, and then asks Input what that frame saw.
 * Injection alone changes nothing visible: events wait in a queue, and a press and its release are
 * spread over two frames so that both can be seen. The last test covers the screen's orientation
 * event instead.
 */
#include <vector>

#include "UITestSupport.h"
#include "engine/Log.h"
#include "engine/UITestDriver.h"

using namespace engine;
using uitest::UIFixture;

class InputTest : public UIFixture {};

namespace {
// Counts the frames in which Update saw the back key go down, and held.
class BackKeyWatcher : public MonoBehaviour {
public:
    int downFrames = 0, heldFrames = 0, upFrames = 0;
    void Update() override {
        downFrames += Input::GetKeyDown(KeyCode::Escape);
        heldFrames += Input::GetKey(KeyCode::Escape);
        upFrames += Input::GetKeyUp(KeyCode::Escape);
    }
};
}  // namespace

TEST_F(InputTest, InjectedKeyPressIsDownForExactlyOneFrame) {
    auto* w = GameObject::Create("Watcher")->AddComponent<BackKeyWatcher>();
    Player::Step();  // Start
    Input::InjectKeyPress(KeyCode::Escape);
    Player::RunFrames(5);
    EXPECT_EQ(w->downFrames, 1);
    // The key is down and held in the same frame, and its release shows in a later one. So five
    // frames give exactly one of each.
    EXPECT_EQ(w->heldFrames, 1);
    EXPECT_EQ(w->upFrames, 1);

    // Held across frames until released.
    Input::InjectKeyDown(KeyCode::RightShift);
    // The first frame after injection reports the key as going down; the later ones report it only
    // as held.
    Player::Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightShift));
    Player::RunFrames(3);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::RightShift));
    EXPECT_TRUE(Input::anyKey());
    Input::InjectKeyUp(KeyCode::RightShift);
    Player::Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightShift));

    // A bad key code is reported and ignored.
    int errors = 0;
    auto tok = Debug::logMessageReceived().Subscribe([&](const std::string&, const std::string&, LogType t) {
        errors += t == LogType::Error;
    });
    // The raw event goes straight into the queue, so the code 9999 is examined only when Step
    // processes it.
    Input::Queue({InputEvent::Kind::KeyDown, 9999, {}});
    Player::Step();
    Debug::logMessageReceived().Unsubscribe(tok);
    EXPECT_EQ(errors, 1);
}

// Follows one finger through a frame each of press, rest, move and release, while mouse button 0
// mirrors it.
TEST_F(InputTest, TouchPhasesAndTheMirroredMouse) {
    std::vector<TouchPhase> phases;
    Input::InjectPointerDown({100, 200});
    Player::Step();
    ASSERT_EQ(Input::touchCount(), 1);
    phases.push_back(Input::GetTouch(0).phase);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::mouseFromTouch());
    Player::Step();
    phases.push_back(Input::GetTouch(0).phase);
    Input::InjectPointerMove({130, 240});
    Player::Step();
    phases.push_back(Input::GetTouch(0).phase);
    // The movement since the last frame: 130 - 100 = 30.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 30);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 240);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::InjectPointerUp({130, 240});
    Player::Step();
    // An ended touch stays readable for one frame and is gone after the next Step.
    phases.push_back(Input::GetTouch(0).phase);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Player::Step();
    EXPECT_EQ(Input::touchCount(), 0);
    const std::vector<TouchPhase> want = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved, TouchPhase::Ended};
    EXPECT_EQ(phases, want);
}

TEST_F(InputTest, PressAndReleaseQueuedTogetherSpanTwoFrames) {
    Input::InjectPointerDown({10, 10});
    Input::InjectPointerUp({10, 10});
    Player::Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The release was queued with the press but is held back, or this frame would see a press and
    // a release at once.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Player::Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::pendingEvents(), 0u);
}

TEST_F(InputTest, MultiTouchSwitchTracksOnlyTheFirstFinger) {
    // While the switch is off, a second finger is dropped as long as the first is down.
    Input::SetMultiTouchEnabled(false);
    Input::InjectTouch(0, TouchPhase::Began, {10, 10});
    Input::InjectTouch(1, TouchPhase::Began, {500, 500});
    Player::Step();
    EXPECT_EQ(Input::touchCount(), 1);
    Input::SetMultiTouchEnabled(true);
    // The earlier touch of finger 1 was discarded and not stored, so it has to begin again.
    Input::InjectTouch(1, TouchPhase::Began, {500, 500});
    Player::Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(7).fingerId, 0);  // out of range: a default touch (and an error)
}

TEST_F(InputTest, ScriptedEventsArriveAtTheirTimes) {
    Input::PlayScript({
        {0.5, InputEvent::Key(KeyCode::Tab, true)},
        {0.0, InputEvent::Key(KeyCode::A, true)},
        {0.52, InputEvent::Key(KeyCode::Tab, false)},
    });
    Player::Step();  // 1/60 s
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::Tab));
    int tabDownFrame = -1, tabUpFrame = -1;
    // Counting starts at 2 because one step has already run, so f is the number of frames since
    // the script began.
    for (int f = 2; f <= 40; ++f) {
        Player::Step();
        if (Input::GetKeyDown(KeyCode::Tab)) tabDownFrame = f;
        if (Input::GetKeyUp(KeyCode::Tab)) tabUpFrame = f;
    }
    EXPECT_EQ(tabDownFrame, 30);  // the first frame at or after 0.5 s
    // Frame 31 is at 0.5167 s, still before 0.52; frame 32 at 0.5333 s is the first one past it.
    EXPECT_EQ(tabUpFrame, 32);
}

TEST_F(InputTest, OrientationChangeIsRaisedOnce) {
    int raised = 0;
    auto tok = Screen::orientationChanged().Subscribe([&](ScreenOrientation) { ++raised; });
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // Repeating the current orientation raises nothing. The count of 1 also needs the screen to
    // start in another orientation.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::orientationChanged().Unsubscribe(tok);
    EXPECT_EQ(raised, 1);
}
