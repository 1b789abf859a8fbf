/*
 * Exercises scene switching over the small scenes in the fixtures folder: which managers survive a
 * load, what state a switch clears, how long the loading overlay stays, and what a progress wipe
 * keeps. Probe components in those scenes record what they saw on waking, which lets a test check
 * conditions in the middle of a load. Destruction of duplicate managers finishes in a later frame,
 * so several tests step the player before looking at the result.
 */
#include <gtest/gtest.h>

#include "FoundationTestTypes.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SaveManager.h"
#include "foundation/SceneController.h"
#include "menus/LoadingScreen.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/AndroidBackButton.h"

using foundationtest::SingletonProbe;
using foundationtest::TimeScaleProbe;

namespace {
class SceneSwitch : public testsupport::EngineTest {
protected:
    SceneSwitch() : EngineTest("tests/foundation/fixtures") {}
    static std::string Active() { return SceneController::SceneName(); }
    // Gives the time scale the named object's probe recorded when it woke. A missing object yields
    // -1, which cannot pass for the expected 1.
    static float ScaleSeenBy(const char* object) {
        engine::GameObject* g = engine::GameObject::Find(object);
        return g ? g->GetComponent<TimeScaleProbe>()->m_scaleAtAwake : -1.f;
    }
};
}  // namespace

TEST_F(SceneSwitch, SecondManagerOfATypeDestroysItsWholeObject) {
    engine::SceneManager::LoadScene("Twins");
    ASSERT_NE(SingletonProbe::Instance(), nullptr);
    EXPECT_EQ(SingletonProbe::Instance()->m_label, "first");
    // A Ref turns false once its object is destroyed, whereas a raw pointer would be left
    // dangling.
    engine::Ref<engine::GameObject> second(engine::GameObject::Find("Second"));
    engine::Ref<engine::GameObject> child(engine::GameObject::Find("SecondChild"));
    // Both objects must still exist right after the load; the duplicate and its child go only with
    // the step below.
    ASSERT_TRUE(second && child);
    engine::Player::Step();
    EXPECT_FALSE(second);
    EXPECT_FALSE(child);
    EXPECT_EQ(SingletonProbe::Instance()->m_label, "first");
    // The destroyed copy leaves the registered instance alone; the scene's end clears it.
    SceneController::LoadScene("MainMenu");
    EXPECT_EQ(SingletonProbe::Instance(), nullptr);
}

TEST_F(SceneSwitch, PersistentManagerSurvivesAndItsReloadedCopyGoes) {
    SceneController::LoadScene("Init");
    SaveManager* survivor = SaveManager::Instance();
    ASSERT_NE(survivor, nullptr);
    // Holding a Ref as well as the pointer tells a surviving manager from a new one that happens
    // to sit at the same address.
    engine::Ref<SaveManager> kept(survivor);
    SceneController::LoadScene("MainMenu");
    // The second load of Init brings its own SaveManager, which must give way to the survivor on
    // the next step.
    SceneController::LoadScene("Init");
    engine::Player::Step();
    EXPECT_TRUE(kept);
    EXPECT_EQ(SaveManager::Instance(), survivor);
    EXPECT_EQ(engine::World::FindObjectsOfType<SaveManager>().size(), 1u);
}

TEST_F(SceneSwitch, EverySwitchResumesTimeAndDropsBackKeyListeners) {
    struct Case {
        const char* name;
        void (*load)();
        const char* scene;
        const char* probe;
    } cases[] = {
        {"LoadScene", [] { SceneController::LoadScene("Game"); }, "Game", "Run"},
        {"LoadMenu direct", [] { SceneController::LoadMenu(false); }, "MainMenu", "Menu"},
        {"LoadMenu with overlay", [] { SceneController::LoadMenu(true); }, "MainMenu", "Menu"},
        {"LoadGame", [] { SceneController::LoadGame(); }, "Game", "Run"},
        {"Restart", [] { SceneController::Restart(); }, "Twins", nullptr},
    };
    for (const auto& c : cases) {
        // The cases share global engine state, so it is reset to keep one case from affecting the
        // next.
        engine::EngineReset::ResetAll();
        // Starting from Twins gives the Restart case a known scene to return to.
        engine::SceneManager::LoadScene("Twins");
        engine::Time::SetTimeScale(0.f);
        int presses = 0;
        AndroidBackButton::BackButtonPressed.Subscribe([&](AndroidBackButton*) { ++presses; });
        c.load();
        engine::Player::Step();
        EXPECT_EQ(Active(), c.scene) << c.name;
        EXPECT_EQ(engine::Time::timeScale(), 1.f) << c.name;
        if (c.probe) {
            // The scale is read as of the new scene's waking, so resuming time only after the load
            // would fail here even though the check above passes.
            EXPECT_EQ(ScaleSeenBy(c.probe), 1.f) << c.name << ": the new scene woke paused";
        }
        EXPECT_TRUE(AndroidBackButton::BackButtonPressed.empty()) << c.name;
        AndroidBackButton::BackButtonPressed.Invoke(nullptr);
        EXPECT_EQ(presses, 0) << c.name;
    }
}

TEST_F(SceneSwitch, RunLoadKeepsTheOverlayUntilTheRunSceneIsReady) {
    SceneController::LoadMenu(false);
    SceneController::LoadGame();
    // After thirty steps the Game scene is active, but the overlay still waits for
    // LoadingCompleted.
    for (int i = 0; i < 30; ++i) engine::Player::Step();
    EXPECT_EQ(Active(), "Game");
    EXPECT_NE(LoadingScreen::Instance(), nullptr);
    EXPECT_FALSE(LoadingScreen::LoadingCompleted);
    // Nothing in the fixture scene has raised this flag so far, so the test does it in place of a
    // finished run setup.
    LoadingScreen::LoadingCompleted = true;
    for (int i = 0; i < 3; ++i) engine::Player::Step();
    EXPECT_EQ(LoadingScreen::Instance(), nullptr);

    // A menu load completes by itself.
    SceneController::LoadMenu(true);
    for (int i = 0; i < 3; ++i) engine::Player::Step();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(LoadingScreen::Instance(), nullptr);
}

TEST_F(SceneSwitch, RestartOutsideARunReloadsTheActiveScene) {
    SceneController::LoadScene("MainMenu");
    engine::Ref<engine::GameObject> before(engine::GameObject::Find("Menu"));
    SceneController::Restart();
    // The old Menu object must be gone without a step, and the lookup below must find the one from
    // the reloaded scene.
    EXPECT_FALSE(before);
    EXPECT_NE(engine::GameObject::Find("Menu"), nullptr);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(SceneSwitch, SoftWipeKeepsTutorialAndConsentHardWipeForgetsEverything) {
    // Declared first, so it is destroyed last and the final store reset still runs with the
    // directory present.
    testsupport::TempDataDir data;
    Save::Generic::ResetForTests();
    SceneController::LoadScene("MainMenu");
    Save::Generic::Set("PermaLevel", 7);
    SceneController::WipeProgressAndRestart(false);
    EXPECT_EQ(Active(), "Init");
    // The test did not set these two flags itself; the soft wipe has to leave them true, while the
    // level saved above keeps its value of 7.
    EXPECT_TRUE(Save::Generic::Get("TutorialFinished", false));
    EXPECT_TRUE(Save::Generic::Get("GDPRAccepted", false));
    EXPECT_EQ(Save::Generic::Get("PermaLevel", 1), 7);

    // This record exists only in memory, so the hard wipe has to clear that copy too and not just
    // the stored keys.
    Save::LevelInProgress::SaveData = Save::LevelInProgress::Data{};
    SceneController::WipeProgressAndRestart(true);
    EXPECT_EQ(Active(), "Init");
    EXPECT_FALSE(Save::Generic::HasKey("TutorialFinished"));
    EXPECT_FALSE(Save::Generic::HasKey("PermaLevel"));
    EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
    Save::Generic::ResetForTests();
}
