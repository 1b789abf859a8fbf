/*
 * Checks the game manager's pausing, play time, stage count and modes, and the object pool that
 * reuses instances. Pausing works through the engine's time scale, so the tests set or read that
 * scale and step frames to see its effect on the play time. The run tests create a manager only
 * when they need one, because having none is itself a case. The pool tests use a pool directly,
 * with no manager, and follow instances by pointer through being handed out, freed and handed out
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "menus/LoadingScreen.h"
#include "menus/TutorialManager.h"
#include "support/EngineTest.h"

namespace {
class RunState : public testsupport::EngineTest {
protected:
    RunState() : EngineTest("tests/foundation/fixtures") {}
    static GameManager* NewManager() { return engine::GameObject::Create("Game")->AddComponent<GameManager>(); }
};
}  // namespace

TEST_F(RunState, PausedBelowOneThousandth) {
    // The size of the scale decides, not its sign: -0.0005 counts as paused just as 0.0005 does,
    // while 0.002 is merely very slow.
    const struct {
        float scale;
        bool paused;
    } cases[] = {{0.f, true}, {0.0005f, true}, {-0.0005f, true}, {0.002f, false}, {1.f, false}};
    for (const auto& c : cases) {
        engine::Time::SetTimeScale(c.scale);
        EXPECT_EQ(GameManager::Paused(), c.paused) << c.scale;
    }
}

TEST_F(RunState, PauseOnlyInARunWithoutOverlayAndUnpauseAlways) {
    GameManager::PauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << "no run";

    NewManager();
    auto* overlay = engine::GameObject::Create("Overlay")->AddComponent<LoadingScreen>();
    GameManager::PauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << "overlay up";
    // Destroyed immediately, so the next PauseGame call already finds no overlay without a frame
    // in between.
    engine::World::DestroyImmediate(overlay->gameObject());

    GameManager::PauseGame();
    EXPECT_TRUE(GameManager::Paused());
    GameManager::UnpauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // Unpausing a game that is not paused changes nothing, so callers need not check first.
    GameManager::UnpauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(RunState, PlayTimeCountsScaledTimeOnly) {
    GameManager* gm = NewManager();
    engine::Player::Step();  // Start
    // The baseline is taken after the first step, so whatever Start does to the counter is left
    // out of the measurement.
    const float start = gm->LevelPlayTime;
    const double t0 = engine::Time::timeAsDouble();
    for (int i = 0; i < 60; ++i) engine::Player::Step();
    const float ran = gm->LevelPlayTime - start;
    EXPECT_NEAR(ran, engine::Time::timeAsDouble() - t0, 1e-4);
    // Rules out agreement at zero: sixty frames make about one second.
    EXPECT_GT(ran, 0.9f);
    GameManager::PauseGame();
    for (int i = 0; i < 60; ++i) engine::Player::Step();
    EXPECT_FLOAT_EQ(gm->LevelPlayTime - start, ran);
    // Setting the scale directly also ends the pause. Sixty frames at half speed add about 0.5 to
    // the first 1.0, and the paused stretch adds nothing, hence the factor 1.5.
    engine::Time::SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) engine::Player::Step();
    EXPECT_NEAR(gm->LevelPlayTime - start, ran * 1.5f, 0.02f);
}

TEST_F(RunState, GatesReviveAndModes) {
    EXPECT_EQ(static_cast<int>(GameManager::SceneMode()), 0);
    GameManager* gm = NewManager();
    EXPECT_EQ(gm->Stage, 0);
    EXPECT_FALSE(gm->Revived);
    // The gate argument may be null; each call raises the stage by one.
    gm->OnGateOpened(nullptr);
    gm->OnGateOpened(nullptr);
    EXPECT_EQ(gm->Stage, 2);
    gm->OnRevive();
    EXPECT_TRUE(gm->Revived);

    // In the tutorial a gate changes nothing.
    engine::GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
    gm->OnGateOpened(nullptr);
    EXPECT_EQ(gm->Stage, 2);

    // Initialize puts the scene mode to Open, so the changes below start from a known value.
    gm->Initialize();
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Open);
    GameManager::SetSceneMode(GameManager::SCENEMODE::Quest);
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    // Loading another scene removes the manager, but both modes are static and carry over, which
    // lets a choice made before the load apply after it.
    engine::SceneManager::LoadScene("MainMenu");
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Quest);
    EXPECT_EQ(GameManager::GameMode(), GameManager::GAMEMODE::Infinity);
}

namespace {
class Pool : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        original = engine::GameObject::Create("Bolt");
        original->SetActive(false);
    }
    engine::GameObject* original = nullptr;
    // GoogleTest builds a new fixture for each test, so every test starts with an empty pool.
    ObjectPool pool;
};
}  // namespace

TEST_F(Pool, FreedInstanceIsReusedInactiveAndNewOnesComeAsTheTemplate) {
    // With an active template, a new copy comes out active while a reused one comes out inactive,
    // so the two paths can be told apart.
    original->SetActive(true);
    engine::GameObject* a = pool.Alloc(original);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, original);
    EXPECT_TRUE(a->activeSelf());
    a->transform()->set_position({1, 2, 3});
    pool.Free(a);
    EXPECT_FALSE(a->activeSelf());
    engine::GameObject* again = pool.Alloc(original);
    EXPECT_EQ(again, a);
    EXPECT_FALSE(again->activeSelf());
    // The pool keeps the old position, so whoever takes an instance must place it.
    EXPECT_EQ(again->transform()->position(), engine::Vector3(1, 2, 3));
    // Another template has its own stack.
    engine::GameObject* other = engine::GameObject::Create("Spark");
    engine::GameObject* b = pool.Alloc(other);
    pool.Free(b);
    EXPECT_NE(pool.Alloc(original), b);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Pool, FreeingTwiceNeverHandsOneInstanceToTwoUsers) {
    engine::GameObject* a = pool.Alloc(original);
    pool.Free(a);
    // True means the instance belongs to this pool, even if it was already free.
    EXPECT_TRUE(pool.TryFree(a));
    pool.Free(a);
    engine::GameObject* first = pool.Alloc(original);
    // Had the repeated frees stacked the instance more than once, this call would return it again
    // while the first user still holds it.
    engine::GameObject* second = pool.Alloc(original);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Pool, ForeignInstancesAreRefusedAndDestroyedOnesSkipped) {
    engine::GameObject* stranger = engine::GameObject::Create("Stranger");
    EXPECT_FALSE(pool.TryFree(stranger));
    pool.Free(stranger);
    // A refused object is left as it was, still active.
    EXPECT_TRUE(stranger->activeSelf());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Stranger"), std::string::npos);
    pool.Free(nullptr);
    // Freeing null is reported too, as the second error.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(pool.Alloc(nullptr), nullptr);

    std::vector<std::string> infos;
    auto token = engine::Debug::logMessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Log && m.find("destroyed") != std::string::npos) infos.push_back(m);
        });
    engine::GameObject* a = pool.Alloc(original);
    engine::GameObject* b = pool.Alloc(original);
    pool.Free(a);
    pool.Free(b);
    // Destroyed while lying in the pool, so its stack now holds two dead entries.
    engine::World::DestroyImmediate(a);
    engine::World::DestroyImmediate(b);
    // One call has to step over both dead entries, logging each, before it makes a new instance.
    engine::GameObject* fresh = pool.Alloc(original);
    // The listener refers to a local list, so it must be gone before the test ends.
    engine::Debug::logMessageReceived().Unsubscribe(token);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(infos.size(), 2u);
    EXPECT_NE(infos[0].find("Bolt"), std::string::npos);
}
