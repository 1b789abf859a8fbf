// Loads "Game" headless, lets the hero shoot two enemies dead and follows their drops: coins and
// experience wait while a target is left, then fly to the hero and are granted together.
#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "economy/Attributes.h"
#include "economy/Collectible.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerGear.h"
#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "economy/Rewards.h"
#include "economy/XPLevels.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/LevelTestWorlds.h"
#include "menus/LoadingScreen.h"
#include "RunSetup.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using engine::GameObject; using engine::Player; using engine::Vector3;
using RT = LevelRoom::TYPE;

namespace {

// Sets up a small forest campaign with a bow equipped, loads the scene and places two slimes of
// unequal health before the hero. Conditions are then stepped towards in slices of 0.02, and the
// pending experience, the loot bag and the event counters are read between the kills and after the
// last one. Loot, gear and attributes are process-wide, so they are reset on both sides of the
// test.
constexpr double kStep = 0.02;

class RewardRunFlow : public testsupport::EngineTest {
protected:
    RewardRunFlow() { Save::Generic::ResetForTests(); }
    ~RewardRunFlow() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the random draws of the drops and shots repeat from run to run.
        engine::Random::InitState(3);
        Attributes::ResetState();
        PlayerGear::ResetState();
        Loot::ResetForTests();
        // The persistent managers a run finds: the item registry and the hero roster.
        for (const char* path : {"Templates/Items", "Templates/Managers/PlayerCharacterLibrary"}) {
            GameObject* tmpl = engine::Resources::Load<GameObject>(path);
            // A fatal failure in SetUp leaves it at once and the test body is not run, so the test
            // can rely on both managers.
            ASSERT_NE(tmpl, nullptr) << path;
            // The test loads "Game" afterwards, and without this mark the load would take the
            // managers away.
            engine::SceneManager::DontDestroyOnLoad(engine::World::Instantiate(tmpl));
        }
        ASSERT_NE(Items::Generic(), nullptr);
        ::World* forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        Level* level = leveltest::AddLevel(forest, "Forest_Level3", {RT::Exploration, RT::Gate}, "Forest_Boss_01");
        leveltest::PlayCampaign(forest, level);
        PlayerGear::EquippedWeapon = runtest::RegistryBow();
        // RegistryBow gives null when the template or its bow is missing; this stops the test
        // before an unarmed hero is waited on.
        ASSERT_TRUE(PlayerGear::EquippedWeapon);
    }
    void TearDown() override {
        Loot::ResetForTests();
        // The equipped weapon points into a loaded template, so the static reference is dropped
        // before the engine is torn down.
        PlayerGear::ResetState();
        Attributes::ResetState();
        EngineTest::TearDown();
    }

    Enemy* Spawn(const Vector3& at, float health) {
        GameObject* tmpl = engine::Resources::Load<GameObject>("Templates/Enemies/Enemy_Slime");
        EXPECT_NE(tmpl, nullptr);
        auto* e = engine::World::Instantiate(tmpl, at, engine::Quat::Identity())->GetComponent<Enemy>();
        e->Initialize(::Team::Enemy, 0.f);
        // Follows Initialize so that the health asked for by the test is the one that stands.
        e->SetHP(health, health);
        return e;
    }
    // Tests the condition before each step and once more after the last, so a condition met by
    // step 150 of 150 still counts. With zero steps it only tests.
    template <class Fn>
    bool StepUntil(Fn done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Player::Step(kStep);
        }
        return done();
    }
    static int LootOf(const Item* item) {
        for (const ItemData& d : Loot::Current)
            if (d.Item.get() == item) return d.Quantity;
        return 0;
    }
    static int Pickups() { return static_cast<int>(engine::World::FindObjectsOfType<Collectible>().size()); }

    testsupport::TempDataDir data;
};

TEST_F(RewardRunFlow, KilledEnemiesDropCoinsAndExperienceDeliveredTogetherOnceTheRoomIsClear) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    RewardManager* rewards = RewardManager::Instance();
    XPLevels* levels = XPLevels::Instance();
    ASSERT_NE(rewards, nullptr);
    ASSERT_NE(levels, nullptr);
    // Fixed damage, no critical hits and full accuracy take luck out of the fight: at a plain 100
    // a hit, 150 health needs two hits and 450 needs five.
    Attributes::Damage = 100.f;
    Attributes::CritChance = 0.f;
    Attributes::ShotAccuracy = 1.f;
    Player::RunFrames(60);  // land
    runtest::RemoveRoomEnemies();  // only this test's two enemies
    Player::Step(kStep);

    int deliveries = 0, gains = 0;
    RewardManager::_OnDeliverRewards.Subscribe([&] { ++deliveries; });
    XPLevels::_OnXPReceived.Subscribe([&] { ++gains; });

    for (int i = 0; i < 40; ++i) {
        hero->Move({0.f, 1.f});
        Player::Step(kStep);
    }
    // Read after the walk, since the spawn offsets are relative to it. The first enemy stands
    // about 6.3 units away and the second about 10.2, which makes the first the nearer target.
    const Vector3 at = hero->transform()->position();
    Enemy* near = Spawn(at + Vector3(2.f, 0.f, 6.f), 150.f);
    Enemy* far = Spawn(at + Vector3(-2.f, 0.f, 10.f), 450.f);
    ASSERT_TRUE(near->m_rewardOnDeath);
    ASSERT_TRUE(StepUntil([&] { return near->Behaviour()->BehaviourEnabled && far->Behaviour()->BehaviourEnabled; }, 200));
    // From here the test gives no more input; both kills come from the hero acting by itself.
    hero->Stop();

    // The first kill drops its coins and experience; they wait while the second enemy is the target.
    ASSERT_TRUE(StepUntil([&] { return !near->Alive; }, 600));
    EXPECT_FALSE(rewards->m_delivered);
    EXPECT_EQ(rewards->m_pendingXP, 20);
    const int firstPickups = Pickups();
    EXPECT_GE(firstPickups, 4);  // one coin and three experience pickups
    // The clock below starts only once the second enemy is the target, so the time spent switching
    // is not counted.
    ASSERT_TRUE(StepUntil([&] { return hero->Detection->NearestCharacter.get() == far; }, 50));
    const float second = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return !far->Alive; }, 1200));
    EXPECT_GT(engine::Time::time() - second, 2.f);  // long enough that a free delivery would have come
    // StepUntil returns before taking another step, so this still looks at the moment of the
    // second death.
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(Loot::Current.empty());
    EXPECT_FLOAT_EQ(levels->XP, 0.f);
    EXPECT_EQ(rewards->m_pendingXP, 40);

    // Room clear: the pickups fly to the hero and everything is granted at once.
    ASSERT_TRUE(StepUntil([&] { return deliveries == 1; }, 150));
    // The delivery event comes before the grant: the bag is still empty here and fills within the
    // next 30 steps.
    EXPECT_TRUE(Loot::Current.empty());
    ASSERT_TRUE(StepUntil([&] { return levels->XP > 0.f; }, 30));
    // Each kill drops 5 coins, scaled to 6, so the bag holds 12.
    EXPECT_EQ(LootOf(Items::Generic()->Coin.get()), 2 * RewardItem::ScaledCoins(5));
    EXPECT_EQ(RewardItem::ScaledCoins(5), 6);  // Forest_Level3 pays 1.2 times
    // The 20 experience of each kill arrives as a single gain of 40.
    EXPECT_EQ(gains, 1);
    EXPECT_FLOAT_EQ(levels->XP, 40.f);
    EXPECT_EQ(levels->CurrentLevelIndex, 0);
    // Extra frames would expose a second delivery or a pickup left behind.
    Player::RunFrames(30);
    EXPECT_EQ(Pickups(), 0);
    EXPECT_EQ(deliveries, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
