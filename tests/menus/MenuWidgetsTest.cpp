// The menu's counters and status widgets, and the generic button and tween components.
#include "MainMenuFixture.h"

#include <algorithm>
#include <set>

#include "economy/DailyLoginRewardManager.h"
#include "engine/Animation.h"
#include "engine/Time.h"
#include "framework/backend/PFPlayerInventory.h"
#include "menus/GenericButtons.h"
#include "menus/TransformSequence.h"
#include "menus/ScrollRectNested.h"
#include "menus/UI_DailyRewardDisplay.h"
#include "menus/UI_MainMenu_Pages_CullObjects.h"
#include "menus/UI_ResourceDisplay.h"
#include "menus/Popup_EnergyRefill.h"
#include "ui/PopupManager.h"

namespace {

using namespace engine;
using menutest::MainMenuFixture;

Text* TextAt(const std::string& path) {
    GameObject* g = UITestDriver::FindElement(path);
    return g ? g->GetComponent<Text>() : nullptr;
}

// ---------------------------------------------------------------- counters

class CounterTest : public MainMenuFixture {
protected:
    // The coins are set before the menu exists, so the counter opens on 100 and the tests measure
    // only later changes.
    void BeforeMenu() override { PlayerInventory::SetItemCount(Items::Generic()->Coin.get(), 100); }
};

// Going from 100 to 200 in 0.5 s takes about 30 frames, a little over 3 coins a frame, so nearly
// each frame shows a new number. Asking for 20 distinct values leaves room for rounding and still
// rules out a jump.
TEST_F(CounterTest, ACoinCountCountsUpForHalfASecondAndEndsExactly) {
    Text* count = TextAt("CoinDisplay/Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), "100");
    PlayerInventory::SetItemCount(Items::Generic()->Coin.get(), 200);
    PlayerInventory::InventoryUpdated.Invoke();
    std::set<std::string> shown;
    int frames = 0;
    // The cap of 120 frames, or 2 s, turns a counter that never arrives into a failed expectation
    // instead of an endless loop.
    while (count->text() != "200" && frames < 120) {
        Player::Step();
        ++frames;
        shown.insert(count->text());
    }
    EXPECT_EQ(count->text(), "200");
    EXPECT_NEAR(frames, 30, 2) << "0.5 s at 60 frames a second";
    shown.erase("200");
    EXPECT_GE(shown.size(), 20u) << "intermediate values";
    for (const std::string& v : shown) {
        // 100 is allowed because the first frames may still show the starting value; 200 was
        // erased above, so anything at or beyond it is an overshoot.
        EXPECT_GE(std::stoi(v), 100);
        EXPECT_LT(std::stoi(v), 200);
    }
    Player::RunFrames(10);
    EXPECT_EQ(count->text(), "200");
}

TEST_F(CounterTest, AChangeDuringTheCountIsFollowed) {
    Text* count = TextAt("CoinDisplay/Count");
    PlayerInventory::SetItemCount(Items::Generic()->Coin.get(), 200);
    PlayerInventory::InventoryUpdated.Invoke();
    // Ten frames are about 0.17 s, so the second change arrives a third of the way through the
    // first count.
    Player::RunFrames(10);
    PlayerInventory::SetItemCount(Items::Generic()->Coin.get(), 400);
    PlayerInventory::InventoryUpdated.Invoke();
    // 40 frames are about 0.67 s, enough for a full 0.5 s count that starts at the second change.
    Player::RunFrames(40);
    EXPECT_EQ(count->text(), "400");
    auto* display = UITestDriver::FindElement("CoinDisplay")->GetComponent<UI_ResourceDisplay>();
    EXPECT_EQ(display->ShownCount(), 400);
    EXPECT_FALSE(display->Counting());
}

// Switching the object off and on runs its disable and enable steps, after which one inventory
// event must still lead to one count that ends on the exact total.
TEST_F(CounterTest, ACounterSwitchedOffAndOnCountsEachChangeOnce) {
    GameObject* g = UITestDriver::FindElement("CoinDisplay");
    auto* display = g->GetComponent<UI_ResourceDisplay>();
    g->SetActive(false);
    g->SetActive(true);
    PlayerInventory::SetItemCount(Items::Generic()->Coin.get(), 150);
    PlayerInventory::InventoryUpdated.Invoke();
    // No frame has run since the event, so the count has to begin inside the event's handler.
    EXPECT_TRUE(display->Counting());
    Player::RunFrames(40);
    EXPECT_EQ(display->ShownCount(), 150);
    EXPECT_EQ(g->GetComponentInChildren<Text>()->text(), "150");
}

TEST_F(CounterTest, TappingTheGemCounterShowsTheStoreAndTheEnergyCounterTheRefillOffer) {
    Settle();
    // The store is page 0. The index is read straight after the tap, while the energy popup below
    // gets frames to open first.
    ASSERT_TRUE(UITestDriver::Tap("GemDisplay"));
    EXPECT_EQ(ActiveIndex(), 0);
    ASSERT_TRUE(UITestDriver::Tap("EnergyDisplay"));
    Settle(60);
    EXPECT_TRUE(menu->PopupManager->Contains(menu->Popup_EnergyRefill.get()));
}

// ---------------------------------------------------------------- energy

class EnergyTest : public MainMenuFixture {
protected:
    void BeforeMenu() override {
        // The energy timer leaves its dash only after a valid start-up. Three energy is below the
        // maximum of 5 used below, so the countdown has a reason to run.
        Initializer::ValidInitialization = true;
        PlayerInventory::SetItemCount(Items::Generic()->Energy.get(), 3);
    }
    void TearDown() override {
        // The recharge table is static and would carry its figures into the next test.
        PlayFab::PFPlayerInventory::ResetForTests();
        MainMenuFixture::TearDown();
    }
    // Currency requests that reached the (absent) backend so far.
    int Requests() const {
        // With no backend each request ends in a warning that names its path, so counting those
        // warnings counts the requests.
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
                                              [](const std::string& w) { return w.find("/inventory") != std::string::npos; }));
    }
    void Refresh(int secondsToRecharge, int max) {
        // Stands in for a backend reply: the table is filled first, then the event tells the
        // display to read it. The maximum comes first in the entry and the seconds last.
        PlayFab::PFPlayerInventory::RechargeTimes["EN"] = {max, "", secondsToRecharge};
        PlayFab::PFPlayerInventory::_OnInventoryRefreshed.Invoke();
    }
    UI_EnergyDisplay* Display() const { return UITestDriver::FindElement("EnergyDisplay")->GetComponent<UI_EnergyDisplay>(); }
};

TEST_F(EnergyTest, TheCountdownRunsToZeroAndAsksTheBackendOnce) {
    Player::RunFrames(30);
    // Later checks compare with this number, so the requests made at start-up do not blur the one
    // made at zero.
    const int atStart = Requests();
    EXPECT_EQ(atStart, 2) << "the start request and the first frame's";
    Refresh(2, 5);
    Text* timer = TextAt("EnergyDisplay/Timer");
    ASSERT_TRUE(timer);
    Player::RunFrames(30);
    // Half a second of the 2 s has gone; the remaining 1.5 s is shown rounded down.
    EXPECT_EQ(timer->text(), "1s");
    // That makes 180 frames, or 3 s, which is past the 2 s recharge. Reaching zero drops the
    // display back to uninitialized and sends one request.
    Player::RunFrames(150);
    EXPECT_FALSE(Display()->Initialized());
    EXPECT_EQ(Requests(), atStart + 1);
    Player::RunFrames(60);
    EXPECT_EQ(Requests(), atStart + 1) << "one request until the backend answers";
}

TEST_F(EnergyTest, EnergyAtTheMaximumShowsFullAndStopsTheCountdown) {
    // The count is set before the refresh, so the display already finds 5 of 5 when the reply
    // arrives.
    PlayerInventory::SetItemCount(Energy(), 5);
    Refresh(100, 5);
    Text* timer = TextAt("EnergyDisplay/Timer");
    EXPECT_EQ(timer->text(), "FULL");
    EXPECT_TRUE(Display()->EnergyFull());
    Player::RunFrames(120);
    EXPECT_EQ(timer->text(), "FULL");
    // Two seconds have passed and the figure is still 100, which shows that a full counter holds
    // its time instead of running it down unseen.
    EXPECT_FLOAT_EQ(Display()->SecondsLeft(), 100.f);
    // Spending one starts the countdown from the backend's figure.
    PlayerInventory::SetItemCount(Energy(), 4);
    PlayerInventory::InventoryUpdated.Invoke();
    Player::Step();
    EXPECT_FALSE(Display()->EnergyFull());
    // One frame takes 100 s to about 99.98 s, and rounding down gives 99 s, or 1m 39s.
    EXPECT_EQ(timer->text(), "1m 39s");
}

// Unlike EnergyTest, nothing here marks the start-up as valid, and two seconds of frames must not
// change the text.
TEST_F(MainMenuFixture, WithoutAValidStartUpTheEnergyTimerStaysADash) {
    Player::RunFrames(120);
    EXPECT_EQ(TextAt("EnergyDisplay/Timer")->text(), "-");
}

// ---------------------------------------------------------------- daily tiles

TEST_F(MainMenuFixture, TodaysUnclaimedDayIsClaimableAndTomorrowIsLocked) {
    auto* calendar = DailyLoginRewardManager::Instance();
    ASSERT_TRUE(calendar);
    DailyLoginRewardManager::Reward today;
    today.DayIndex = 3;
    today.ItemData = ItemData(Items::Generic()->Coin.get(), 50);
    DailyLoginRewardManager::Reward tomorrow = today;
    tomorrow.DayIndex = 4;
    // Shares day 3 with today's reward and differs only in the claimed flag, so the third case
    // isolates that flag.
    DailyLoginRewardManager::Reward claimedToday = today;
    claimedToday.Claimed = true;
    calendar->Rewards = {today, tomorrow};
    // The pointer refers to an element of the vector, so it is taken only after the vector is
    // filled; assigning Rewards again would leave it dangling.
    calendar->TodaysReward = &calendar->Rewards[0];
    const struct {
        const DailyLoginRewardManager::Reward* reward;
        bool claimable;
    } cases[] = {{&today, true}, {&tomorrow, false}, {&claimedToday, false}};
    for (const auto& c : cases) {
        auto* tile = GameObject::Create("Tile")->AddComponent<UI_DailyRewardDisplay>();
        tile->Initialize(*c.reward);
        EXPECT_EQ(tile->IsClaimable(), c.claimable) << c.reward->DayIndex << (c.reward->Claimed ? " claimed" : "");
    }
    // The same unclaimed day 3 stops being claimable once the calendar names no reward for today,
    // so the tile must cope with null.
    calendar->TodaysReward = nullptr;
    auto* none = GameObject::Create("Tile")->AddComponent<UI_DailyRewardDisplay>();
    none->Initialize(today);
    EXPECT_FALSE(none->IsClaimable()) << "no day is today's";
}

// ---------------------------------------------------------------- tween

TransformSequence::Step MakeStep(Vector3 position, float tween, float delay) {
    TransformSequence::Step s;
    s.TransformData.Position = position;
    s.TweenTime = tween;
    s.DelayAfter = delay;
    return s;
}

TEST_F(MainMenuFixture, ATransformSequenceWithoutStepsStaysIdle) {
    auto* seq = GameObject::Create("Idle")->AddComponent<TransformSequence>();
    seq->transform()->set_position({1.f, 2.f, 3.f});
    Player::RunFrames(30);
    EXPECT_FALSE(seq->Running());
    EXPECT_EQ(seq->transform()->position(), Vector3(1.f, 2.f, 3.f));
}

// The first step's tween time governs the move from x 0 to x 10: 0.5 s is 30 frames, while zero
// and negative times jump. The second step's own times do not matter within the frames watched.
TEST_F(MainMenuFixture, ATransformSequenceReachesItsNextStepInItsTweenTimeAndAZeroTweenJumps) {
    const struct {
        float tween;
        int framesMoving;
    } cases[] = {{0.5f, 30}, {0.f, 0}, {-1.f, 0}};
    for (const auto& c : cases) {
        auto* seq = GameObject::Create("Tween")->AddComponent<TransformSequence>();
        seq->SetSequence({MakeStep({0.f, 0.f, 0.f}, c.tween, 1.f), MakeStep({10.f, 0.f, 0.f}, 1.f, 1.f)}, 0.f);
        Player::Step();  // starts: the first pose
        int moving = 0;
        float last = seq->transform()->position().x;
        // 50 frames cover the 30-frame move but end before the 1 s hold on the second step is
        // over, so the way back is never seen.
        for (int f = 0; f < 50; ++f) {
            Player::Step();
            const float x = seq->transform()->position().x;
            // Keeps the number, counted from 1, of the last frame in which x changed, which is the
            // length of the move.
            if (x != last) moving = f + 1;
            last = x;
        }
        EXPECT_NEAR(moving, c.framesMoving, 1) << c.tween;
        EXPECT_NEAR(last, 10.f, 0.05f) << "short of the target by at most one frame's progress: " << c.tween;
        // The frame after the destroy lets the removal finish, so an earlier sequence does not run
        // alongside the next case.
        engine::World::Destroy(seq->gameObject());
        Player::Step();
    }
}

TEST_F(MainMenuFixture, AOneStepSequenceHoldsStillAndFiresItsEventEachCycle) {
    auto* seq = GameObject::Create("One")->AddComponent<TransformSequence>();
    auto step = MakeStep({2.f, 0.f, 0.f}, 0.25f, 0.25f);
    int fired = 0;
    // The listener has to be added before SetSequence, because the braced list takes a copy of the
    // step.
    step.EventOnStart.AddListener([&] { ++fired; });
    seq->SetSequence({step}, 0.f);
    // A cycle is 0.25 s of tween plus 0.25 s of delay, or 30 frames. The only step is its own
    // successor, so x stays at 2 throughout.
    Player::RunFrames(61);  // two cycles of 0.5 s
    EXPECT_EQ(fired, 2);
    EXPECT_FLOAT_EQ(seq->transform()->position().x, 2.f);
}

// ---------------------------------------------------------------- press animation

TEST_F(MainMenuFixture, OnAPausedGameThePlayButtonStepsItsClipsInRealTime) {
    Settle(10);
    GameObject* play = UITestDriver::FindElement("Button_Play");
    auto* anim = play->GetComponent<Animation>();
    ASSERT_TRUE(anim);
    // With the scale at zero, clips driven by game time would stand still, so progress below can
    // only come from unscaled time.
    Time::SetTimeScale(0.f);
    Vector2 at;
    ASSERT_TRUE(UITestDriver::ScreenPointOf(play, at));
    UITestDriver::Press(at);
    ASSERT_TRUE(anim->GetState("UI_ButtonDown"));
    Player::Step();
    const float stepped = anim->GetState("UI_ButtonDown")->time();
    EXPECT_GT(stepped, 0.f) << "the down clip advances by real time";
    UITestDriver::Release(at + Vector2(0.f, 1.f));
    EXPECT_FALSE(anim->GetState("UI_ButtonDown")) << "the down clip's stepping stopped and the clip made way";
    // The state is looked up again for the up clip, since the one for the down clip is gone after
    // the release.
    ASSERT_TRUE(anim->GetState("UI_ButtonUp"));
    Player::Step();
    EXPECT_GT(anim->GetState("UI_ButtonUp")->time(), 0.f);
    // The time scale is global, so it is put back before the test ends.
    Time::SetTimeScale(1.f);
}

}  // namespace

namespace {

using namespace engine;
using menutest::MainMenuFixture;

// ---------------------------------------------------------------- culling and nested scrolling

TEST(CullObjects, AGroupShowsOnlyStrictlyInsideItsWindow) {
    UI_MainMenu_Pages_CullObjects::Cullable c;
    c.ScrollRectMinMax = {0.3f, 0.7f};
    const struct {
        float p;
        bool hideWithPopup, popupStacked, shown;
    } cases[] = {
        {0.5f, false, false, true}, {0.3f, false, false, false}, {0.7f, false, false, false},
        {0.29f, false, false, false}, {0.69f, false, false, true}, {0.5f, false, true, true},
        {0.5f, true, true, false},  {0.5f, true, false, true},
    };
    for (const auto& k : cases) {
        c.HideIfAnyPopupOpen = k.hideWithPopup;
        EXPECT_EQ(UI_MainMenu_Pages_CullObjects::Shown(c, k.p, k.popupStacked), k.shown)
            << k.p << " " << k.hideWithPopup << " " << k.popupStacked;
    }
}

TEST_F(MainMenuFixture, TheHeroModelIsHiddenAwayFromTheAdventurePage) {
    Settle();
    GameObject* hero = UITestDriver::FindElement("Page_Adventure/HeroModel");
    ASSERT_TRUE(hero);
    // Page 0 is away from the adventure page and page 2 is the adventure page itself. The check
    // reads activeSelf, so the model's own switch is tested, not that of a parent.
    pages->SetActivePage(0);
    Settle();
    EXPECT_FALSE(hero->activeSelf());
    pages->SetActivePage(2);
    Settle();
    EXPECT_TRUE(hero->activeSelf());
}

TEST(ScrollRectNested, ADragAlongTheAxisItCannotScrollGoesToTheParent) {
    // There is no fixture here to clear the engine, so the test resets it itself at both ends.
    engine::EngineReset::ResetAll();
    auto* parent = GameObject::Create("Pager")->AddComponent<ScrollRect>();
    auto* nested = GameObject::Create("List")->AddComponent<ScrollRectNested>();
    // The list scrolls only vertically, so a mainly horizontal drag belongs to the pager.
    nested->set_horizontal(false);
    nested->set_vertical(true);
    nested->SetParentScrollRect(parent);
    const struct {
        Vector2 delta;
        bool routed;
    } cases[] = {{{12.f, 3.f}, true}, {{-12.f, 3.f}, true}, {{3.f, 12.f}, false}, {{0.f, -12.f}, false}};
    // The larger part of the delta decides, whatever its sign: 12 against 3 sideways goes to the
    // parent, and 3 against 12 stays with the list.
    for (const auto& c : cases) {
        PointerEventData e;
        e.delta = c.delta;
        nested->OnBeginDrag(e);
        EXPECT_EQ(nested->RoutesToParent(), c.routed) << c.delta.x << "," << c.delta.y;
        nested->OnDrag(e);
        nested->OnEndDrag(e);
        EXPECT_FALSE(nested->RoutesToParent()) << "the end clears the route";
    }
    // Without a parent a routed drag goes nowhere.
    nested->SetParentScrollRect(nullptr);
    PointerEventData e;
    e.delta = {12.f, 0.f};
    nested->OnBeginDrag(e);
    // The route is chosen from the direction alone, even with no parent to receive it, and the
    // list must not begin a drag of its own instead.
    EXPECT_TRUE(nested->RoutesToParent());
    EXPECT_FALSE(nested->dragging());
    engine::EngineReset::ResetAll();
}

}  // namespace
