/*
 * Steps the loading overlay frame by frame and checks when the old scene goes and when the overlay
 * leaves. Each test starts in "Init" with a marker object whose disappearance proves that the
 * scene was replaced. Without automatic completion the overlay waits for the static flag
 * LoadingCompleted, which the tests set by hand before they count the frames until it is gone.
 * Meta data is reset around each test because the tests load or overwrite its tips.
 */
#include <algorithm>

#include "engine/Player.h"
#include "engine/Scene.h"
#include "foundation/MetaData.h"
#include "foundation/SceneController.h"
#include "menus/LoadingScreen.h"
#include "support/EngineTest.h"

using namespace engine;

class LoadingScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MetaData::ResetForTests();
        SceneManager::LoadScene("Init");
        marker = GameObject::Create("FromTheOldScene");
    }
    void TearDown() override {
        MetaData::ResetForTests();
        EngineTest::TearDown();
    }
    // Frames until the overlay is gone (at most max).
    static int FramesUntilGone(int max) {
        int frames = 0;
        // The limit turns an overlay that never leaves into a failed check instead of an endless
        // loop.
        while (LoadingScreen::Instance() && frames < max) {
            Player::Step();
            ++frames;
        }
        return frames;
    }
    Ref<GameObject> marker;
};

TEST_F(LoadingScreenTest, MenuLoadAppearsLoadsAndLeavesWithoutASignal) {
    SceneController::LoadWithLoadingScreen("Init", true);
    LoadingScreen* screen = LoadingScreen::Instance();
    ASSERT_TRUE(screen);
    MetaData::Initialize();
    ASSERT_FALSE(MetaData::LoadingTips.empty());
    const auto& tips = MetaData::LoadingTips;
    EXPECT_NE(std::find(tips.begin(), tips.end(), screen->TipText()->text()), tips.end());
    Player::RunFrames(10);  // the 0.3 s appear clip still plays: nothing loaded yet
    EXPECT_TRUE(marker);
    Player::RunUntil([&] { return !marker; }, 30);
    EXPECT_FALSE(marker);
    ASSERT_TRUE(LoadingScreen::Instance());
    EXPECT_EQ(LoadingScreen::Instance()->transform()->position(), Vector3(1000.f));
    const int leaving = FramesUntilGone(60);
    // One frame plus a clip of 0.3 s at 60 frames per second makes 19; the tolerance accepts 16 to
    // 22.
    EXPECT_NEAR(leaving, 1 + 0.3 * 60, 3);
    EXPECT_EQ(LoadingScreen::Instance(), nullptr);
    for (const auto& e : errors) EXPECT_EQ(e.find("LoadingScreen"), std::string::npos) << e;
}

TEST_F(LoadingScreenTest, LoadWithoutAutoCompleteStaysUntilLoadingCompletedAndASingleTipIsAlwaysShown) {
    MetaData::Initialize();
    // Replaces the loaded tips, so the text to expect is certain.
    MetaData::LoadingTips = {"Dodge the red circles."};
    // A scene that never reports ready keeps the overlay up.
    SceneController::LoadWithLoadingScreen("Init", false);
    ASSERT_TRUE(LoadingScreen::Instance());
    EXPECT_EQ(LoadingScreen::Instance()->TipText()->text(), "Dodge the red circles.");
    EXPECT_FALSE(LoadingScreen::LoadingCompleted);
    Player::RunFrames(300);
    EXPECT_TRUE(LoadingScreen::Instance());
    LoadingScreen::LoadingCompleted = true;
    EXPECT_NEAR(FramesUntilGone(60), 1 + 0.3 * 60, 3);
    EXPECT_EQ(LoadingScreen::Instance(), nullptr);
}

TEST_F(LoadingScreenTest, ASecondOverlayDuringASwitchLoadsNothing) {
    SceneController::LoadWithLoadingScreen("Init", false);
    // Asked for before a single frame has passed, so the first switch is still pending. Neither
    // the scene name nor the automatic completion of this call may take effect.
    SceneController::LoadWithLoadingScreen("Missing", true);
    EXPECT_FALSE(LoadingScreen::LoadingCompleted);
    Player::RunFrames(60);
    ASSERT_TRUE(LoadingScreen::Instance());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Init");
    LoadingScreen::LoadingCompleted = true;
    FramesUntilGone(60);
    EXPECT_EQ(LoadingScreen::Instance(), nullptr);
}
