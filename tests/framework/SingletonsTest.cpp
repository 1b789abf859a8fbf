/*
 * Tests the managers that exist once per process: how their instance is found or made, what
 * happens after the application quits, and how they run routines and pass on engine events.
 * Instance() takes a component already placed in the world and makes a persistent object when
 * there is none. The tests drive the engine by hand: focus and pause reach listeners within the
 * call, while an orientation change waits for the next Player::Step(). Logged errors are read from
 * the errors list of the base fixture. The last test covers dispatching to callbacks that may be
 * empty and needs no fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/DontDestroyOnLoad.h"
#include "framework/PauseManager.h"
#include "framework/QSingleton.h"
#include "framework/RoutineManager.h"
#include "support/EngineTest.h"

namespace {

using QMX::ActionExtensionMethods;
using QMX::PauseManager;
using QMX::RoutineManager;

// The counter rises with every component that wakes, so a test can tell a newly made instance from
// one that was found. It is static and outlives the objects, which is why SetUp() sets it back to
// zero.
class CountingSingleton : public QMX::QSingleton<CountingSingleton> {
public:
    void Awake() override { ++awakes; }
    static inline int awakes = 0;
};

class SingletonsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CountingSingleton::awakes = 0;
    }
    void TearDown() override {
        // The orientation is global, and one of the tests ends in landscape.
        engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
        EngineTest::TearDown();
    }
};

TEST_F(SingletonsTest, InstanceIsCreatedOnceOnAPersistentObjectNamedAfterItsType) {
    CountingSingleton* first = CountingSingleton::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CountingSingleton::Instance(), first);
    EXPECT_EQ(CountingSingleton::awakes, 1);
    // Being in the persistent scene is what lets the object outlive scene loads.
    EXPECT_EQ(first->gameObject()->scene(), engine::SceneManager::PersistentScene());
    EXPECT_NE(first->GetComponent<QMX::DontDestroyOnLoad>(), nullptr);
    // The object name includes the namespace. The check uses a type from a named namespace, since
    // the counting class lives in an unnamed one.
    EXPECT_EQ(RoutineManager::Instance()->gameObject()->name(), "QMX::RoutineManager");
}

TEST_F(SingletonsTest, TwoPlacedInstancesLogAnErrorOnEveryAccessAndGiveTheFirst) {
    engine::GameObject* a = engine::GameObject::Create("a");
    auto* first = a->AddComponent<CountingSingleton>();
    engine::GameObject::Create("b")->AddComponent<CountingSingleton>();
    EXPECT_EQ(CountingSingleton::Instance(), first);
    EXPECT_EQ(CountingSingleton::Instance(), first);
    // Placing the second component logs nothing by itself: the two errors come from the two
    // Instance() calls.
    EXPECT_EQ(errors, (std::vector<std::string>(2, "More than 1 instance of singleton class!")));
    EXPECT_EQ(CountingSingleton::awakes, 2);  // nothing new was made
}

TEST_F(SingletonsTest, APlacedInstanceIsAdopted) {
    auto* placed = engine::GameObject::Create("placed")->AddComponent<CountingSingleton>();
    // The component sits on an ordinary object with a name of its own. Instance() finds it by
    // type, and a single match is no error.
    EXPECT_EQ(CountingSingleton::Instance(), placed);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SingletonsTest, AfterQuitNoInstanceIsMadeAndTheRunnerRefuses) {
    CountingSingleton* s = CountingSingleton::Instance();
    // Makes the runner before the quit, so the refusal below is due to quitting and not to a
    // runner that was never there.
    RoutineManager::Instance();
    engine::Player::Quit();
    EXPECT_TRUE(CountingSingleton::IsQuitting());
    // With the old instance gone, Instance() would normally make a new one. During shutdown it has
    // to answer null instead, or objects would appear while the world is being taken down.
    engine::World::DestroyImmediate(s->gameObject());
    EXPECT_EQ(CountingSingleton::Instance(), nullptr);
    EXPECT_EQ(engine::World::FindObjectsOfType<CountingSingleton>().size(), 0u);

    bool ran = false;
    auto routine = [&]() -> engine::Routine {
        ran = true;
        co_return;
    };
    // Calling routine() just builds the suspended coroutine, and StartRoutine() is what would
    // enter it. A refusal gives an empty handle and leaves the body unrun.
    EXPECT_EQ(RoutineManager::StartRoutine(routine()), engine::RoutineHandle{});
    EXPECT_FALSE(ran);
}

TEST_F(SingletonsTest, RoutineManagerRunsStopsAndStopsAllRoutines) {
    int ticks = 0;
    // The coroutine reaches its captures through the lambda object, so ticker has to outlive the
    // routines started from it. They never end by themselves and are stopped before the test
    // returns.
    auto ticker = [&]() -> engine::Routine {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    };
    engine::RoutineHandle one = RoutineManager::StartRoutine(ticker());
    engine::RoutineHandle two = RoutineManager::StartRoutine(ticker());
    EXPECT_TRUE(one.IsRunning());
    EXPECT_EQ(ticks, 2);  // each ran up to its first wait
    engine::Player::Step();
    EXPECT_EQ(ticks, 4);
    RoutineManager::StopRoutine(one);
    EXPECT_FALSE(one.IsRunning());
    engine::Player::Step();
    // One routine is left, so the frame adds one tick: 4 + 1 = 5.
    EXPECT_EQ(ticks, 5);
    RoutineManager::StopAllRoutines();
    EXPECT_FALSE(two.IsRunning());
    engine::Player::Step();
    EXPECT_EQ(ticks, 5);
}

TEST_F(SingletonsTest, PauseRelaysFocusOnlyOnChange) {
    std::vector<std::string> events;
    PauseManager* pm = PauseManager::Instance();
    pm->OnAppPause.Subscribe([&](bool p) { events.push_back(p ? "pause" : "resume"); });
    pm->OnApplicationFocusChange.Subscribe([&](bool f) { events.push_back(f ? "focus" : "unfocus"); });
    // The manager starts out unfocused and would relay this gain. Using it up and clearing the
    // list lets the rest of the test begin from a focused state.
    engine::Player::SetApplicationFocus(true);  // the focus gain at start
    events.clear();

    engine::Player::SetApplicationPaused(true);
    engine::Player::SetApplicationFocus(false);  // the platform's own focus loss: already relayed
    engine::Player::SetApplicationPaused(false);
    engine::Player::SetApplicationFocus(true);
    // Pausing relays a focus loss of its own and resuming a focus gain, each after the pause
    // event. The platform's matching focus calls then find the state unchanged and add nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "unfocus", "resume", "focus"}));

    events.clear();
    engine::Player::SetApplicationFocus(false);
    engine::Player::SetApplicationPaused(true);  // pause events come every time
    // In the other order the focus loss has been relayed already, so the pause adds its own event
    // and no second "unfocus".
    EXPECT_EQ(events, (std::vector<std::string>{"unfocus", "pause"}));
}

TEST_F(SingletonsTest, FirstFocusGainAfterStartIsRelayed) {
    std::vector<bool> focus;
    PauseManager::Instance()->OnApplicationFocusChange.Subscribe([&](bool f) { focus.push_back(f); });
    engine::Player::SetApplicationFocus(true);
    engine::Player::SetApplicationFocus(true);
    // The first call changes the state from unfocused to focused, and the second changes nothing.
    EXPECT_EQ(focus, (std::vector<bool>{true}));
}

TEST_F(SingletonsTest, OrientationChangeIsRaisedOnceOnTheNextFrame) {
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    std::vector<engine::ScreenOrientation> seen;
    PauseManager::Instance()->OnScreenOrientationChange.Subscribe([&](engine::ScreenOrientation o) { seen.push_back(o); });
    // A frame in the starting orientation shows that the manager's first look at the screen isn't
    // taken for a change.
    engine::Player::Step();
    EXPECT_TRUE(seen.empty());
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(seen.empty());
    engine::Player::Step();
    // The second frame is there to show that the change isn't raised again.
    engine::Player::Step();
    EXPECT_EQ(seen, (std::vector<engine::ScreenOrientation>{engine::ScreenOrientation::LandscapeLeft}));
    // The event carries the engine's numbers: landscape left is 3.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(static_cast<int>(seen.front()), 3);
    using O = engine::ScreenOrientation;
    // With 3 checked above, these are the remaining values, so reordering the enumeration fails
    // here.
    EXPECT_EQ((std::vector<int>{static_cast<int>(O::Unknown), static_cast<int>(O::Portrait),
                                static_cast<int>(O::PortraitUpsideDown), static_cast<int>(O::LandscapeRight),
                                static_cast<int>(O::AutoRotation)}),
              (std::vector<int>{0, 1, 2, 4, 5}));
}

TEST_F(SingletonsTest, ManagersSurviveSceneLoads) {
    engine::Resources::SetRoot(std::string(ARVELLE_SOURCE_DIR) + "/tests/framework/fixtures");
    engine::SceneManager::LoadScene("Empty");
    // The manager is made between two loads, so the second one replaces the scene that was active
    // at its creation.
    PauseManager* pm = PauseManager::Instance();
    engine::SceneManager::LoadScene("Empty");
    EXPECT_EQ(PauseManager::Instance(), pm);
    // An equal pointer alone wouldn't show that the object behind it is still alive.
    EXPECT_TRUE(IsAlive(pm));
    EXPECT_NE(engine::GameObject::Find("SceneObject"), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST(ActionExtensionMethodsTest, DispatchCallsWhatIsSetAndDefaultsWhatIsMissing) {
    std::function<void(int, const std::string&)> missingAction;
    // Calling an empty std::function throws std::bad_function_call. Dispatch() skips the call
    // instead and gives the zero value of the return type: 0, false or a null pointer.
    ActionExtensionMethods::Dispatch(missingAction, 1, std::string("x"));
    EXPECT_EQ(ActionExtensionMethods::Dispatch(std::function<int()>()), 0);
    EXPECT_EQ(ActionExtensionMethods::Dispatch(std::function<bool(int)>(), 3), false);
    EXPECT_EQ(ActionExtensionMethods::Dispatch(std::function<std::string*(int)>(), 3), nullptr);

    int got = 0;
    std::function<void(int)> action = [&](int v) { got = v; };
    ActionExtensionMethods::Dispatch(action, 4);
    EXPECT_EQ(got, 4);
    std::function<int(int, int, int)> sum = [](int a, int b, int c) { return a + b + c; };
    EXPECT_EQ(ActionExtensionMethods::Dispatch(sum, 1, 2, 3), 6);

    engine::Event<bool, int64_t> event;
    ActionExtensionMethods::Dispatch(event, true, int64_t{5});  // no listeners
    // The variable got still holds 4 from the action above, so a 9 has to come from this listener.
    event.Subscribe([&](bool, int64_t v) { got = static_cast<int>(v); });
    ActionExtensionMethods::Dispatch(event, true, int64_t{9});
    EXPECT_EQ(got, 9);
}

}  // namespace
