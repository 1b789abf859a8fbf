/*
 * Exercises the overlay that popups, toasts and tooltips share, whose camera and canvas should be
 * on only while something is showing. The exit prompt goes through the overlay's popup stack,
 * while the toast and the tooltip register as sequences with its sequence manager. The fixture
 * instantiates the template and keeps the resulting singleton. Timing is tested by counting
 * frames, with 60 frames to the second.
 */
#include "PopupTestSupport.h"
#include "ui/AndroidBackButton.h"
#include "ui/UI_Generic.h"

using namespace engine;
using popuptest::PopupFixture;

class OverlayTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        const auto* original = Resources::Load<GameObject>(UI_Generic::TemplatePath);
        ASSERT_TRUE(original);
        engine::World::Instantiate(original);
        overlay = UI_Generic::Instance();
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(overlay->OverlayCamera() && overlay->CanvasObject() && overlay->PopupManager() &&
                    overlay->SequenceManager() && overlay->Notification() && overlay->ToolTipSequence() &&
                    overlay->Popup_ExitGame());
    }
    bool CameraOn() const { return overlay->OverlayCamera()->enabled(); }
    bool CanvasOn() const { return overlay->CanvasObject()->activeSelf(); }
    UI_Generic* overlay = nullptr;
};

TEST_F(OverlayTest, HiddenUntilNeededAndASecondOverlayRemovesItself) {
    EXPECT_FALSE(CameraOn());
    EXPECT_FALSE(CanvasOn());
    // The reference turns null once the object is destroyed, which is checked after a frame has
    // passed.
    Ref<GameObject> second(engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath)));
    Player::Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(UI_Generic::Instance(), overlay);
    EXPECT_FALSE(CanvasOn());
    EXPECT_TRUE(errors.empty());
}

// Camera and canvas are on exactly while a popup is stacked or animating.
TEST_F(OverlayTest, CameraFollowsThePopupStackIncludingTheCloseClip) {
    PopupManager* stack = overlay->PopupManager();
    overlay->OnExitGame();
    EXPECT_TRUE(CameraOn());  // on within the call
    EXPECT_TRUE(CanvasOn());
    EXPECT_EQ(stack->TopPopup(), overlay->Popup_ExitGame());
    FramesUntilIdle(stack);
    // Runs on past the opening clip to show that a popup at rest also keeps the camera on.
    Player::RunFrames(5);
    EXPECT_TRUE(CameraOn());
    stack->CloseTopPopup();
    int frames = 0;
    while (stack->PopupActing()) {
        Player::Step();
        ++frames;
        if (stack->PopupActing()) {
            EXPECT_TRUE(CameraOn());
        }
    }
    // Without this, a close that ended at once would pass the loop without checking the camera at
    // all.
    EXPECT_GT(frames, 5);
    // The overlay gets one more frame to notice that the stack is idle.
    Player::Step();
    EXPECT_FALSE(CameraOn());
    EXPECT_FALSE(CanvasOn());
}

TEST_F(OverlayTest, ToastShowsForItsClipOnlyAndRestartsWithANewText) {
    overlay->ShowGenericNotification("Missing Coins!");
    EXPECT_TRUE(CameraOn());
    EXPECT_TRUE(CanvasOn());
    EXPECT_EQ(overlay->Notification()->TextField()->text(), "Missing Coins!");
    Player::RunFrames(60);  // 1 s of the 1.5 s clip
    overlay->ShowGenericNotification("Missing Gems!");
    EXPECT_EQ(overlay->Notification()->TextField()->text(), "Missing Gems!");
    // Showing the toast again restarts the running sequence and does not register a second one.
    EXPECT_EQ(overlay->SequenceManager()->Sequences().size(), 1u);
    Player::RunFrames(60);
    EXPECT_TRUE(CanvasOn());  // restarted: still showing 2 s after the first
    EXPECT_TRUE(overlay->SequenceManager()->Active());
    // Restarted at 1 s, the 1.5 s clip should end about 30 frames from here; the limit of 120
    // leaves room.
    Player::RunUntil([&] { return !overlay->SequenceManager()->Active(); }, 120);
    Player::Step();
    EXPECT_FALSE(CanvasOn());
    EXPECT_FALSE(CameraOn());
    EXPECT_TRUE(overlay->PopupManager()->Popups().empty());
}

TEST_F(OverlayTest, BackKeyWithNoListenerOffersTheExitOnlyWhenNoSequenceRuns) {
    GameObject::Create("BackKey")->AddComponent<AndroidBackButton>();
    PopupManager* stack = overlay->PopupManager();
    overlay->ShowGenericNotification("Saved");
    PressBack();
    EXPECT_TRUE(stack->Popups().empty());
    // The toast has to be over first, so that the next refusal can come only from
    // SetAllowed(false).
    Player::RunUntil([&] { return !overlay->SequenceManager()->Active(); }, 200);
    AndroidBackButton::SetAllowed(false);
    PressBack();
    EXPECT_TRUE(stack->Popups().empty());
    AndroidBackButton::SetAllowed(true);
    PressBack();
    EXPECT_EQ(stack->TopPopup(), overlay->Popup_ExitGame());
    FramesUntilIdle(stack);
    // Now the overlay's stack listens: the key closes the exit popup again.
    PressBack();
    EXPECT_TRUE(stack->Popups().empty());
}

TEST_F(OverlayTest, TooltipShownAgainMovesRestartsAndEndsAfterTheSecondCall) {
    GameObject* first = GameObject::Create("First");
    first->transform()->set_position({100, 200, 0});
    GameObject* second = GameObject::Create("Second");
    second->transform()->set_position({400, 900, 0});
    UI_ToolTipSequence* seq = overlay->ToolTipSequence();
    UI_ToolTip* tip = seq->ToolTip();
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->gameObject()->activeSelf());

    overlay->ShowToolTip("Fire", first->transform(), 50);
    Player::Step();
    EXPECT_TRUE(CanvasOn());
    EXPECT_TRUE(tip->gameObject()->activeInHierarchy());
    Player::RunFrames(59);  // 1 s
    overlay->ShowToolTip("Frost", second->transform(), 50);
    // The offset is added to the height of the target: 900 + 50 = 950. The new position applies
    // within the call, without waiting for a frame.
    EXPECT_EQ(tip->transform()->position(), Vector3(400, 950, 0));
    EXPECT_EQ(tip->TextField()->text(), "Frost");
    auto* anim = tip->GetComponent<Animation>();
    EXPECT_TRUE(anim->IsPlaying("UI_ToolTipAppear"));
    Player::RunFrames(90);  // 1.5 s after the second call: the first routine would have ended by now
    EXPECT_TRUE(seq->Active());
    EXPECT_FALSE(anim->IsPlaying("UI_ToolTipDisappear"));
    // 90 + 31 = 121 frames, one more than 2 s, so the closing clip has just begun and the tip is
    // still active.
    Player::RunFrames(31);  // 2 s after the second call
    EXPECT_TRUE(anim->IsPlaying("UI_ToolTipDisappear"));
    EXPECT_TRUE(tip->gameObject()->activeSelf());
    // About half a second for the closing clip, after which the tip is hidden and the sequence is
    // removed.
    Player::RunFrames(31);
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    EXPECT_FALSE(seq->Active());
    EXPECT_FALSE(overlay->SequenceManager()->Active());
    Player::Step();
    EXPECT_FALSE(CanvasOn());
}

TEST_F(OverlayTest, SequenceRegistersOnceAndEndingOneThatIsNotRunningChangesNothing) {
    UISequenceManager* m = overlay->SequenceManager();
    UISequence* toast = overlay->Notification();
    UISequence* tip = overlay->ToolTipSequence();
    // Ending a sequence that was never started must leave the list empty.
    tip->EndSequence();
    EXPECT_TRUE(m->Sequences().empty());
    toast->StartSequence();
    toast->StartSequence();
    tip->StartSequence();
    EXPECT_EQ(m->Sequences().size(), 2u);
    tip->EndSequence();
    // The second end finds nothing to remove and must not take the toast's entry instead.
    tip->EndSequence();
    ASSERT_EQ(m->Sequences().size(), 1u);
    EXPECT_EQ(m->Sequences()[0].get(), toast);
    EXPECT_TRUE(toast->Active());
    EXPECT_FALSE(tip->Active());
}
