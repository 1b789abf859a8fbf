/*
 * Drives a popup stack through opening, closing, replacing, pausing, the back key and destruction,
 * and checks the stack, the visible content and input along the way. Popups built with null clips
 * settle inside the call, so they can be checked at once. Those with clips need frames stepped
 * through Player first, either until the manager is idle or until a chosen state is reached. The
 * back-key event is static and shared by the managers, so an empty listener list is used as proof
 * that no stack still holds on to it.
 */
#include <vector>

#include "PopupTestSupport.h"
#include "ui/AndroidBackButton.h"
#include "engine/Selectable.h"
#include "ui/PopupButtons.h"

using namespace engine;
using popuptest::PopupFixture;

class PopupTest : public PopupFixture {
protected:
    // The base SetUp goes first because it resets the application and creates the event system.
    // The clips are asserted because MakePopup accepts null ones: a missing resource would quietly
    // turn the animated cases into instant ones.
    void SetUp() override {
        PopupFixture::SetUp();
        manager = MakeManager("Root");
        appear = Clip("UI_PopupAppear");
        disappear = Clip("UI_PopupDisappear");
        ASSERT_TRUE(appear && disappear);
    }
    PopupManager* manager = nullptr;
    AnimationClip* appear = nullptr;
    AnimationClip* disappear = nullptr;
};

TEST_F(PopupTest, WithoutClipsOpenAndCloseFinishWithinTheCall) {
    Popup* a = MakePopup(manager, "A", nullptr, nullptr);
    Popup* b = MakePopup(manager, "B", nullptr, nullptr);
    EXPECT_TRUE(a->ReadyToOpen());
    EXPECT_FALSE(Shown(a));

    manager->OpenPopup(a);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(manager->PopupActing());
    manager->CloseTopPopup();
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(Shown(a));
    // With the only popup closed and no clip to wait for, the manager is inactive before any frame
    // has been stepped.
    EXPECT_FALSE(manager->Active());
    // Accepted in the same frame.
    manager->OpenPopup(b);
    EXPECT_EQ(manager->TopPopup(), b);
    EXPECT_TRUE(b->IsOpen());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PopupTest, OpeningOverTheTopWaitsForItsCloseClipThenCloseTopReopensTheOneBelow) {
    Popup* a = MakePopup(manager, "A", appear, disappear);
    Popup* b = MakePopup(manager, "B", appear, disappear);
    Popup* c = MakePopup(manager, "C", nullptr, nullptr);

    manager->OpenPopup(a);
    EXPECT_TRUE(manager->PopupActing());
    Player::Step();
    EXPECT_FALSE(eventSystem->enabled());  // input off while animating
    manager->OpenPopup(c);  // dropped while A animates
    EXPECT_EQ(manager->Popups().size(), 1u);
    // The added 1 counts the Step already made above, before the dropped open. At 60 frames a
    // second a 0.25 s clip takes 15 frames, so 13 to 17 pass.
    const int appearFrames = FramesUntilIdle(manager) + 1;
    EXPECT_NEAR(appearFrames, 0.25 * 60, 2);
    // Input is checked one step after the manager goes idle, not in the same frame.
    Player::Step();
    EXPECT_TRUE(eventSystem->enabled());

    // Already the top: nothing, forced or not.
    manager->OpenPopup(a);
    manager->OpenPopup(a, false, true);
    EXPECT_EQ(manager->Popups().size(), 1u);
    EXPECT_FALSE(manager->PopupActing());

    manager->OpenPopup(b);
    EXPECT_TRUE(a->IsOpen());  // closing
    // B is not pushed while A is still closing, so the stack keeps its single entry until the clip
    // ends.
    EXPECT_EQ(manager->Popups().size(), 1u);
    // Six frames are 0.1 s, about half of the 0.2 s closing clip, so A must still be animating
    // here.
    Player::RunFrames(6);
    EXPECT_FALSE(b->IsOpen());  // waits for A's clip
    // The size reaching 2 marks the moment B is pushed. A is hidden by then but keeps its place
    // underneath, ready to be reopened.
    Player::RunUntil([&] { return manager->Popups().size() == 2u; }, 60);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(b->IsOpen());
    FramesUntilIdle(manager);
    ASSERT_EQ(manager->Popups().size(), 2u);
    // The stack runs from bottom to top: index 0 is the covered popup, the last index the visible
    // one.
    EXPECT_EQ(manager->Popups()[0].get(), a);
    EXPECT_EQ(manager->Popups()[1].get(), b);

    manager->CloseTopPopup();
    // The entry leaves the stack within the call, although B's clip still has to play. A reopens
    // only after that, which is why the next wait watches A rather than the stack size.
    EXPECT_EQ(manager->Popups().size(), 1u);
    EXPECT_FALSE(a->IsOpen());
    Player::RunUntil([&] { return a->IsOpen(); }, 60);
    EXPECT_FALSE(b->IsOpen());
    FramesUntilIdle(manager);
    EXPECT_TRUE(Shown(a));
    ASSERT_EQ(manager->Popups().size(), 1u);  // reopened, not pushed again
    EXPECT_EQ(manager->TopPopup(), a);
}

TEST_F(PopupTest, PopSelfReplacesTheTop) {
    Popup* a = MakePopup(manager, "A", appear, disappear);
    Popup* b = MakePopup(manager, "B", appear, disappear);
    manager->OpenPopup(a);
    FramesUntilIdle(manager);
    // The second argument takes the current top off the stack instead of covering it, so B ends up
    // alone and closing it would not bring A back.
    manager->OpenPopup(b, true);
    // Both conditions are needed: an idle manager alone could end the wait at a moment when A has
    // left and B has not yet been pushed.
    Player::RunUntil([&] { return !manager->Popups().empty() && !manager->PopupActing(); }, 120);
    ASSERT_EQ(manager->Popups().size(), 1u);
    EXPECT_EQ(manager->TopPopup(), b);
    EXPECT_FALSE(a->IsOpen());
}

// A forced open of a popup that cannot show must not leave the stack holding it with nothing on screen.
TEST_F(PopupTest, PopupThatIsNotReadyIsNeverStackedEvenWhenForced) {
    Popup* a = MakePopup(manager, "A", nullptr, nullptr);
    Popup* asleep = MakePopup(manager, "Asleep", nullptr, nullptr);
    asleep->SetReadiness(false);
    // Streaming the flag into each check shows which of the two passes failed.
    for (bool forced : {false, true}) {
        manager->OpenPopup(asleep, false, forced);
        EXPECT_TRUE(manager->Popups().empty()) << forced;
        EXPECT_FALSE(manager->Active()) << forced;
        EXPECT_TRUE(AndroidBackButton::BackButtonPressed.empty()) << forced;
    }
    manager->OpenPopup(a);
    // The refusal has to come before the top is closed. Otherwise A would disappear for a popup
    // that never shows.
    manager->OpenPopup(asleep, false, true);
    Player::RunFrames(3);
    ASSERT_EQ(manager->Popups().size(), 1u);
    EXPECT_EQ(manager->TopPopup(), a);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(Shown(a));
}

TEST_F(PopupTest, CloseAllDuringAnAnimationEmptiesTheStackAndStaysActiveUntilTheClipEnds) {
    Popup* a = MakePopup(manager, "A", appear, disappear);
    Popup* b = MakePopup(manager, "B", appear, disappear);
    manager->OpenPopup(a);
    FramesUntilIdle(manager);
    manager->OpenPopup(b);
    // B becomes the top when its opening clip starts, not when it ends, so the wait stops in the
    // middle of the animation that the next assertion relies on.
    Player::RunUntil([&] { return manager->TopPopup() == b; }, 60);
    ASSERT_TRUE(manager->PopupActing());
    manager->CloseAllPopups();
    EXPECT_TRUE(manager->Popups().empty());
    // The stack is already empty, but the manager counts as active until the running clip is over.
    EXPECT_TRUE(manager->Active());
    EXPECT_TRUE(AndroidBackButton::BackButtonPressed.empty());
    FramesUntilIdle(manager);
    EXPECT_FALSE(manager->Active());
    // Thirty frames, half a second, outlast both clips, so a late reopening of A would show up
    // here.
    Player::RunFrames(30);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_FALSE(Shown(b));
}

TEST_F(PopupTest, CloseAllCancelsAnOpenStillWaitingForTheTopToClose) {
    Popup* a = MakePopup(manager, "A", appear, disappear);
    Popup* b = MakePopup(manager, "B", appear, disappear);
    manager->OpenPopup(a);
    FramesUntilIdle(manager);
    // B waits while A plays its closing clip; the close-all drops it.
    manager->OpenPopup(b);
    ASSERT_TRUE(manager->PopupActing());
    // B is still only pending, so emptying the stack alone would not stop it. The close-all has to
    // drop the waiting open as well.
    ASSERT_NE(manager->TopPopup(), b);
    manager->CloseAllPopups();
    FramesUntilIdle(manager);
    Player::RunFrames(30);
    EXPECT_TRUE(manager->Popups().empty());
    EXPECT_FALSE(manager->Active());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_FALSE(Shown(b));
    EXPECT_TRUE(AndroidBackButton::BackButtonPressed.empty());
}

TEST_F(PopupTest, WhilePausedClipsAreSteppedByRealFrameTime) {
    Popup* a = MakePopup(manager, "A", appear, disappear);
    // At time scale 0 scaled time stands still, so a clip can only finish if the popup samples it
    // by real frame time.
    Time::SetTimeScale(0.f);
    manager->OpenPopup(a);
    EXPECT_TRUE(a->Sampling());
    const int opening = FramesUntilIdle(manager);
    EXPECT_NEAR(opening, 0.25 * 60, 2);
    EXPECT_FALSE(a->Sampling());
    EXPECT_TRUE(a->IsOpen());
    manager->CloseTopPopup();
    const int closing = FramesUntilIdle(manager);
    // 0.2 s at 60 frames a second is 12 frames, so 10 to 14 pass.
    EXPECT_NEAR(closing, 0.2 * 60, 2);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(Shown(a));
    // The popup must leave the pause as it found it.
    EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(PopupTest, MissingManagerAndContentOnThePopupItselfAreReported) {
    GameObject* loose = GameObject::Create("Loose");
    loose->AddComponent<Popup>();
    PopupManager* m = MakeManager("Other");
    GameObject* same = GameObject::Create("Same");
    // Kept inactive while it is parented and given its clips, so that it wakes with both in place.
    same->SetActive(false);
    same->transform()->SetParent(m->transform(), false);
    auto* p = same->AddComponent<Popup>();
    // The Animation sits on the popup's own object, which makes content and popup the same node
    // and causes the second message.
    p->SetClips(same->AddComponent<Animation>(), nullptr, nullptr);
    same->SetActive(true);
    // The whole list is compared, so an extra, missing or reordered message fails too.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Couldn't find Popup Manager!",
                          "Popup Content node cannot be the same than the Popup itself. Define a child under this one."}));
    EXPECT_TRUE(same->activeSelf());  // the popup root is never switched off
    m->OpenPopup(p);
    EXPECT_TRUE(p->IsOpen());
}

TEST_F(PopupTest, ButtonsOpenTheirPopupAndCloseTheTop) {
    Popup* a = MakePopup(manager, "A", nullptr, nullptr);
    GameObject* openButton = GameObject::Create("OpenA");
    openButton->transform()->SetParent(manager->transform(), false);
    auto* opener = openButton->AddComponent<Button>();
    auto* open = openButton->AddComponent<PopupOpenButton>();
    GameObject* closeButton = GameObject::Create("Close");
    // The button lives inside the content, which is off until A opens, so its Start has to wait
    // for a step after the opening.
    closeButton->transform()->SetParent(a->Content()->transform(), false);
    auto* closer = closeButton->AddComponent<Button>();
    closeButton->AddComponent<PopupCloseButton>();
    Player::Step();  // Start joins the buttons
    // The authored popup field: set through the registered field table.
    const TypeInfo* ti = TypeRegistry::Find("PopupOpenButton");
    ASSERT_TRUE(ti);
    LoadContext ctx;
    // The id 7 only has to match the ref in the JSON below. The fixups must run before the press,
    // so that the opener has its popup.
    ctx.ids[7] = a;
    ti->ReadFields(open, Json::parse(R"({"m_popup": {"ref": 7}})"), ctx);
    ctx.RunFixups();
    ASSERT_TRUE(ctx.ok());

    opener->Press();
    EXPECT_TRUE(a->IsOpen());
    Player::Step();  // the close button's Start, now that the content is on
    closer->Press();
    EXPECT_FALSE(a->IsOpen());
    EXPECT_TRUE(manager->Popups().empty());
}

TEST_F(PopupTest, BackKeyClosesTheTopOfEveryNonEmptyStackAndListenersRunInJoinOrder) {
    GameObject::Create("BackKey")->AddComponent<AndroidBackButton>();
    GameObject::Create("BackKeyCopy")->AddComponent<AndroidBackButton>();  // removes itself
    PopupManager* second = MakeManager("Second");
    PopupManager* idle = MakeManager("Idle");
    Popup* a = MakePopup(manager, "A", nullptr, nullptr);
    Popup* b = MakePopup(manager, "B", nullptr, nullptr);
    Popup* c = MakePopup(second, "C", nullptr, nullptr);
    Popup* d = MakePopup(idle, "D", nullptr, nullptr);
    (void)d;
    manager->OpenPopup(a);
    manager->OpenPopup(b);
    second->OpenPopup(c);
    std::vector<int> order;
    AndroidBackButton::BackButtonPressed.Subscribe([&](AndroidBackButton* sender) {
        EXPECT_EQ(sender, AndroidBackButton::Instance());
        order.push_back(1);
    });
    AndroidBackButton::BackButtonPressed.Subscribe([&](AndroidBackButton*) { order.push_back(2); });

    // One press reaches both managers: the first falls back from B to A, the second loses C and is
    // empty.
    PressBack();
    EXPECT_EQ(manager->TopPopup(), a);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(second->Popups().empty());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Switched off: nothing at all.
    AndroidBackButton::SetAllowed(false);
    PressBack();
    EXPECT_EQ(manager->TopPopup(), a);
    EXPECT_EQ(order.size(), 2u);
    AndroidBackButton::SetAllowed(true);
    PressBack();
    EXPECT_TRUE(manager->Popups().empty());
    // Two listeners ran on two accepted presses, which makes four entries; the blocked press added
    // none.
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(PopupTest, DestroyedPopupOrManagerLeavesNothingDangling) {
    Popup* a = MakePopup(manager, "A", appear, disappear);
    manager->OpenPopup(a);
    ASSERT_TRUE(manager->PopupActing());
    // A is destroyed while its opening clip runs. The manager has to stop acting and forget it
    // after one step, and a later close must cope with the empty stack.
    engine::World::Destroy(a->gameObject());
    Player::Step();
    EXPECT_FALSE(manager->PopupActing());
    EXPECT_EQ(manager->TopPopup(), nullptr);
    manager->CloseTopPopup();
    EXPECT_TRUE(manager->Popups().empty());

    Popup* b = MakePopup(manager, "B", nullptr, nullptr);
    manager->OpenPopup(b);
    // The manager goes while B is open, so its back-key listener must go with it.
    engine::World::Destroy(manager->gameObject());
    Player::Step();
    EXPECT_TRUE(AndroidBackButton::BackButtonPressed.empty());
}
