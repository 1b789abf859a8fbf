// The menu reached from the start-up scene keeps the start-up's persistent managers: the back key
// with no listener asks through the overlay whether to leave the game.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/UITestDriver.h"
#include "foundation/AudioManager.h"
#include "foundation/MusicPlayer.h"
#include "foundation/SaveManager.h"
#include "foundation/SceneController.h"
#include "integration/RunSetup.h"
#include "menus/Popup_ExitGame.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/AndroidBackButton.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

namespace {

// Boots the start-up scene as an Android device, moves on to the menu and checks that the managers
// created at start-up are still there before it presses the back key. The order matters: the
// managers exist only after the boot, and the frames run after LoadMenu let the scene change
// finish before the scene name is checked.
class MenuFromStartup : public testsupport::EngineTest {
protected:
    // The run state is reset on both sides of the test; the data directory, being a member, exists
    // before this body runs and outlives the destructor's body.
    MenuFromStartup() { runtest::ResetRunState(); }
    ~MenuFromStartup() override { runtest::ResetRunState(); }
    testsupport::TempDataDir data;
};

TEST_F(MenuFromStartup, TheBackKeyOnTheMenuOpensTheExitConfirmationOfTheOverlay) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Player::Boot("Init");
    engine::Player::Step();
    SceneController::LoadMenu(false);
    engine::Player::RunFrames(10);
    ASSERT_EQ(SceneController::SceneName(), SceneController::MenuScene);
    for (const bool present : {AndroidBackButton::Instance() != nullptr, SaveManager::Instance() != nullptr,
                               AudioManager::Instance() != nullptr, MusicPlayer::Instance() != nullptr,
                               UI_Generic::Instance() != nullptr})
        EXPECT_TRUE(present) << "a manager of the start-up scene is missing in the menu";
    ASSERT_NE(UI_Generic::Instance(), nullptr);
    // Passing true includes inactive objects, so the popup is found while still closed.
    auto* exit = engine::World::FindObjectOfType<Popup_ExitGame>(true);
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->IsOpen());
    // Android's back key arrives as Escape.
    engine::UITestDriver::PressKey(engine::KeyCode::Escape);
    engine::Player::RunFrames(5);
    EXPECT_TRUE(exit->IsOpen());
    engine::Player::Quit();
}

}  // namespace
