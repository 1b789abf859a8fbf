/*
 * Drives the run canvas by taps and direct calls to check pausing, clip sampling, screen-to-local
 * conversion and the visibility of the pause button. The fixture instantiates the canvas template,
 * keeps its in-level popup stack and runs one frame before each test. The pause tests look at the
 * stack and the global pause flag together, because a popup that is refused must leave the game
 * running.
 */
#include "PopupTestSupport.h"
#include "engine/Canvas.h"
#include "engine/UITestDriver.h"
#include "foundation/GameManager.h"
#include "ui/UI_Generic.h"
#include "ui/UI_Ingame.h"

using namespace engine;
using popuptest::PopupFixture;

class IngameTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        GameObject::Create("Game")->AddComponent<GameManager>();
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI_Ingame"));
        ui = UI_Ingame::Instance();
        ASSERT_TRUE(ui && ui->PopupManager() && ui->Popup_Pause() && ui->Camera());
        stack = ui->PopupManager();
        Player::Step();
    }
    UI_Ingame* ui = nullptr;
    PopupManager* stack = nullptr;
};

TEST_F(IngameTest, PauseButtonPausesAndOpensThePausePopupWhoseClipRunsWhilePaused) {
    ASSERT_TRUE(UITestDriver::Tap("PauseButton"));
    EXPECT_TRUE(GameManager::Paused());
    EXPECT_EQ(stack->TopPopup(), ui->Popup_Pause());
    // The game is already paused here, so the stack becomes idle only if the clip does not depend
    // on game time.
    FramesUntilIdle(stack);
    EXPECT_FALSE(stack->PopupActing());
    EXPECT_TRUE(ui->Popup_Pause()->IsOpen());
    // A second press while it is up changes nothing.
    ui->OpenPausePopup();
    EXPECT_EQ(stack->Popups().size(), 1u);
    ui->ClosePausePopup();
    FramesUntilIdle(stack);
    EXPECT_TRUE(stack->Popups().empty());
    EXPECT_TRUE(GameManager::Paused());  // the callers unpause
}

// Pausing only for an accepted open: the run never stands still with nothing on screen.
TEST_F(IngameTest, PauseIsRefusedWithoutPausingWhileEitherStackIsBusy) {
    Popup* other = MakePopup(stack, "Popup_LevelEnd", Clip("UI_PopupAppear"), Clip("UI_PopupDisappear"));
    struct Case {
        const char* name;
        // The cases run in order on one canvas, so each starts from the state that the cleanup at
        // the end of the loop leaves behind.
        std::function<void()> setUp;
    } cases[] = {
        {"in-level popup up", [&] { stack->OpenPopup(other); }},
        {"in-level popup closing", [&] {
             stack->OpenPopup(other);
             FramesUntilIdle(stack);
             stack->CloseTopPopup();
         }},
        {"overlay popup up", [&] {
             engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
             UI_Generic::Instance()->OnExitGame();
         }},
    };
    for (const auto& c : cases) {
        c.setUp();
        // Guards the case itself: the in-level stack must be busy or, for the last case, the
        // overlay must exist, otherwise a refusal would prove nothing.
        ASSERT_TRUE(stack->Active() || UI_Generic::Instance()) << c.name;
        ui->OpenPausePopup();
        EXPECT_FALSE(GameManager::Paused()) << c.name;
        EXPECT_FALSE(stack->Contains(ui->Popup_Pause())) << c.name;
        // This clears the in-level stack only. The overlay's exit popup stays up until after the
        // loop.
        stack->CloseAllPopups();
        FramesUntilIdle(stack);
    }
    // Once both are idle again (the overlay's exit popup closed), the pause goes through.
    UI_Generic::Instance()->PopupManager()->CloseAllPopups();
    // No frame runs after the overlay's popups are closed, so its stack has to count as idle at
    // once.
    ui->OpenPausePopup();
    EXPECT_TRUE(GameManager::Paused());
    EXPECT_EQ(stack->TopPopup(), ui->Popup_Pause());
}

TEST_F(IngameTest, SampleAnimationPlaysLoopsPlusOnePassesWhilePaused) {
    GameObject* g = GameObject::Create("Card");
    auto* anim = g->AddComponent<Animation>();
    anim->set_playAutomatically(false);
    AnimationClip* clip = Clip("UI_PopupAppear");  // 0.25 s
    // Scaled time stands still from here on, so the routine can finish only by counting real time.
    Time::SetTimeScale(0.f);
    RoutineHandle h = ui->StartRoutine(ui->SampleAnimation(anim, clip, 2));
    EXPECT_EQ(anim->clip(), clip);
    int frames = 0;
    // Two loops plus one make three passes. At 60 frames per second, 15 frames only reach 0.25 s
    // and the 16th exceeds it, giving about 48 frames. The limit of 1000 keeps a stuck routine
    // from hanging the test.
    while (h.IsRunning() && frames < 1000) {
        Player::Step();
        ++frames;
    }
    // Each pass: frames until the elapsed real time exceeds 0.25 s.
    EXPECT_NEAR(frames, 3 * 16, 3);
}

TEST_F(IngameTest, ScreenPositionIsTheLocalPointOfTheParentRectangle) {
    Canvas::ForceUpdateCanvases();
    RectTransform* parent = ui->EmptyParent();
    ASSERT_TRUE(parent);
    // The stretched layer's pivot is the screen centre of the overlay canvas.
    const Vector3 p = ui->GetScreenPosition({540 + 100, 960 - 50}, parent);
    // Local units are pixels divided by the canvas scale: at a factor of 2, 100 pixels right of
    // the centre would be 50 units.
    const float scale = ui->GetComponent<Canvas>()->scaleFactor();
    EXPECT_NEAR(p.x, 100 / scale, 1e-3);
    EXPECT_NEAR(p.y, -50 / scale, 1e-3);
    EXPECT_EQ(p.z, 0.f);
    // Without a parent there is no rectangle to convert into, and the result is the zero vector.
    EXPECT_EQ(ui->GetScreenPosition({1, 1}, nullptr), Vector3(0.f));
}

TEST_F(IngameTest, PauseButtonVisibility) {
    GameObject* button = UITestDriver::FindElement("PauseButton");
    ASSERT_TRUE(button);
    ui->SetPauseButtonVisible(false);
    EXPECT_FALSE(button->activeSelf());
    ui->SetPauseButtonVisible(true);
    EXPECT_TRUE(button->activeSelf());
}
