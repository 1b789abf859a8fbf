// Rewards on their objects, the run's reward queue and its delivery, and the pickups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "combat/Character.h"
#include "economy/Attributes.h"
#include "economy/Collectible.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "economy/Rewards.h"
#include "economy/XPLevels.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/LevelTestWorlds.h"

using engine::GameObject;
using engine::Player;
using engine::Vector3;
using SCENEMODE = GameManager::SCENEMODE;

namespace {

// Seconds per engine step. RunSeconds turns durations into whole steps of this size, and timing
// tolerances below are given as multiples of it.
constexpr double kStep = 0.02;
using Reason = PlayerInventory::MOVEMENT_REASON_NAME;
using Event = PlayerInventory::EVENT;

// Puts a reward manager, run experience and a hero on freshly reset static state, and records
// delivery and experience events while a test steps the engine. Tests queue rewards, advance time,
// then read the results from the static loot list and the components.
class RewardsTest : public testsupport::EconomyTest {
protected:
    // Resets the static state before creating the components, so nothing they pick up comes from
    // an earlier test. The fixed seed makes random draws repeat. The hero starts alive at 50 of
    // 200 health, in open mode and with no target assigned, the state in which a delivery is not
    // held back.
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Random::InitState(5);
        Attributes::ResetState();
        Loot::ResetForTests();
        GameManager::ResetStatics();
        WorldManager::ResetStatics();
        GameManager::SetSceneMode(SCENEMODE::Open);
        manager = GameObject::Create("RewardManager")->AddComponent<RewardManager>();
        levels = GameObject::Create("XPLevels")->AddComponent<XPLevels>();
        GameObject* h = GameObject::Create("Hero");
        detection = h->AddComponent<PlayerRangeDetection>();
        hero = h->AddComponent<PlayerIngame>();
        hero->SetHP(50.f, 200.f);
        hero->Alive = true;
        // Stores the time of each delivery event, so a test can check both how many came and when.
        deliverToken = RewardManager::_OnDeliverRewards.Subscribe([this] { deliveredAt.push_back(engine::Time::time()); });
        xpToken = XPLevels::_OnXPReceived.Subscribe([this] { ++xpGains; });
    }
    // Both handlers capture this fixture, so they must be removed before it is destroyed; the
    // events are static and would otherwise keep a dangling pointer.
    void TearDown() override {
        RewardManager::_OnDeliverRewards.Unsubscribe(deliverToken);
        XPLevels::_OnXPReceived.Unsubscribe(xpToken);
        Loot::ResetForTests();
        Attributes::ResetState();
        GameManager::ResetStatics();
        WorldManager::ResetStatics();
        EconomyTest::TearDown();
    }

    // A reward object with a drop table over the given kinds.
    RewardRandom* MakeTable(const std::string& name = "Reward") {
        // The table starts without rewards. AddItem and AddXP attach theirs to the same
        // GameObject, and all must be there before the first queueing, which fixes the draw.
        return GameObject::Create(name)->AddComponent<RewardRandom>();
    }
    // The chance is a fraction: 1 drops for certain and 0 never does. The default keeps randomness
    // out of tests that are not about drawing.
    RewardItem* AddItem(RewardRandom* table, const std::string& id, int quantity, float chance = 1.f) {
        auto* r = table->gameObject()->AddComponent<RewardItem>();
        r->Item = ItemData(item(id), quantity);
        r->DropChance = chance;
        return r;
    }
    RewardXP* AddXP(RewardRandom* table, int count) {
        auto* r = table->gameObject()->AddComponent<RewardXP>();
        r->Count = count;
        return r;
    }
    // Returns the quantity of the first entry with this ID, or 0 if there is none. Checks of a
    // sum, such as 36 coins from two payments, therefore also depend on equal items sharing one
    // entry.
    int LootOf(const std::string& id) const {
        for (const ItemData& d : Loot::Current)
            if (d.Item && d.Item->ID() == id) return d.Quantity;
        return 0;
    }
    // Adding 0.5 before the cast rounds to the nearest step count. 1.3 / 0.02 should be 65 steps,
    // but a quotient a hair below that would be cut to 64 without it.
    void RunSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) Player::Step(kStep);
    }
    // Places the level in a Forest world whatever its ID says, so coin cases such as Winter_Level1
    // and Forest_Level2 differ by level ID and not by world.
    void SetLevel(const std::string& id) {
        ::World* world = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        WorldManager::SetWorld(world);
        WorldManager::SetLevel(leveltest::AddLevel(world, id, {}, "Forest_Boss_01"));
    }

    RewardManager* manager = nullptr;
    XPLevels* levels = nullptr;
    PlayerIngame* hero = nullptr;
    PlayerRangeDetection* detection = nullptr;
    // Engine time of each delivery event, in order; empty means no flight has started.
    std::vector<float> deliveredAt;
    // Counts gain events, not points, which is how a test tells one combined gain from several.
    int xpGains = 0;
    engine::EventToken deliverToken = 0, xpToken = 0;
};

// Two tables queued in the same frame share one delivery and one gain of 30 + 20 = 50. The checks
// bracket both delays: no flight after 1.3 s, flight by 1.36 s, still no loot at 1.56 s,
// everything granted by 1.7 s.
TEST_F(RewardsTest, DeliveryWaitsThenRaisesTheFlightThenGrantsAllExperienceInOneGain) {
    RewardRandom* first = MakeTable();
    AddXP(first, 30);
    AddItem(first, "Currency_Coin", 10);
    RewardRandom* second = MakeTable();
    AddXP(second, 20);
    Player::Step(kStep);
    const float queuedAt = engine::Time::time();
    first->AddPendingReward(false);
    second->AddPendingReward(false);
    EXPECT_EQ(manager->m_pendingXP, 50);
    // False means a delivery is armed. A manager with nothing queued reads true.
    EXPECT_FALSE(manager->m_delivered);

    // The trigger holds on the next frame; the pickups fly 1.3 s later.
    RunSeconds(1.3);
    EXPECT_TRUE(deliveredAt.empty());
    RunSeconds(0.06);
    ASSERT_EQ(deliveredAt.size(), 1u);
    // Expects about 1.32 s, the 1.3 s wait plus the frame on which the trigger is noticed, with
    // two steps of slack for frame order.
    EXPECT_NEAR(deliveredAt[0] - queuedAt, 1.3f + kStep, 2 * kStep);
    // The flight event comes before the grant, so loot and experience must still be untouched
    // here.
    EXPECT_TRUE(Loot::Current.empty());
    EXPECT_EQ(xpGains, 0);

    // 0.3 s after the flight everything is granted.
    RunSeconds(0.2);
    EXPECT_TRUE(Loot::Current.empty());
    RunSeconds(0.14);
    EXPECT_EQ(LootOf("Currency_Coin"), 10);
    EXPECT_EQ(xpGains, 1);
    EXPECT_FLOAT_EQ(levels->XP, 50.f);
    EXPECT_EQ(manager->m_pendingXP, 0);
    EXPECT_TRUE(manager->m_pendingRewards.empty());

    // Disarmed: nothing more happens until a new reward is queued.
    RunSeconds(3.0);
    // Three seconds is longer than a whole 1.6 s cycle, so a manager left armed would have
    // delivered a second time by now.
    EXPECT_EQ(deliveredAt.size(), 1u);
    EXPECT_EQ(LootOf("Currency_Coin"), 10);
}

// Checks that either a target or battle mode alone holds the delivery, while quest mode by itself
// does not. Held rewards must stay queued and arrive once the cause is gone.
TEST_F(RewardsTest, DeliveryIsHeldWhileTheHeroHasATargetOrABattleRuns) {
    auto* enemy = GameObject::Create("Enemy")->AddComponent<Character>();
    struct Case {
        const char* name;
        bool target;
        SCENEMODE mode;
        bool held;
    };
    const Case cases[] = {
        {"open, no target", false, SCENEMODE::Open, false},
        {"open, target", true, SCENEMODE::Open, true},
        {"battle, no target", false, SCENEMODE::Battle, true},
        {"quest, no target", false, SCENEMODE::Quest, false},
        {"quest, target", true, SCENEMODE::Quest, true},
    };
    for (const Case& c : cases) {
        // The cases share one manager, one hero and the static loot, so the coins and delivery
        // times of the previous case have to go first.
        Loot::Flush();
        deliveredAt.clear();
        detection->NearestCharacter = c.target ? enemy : nullptr;
        GameManager::SetSceneMode(c.mode);
        RewardRandom* table = MakeTable();
        AddItem(table, "Currency_Coin", 4);
        table->AddPendingReward(false);
        // Five seconds is about three times an unhindered delivery, so an empty record here means
        // held and not merely late.
        RunSeconds(5.0);
        EXPECT_EQ(deliveredAt.empty(), c.held) << c.name;
        EXPECT_EQ(LootOf("Currency_Coin"), c.held ? 0 : 4) << c.name;
        // Once the room is clear the held rewards come 1.6 s later.
        detection->NearestCharacter = nullptr;
        GameManager::SetSceneMode(SCENEMODE::Open);
        // For cases that were not held, this extra wait also shows that the 4 coins are not paid a
        // second time.
        RunSeconds(1.7);
        EXPECT_EQ(LootOf("Currency_Coin"), 4) << c.name;
    }
}

// The first routine is due to grant at about 1.6 s and the second, armed at 0.5 s, at about 2.1 s.
// Both share one queue, so the earlier grant must take the late reward along and leave nothing for
// the later one.
TEST_F(RewardsTest, ARewardQueuedDuringADeliveryIsGrantedOnce) {
    RewardRandom* a = MakeTable();
    AddItem(a, "Currency_Coin", 3);
    RewardRandom* b = MakeTable();
    AddItem(b, "Currency_Gem", 2);
    a->AddPendingReward(false);
    RunSeconds(0.5);
    // Re-arms delivery: a second routine starts while the first still waits.
    b->AddPendingReward(false);
    // This is 1.8 s after the first queueing: past the first grant but before the second, and the
    // gems are already there.
    RunSeconds(1.3);
    EXPECT_EQ(LootOf("Currency_Coin"), 3);
    EXPECT_EQ(LootOf("Currency_Gem"), 2);
    // At 2.8 s the second routine has finished too; unchanged totals show that it found the queue
    // empty.
    RunSeconds(1.0);
    EXPECT_EQ(LootOf("Currency_Coin"), 3);
    EXPECT_EQ(LootOf("Currency_Gem"), 2);
}

// The stat is a percentage applied together with the level's multiplier, and the result is cut to
// a whole number: 10 coins with a boost of 20 make 12, and 12 x 1.5 = 18. Without a current level
// the multiplier counts as 1.
TEST_F(RewardsTest, CoinsFollowTheLevelMultiplierAndTheCoinDropStat) {
    struct Case {
        const char* level;  // none: no current level
        float coinBoost;
        int quantity;
        int coins;
    };
    const Case cases[] = {
        {"Winter_Level1", 20.f, 10, 18},  // trunc(1.5 x 12)
        {"Forest_Level2", 0.f, 7, 7},     // trunc(1.1 x 7) = 7.7 -> 7
        {nullptr, 20.f, 10, 12},
        {"Forest_NoRow", 0.f, 9, 9},      // a level without a sheet value counts 1
    };
    for (const Case& c : cases) {
        // Drops the level of the previous case, so that the case with a null level really runs
        // without one.
        WorldManager::ResetStatics();
        if (c.level) SetLevel(c.level);
        Attributes::CoinDropBoost = c.coinBoost;
        EXPECT_EQ(RewardItem::ScaledCoins(c.quantity), c.coins) << (c.level ? c.level : "no level");
    }
    // Only coins are scaled.
    SetLevel("Winter_Level1");
    Attributes::CoinDropBoost = 20.f;
    RewardRandom* table = MakeTable();
    AddItem(table, "Currency_Coin", 10);
    AddItem(table, "Currency_Gem", 10);
    table->AddPendingReward(false);
    // Both items sit in the same table under the same level and boost, so the gems staying at 10
    // shows that scaling depends on the item.
    RunSeconds(1.7);
    EXPECT_EQ(LootOf("Currency_Coin"), 18);
    EXPECT_EQ(LootOf("Currency_Gem"), 10);
}

// Guards against writing the scaled quantity back to the reward. Each payment must start from 10
// and give 18, so three make 54; if the first left 18 behind, the second would be scaled from
// that.
TEST_F(RewardsTest, ARandomRewardQueuedTwicePaysTheSameTwiceWithoutCompoundingCoins) {
    SetLevel("Winter_Level1");
    Attributes::CoinDropBoost = 20.f;
    RewardRandom* table = MakeTable();
    RewardItem* coins = AddItem(table, "Currency_Coin", 10);
    AddXP(table, 5);
    // Twice in one delivery, then once more in a later one.
    table->AddPendingReward(false);
    table->AddPendingReward(false);
    // Two queueings of a two-reward table give four entries: repeats are kept, not merged.
    EXPECT_EQ(manager->m_pendingRewards.size(), 4u);
    RunSeconds(1.7);
    EXPECT_EQ(LootOf("Currency_Coin"), 36);
    EXPECT_FLOAT_EQ(levels->XP, 10.f);
    table->AddPendingReward(false);
    RunSeconds(1.7);
    EXPECT_EQ(LootOf("Currency_Coin"), 54);
    // The source item keeps its quantity, since scaling affects what is paid out and not the
    // reward itself.
    EXPECT_EQ(coins->Item.Quantity, 10);
}

// The expected drops fit a chance multiplied by 1 + stat / 100: with a stat of 100, 0.5 x 2 = 1 is
// certain and 0 x 2 stays 0. The result of the first draw is kept for later queueings.
TEST_F(RewardsTest, DrawingHappensOnceAtTheFirstQueueingWithTheLootDropStat) {
    // A table with nothing to draw queues nothing.
    MakeTable()->AddPendingReward(true);
    // The flag stays true, so an empty table does not arm a delivery.
    EXPECT_TRUE(manager->m_delivered);
    EXPECT_TRUE(manager->m_pendingRewards.empty());
    // chance 1 always; 0.5 with a loot-drop stat of 100 always; chance 0 never.
    for (int run = 0; run < 40; ++run) {
        // The stat is 0 while the table is built and rises to 100 just before queueing. A draw
        // made too early would miss the gem in about half of the 40 runs.
        Attributes::LootDrop = 0.f;
        RewardRandom* table = MakeTable();
        RewardItem* sure = AddItem(table, "Currency_Coin", 1, 1.f);
        RewardItem* boosted = AddItem(table, "Currency_Gem", 1, 0.5f);
        AddItem(table, "Currency_Energy", 1, 0.f);
        Attributes::LootDrop = 100.f;
        table->AddPendingReward(false);
        ASSERT_TRUE(table->m_rewardsDrawn);
        // The full list keeps all three rewards, while the drawn list holds the two that passed
        // their chance.
        ASSERT_EQ(table->m_rewards.size(), 3u);
        ASSERT_EQ(table->m_shuffledRewards.size(), 2u) << run;
        // Despite its name, the drawn list is in the order the rewards were added.
        EXPECT_EQ(table->m_shuffledRewards[0].get(), sure);
        EXPECT_EQ(table->m_shuffledRewards[1].get(), boosted);
        // Not drawn again, whatever the stat says now.
        Attributes::LootDrop = -100.f;
        // Were the draw repeated at a stat of -100, the boosted chances would shrink, so a size
        // still at 2 shows the first result being reused.
        table->AddPendingReward(false);
        EXPECT_EQ(table->m_shuffledRewards.size(), 2u);
    }
}

// Unlike the table's own draw, the choice of gear is made anew at each queueing. The item is read
// straight after each one because the next draw may replace it, yet both must be granted.
TEST_F(RewardsTest, GearIsDrawnAtEveryQueueingAndEachDrawIsGranted) {
    PlayerInventory::AddItems({ItemData(item("Weapon_Bow"), 1), ItemData(item("Armor_Robe"), 1),
                               ItemData(item("Accessory_Ring"), 1)},
                              Event::receive_as_reward, Reason::debug);
    RewardRandom* table = MakeTable();
    auto* gear = table->gameObject()->AddComponent<RewardGear>();
    std::vector<Item*> drawn;
    table->AddPendingReward(false);
    drawn.push_back(gear->m_itemData.Item.get());
    table->AddPendingReward(false);
    drawn.push_back(gear->m_itemData.Item.get());
    ASSERT_NE(drawn[0], nullptr);
    ASSERT_NE(drawn[1], nullptr);
    RunSeconds(1.7);
    // Both draws may pick the same item, so the total has to be 2 while each drawn ID needs just
    // one or more.
    int total = 0;
    for (const ItemData& d : Loot::Current) total += d.Quantity;
    EXPECT_EQ(total, 2);
    EXPECT_GE(LootOf(drawn[0]->ID()), 1);
    EXPECT_GE(LootOf(drawn[1]->ID()), 1);
}

// Destroys the table between queueing and grant, so coins, experience and healing must all come
// from what the queue keeps by itself.
TEST_F(RewardsTest, QueuedRewardsOutliveTheirOwnerAndHealThePercentOfMaximumHealth) {
    GameObject* owner = GameObject::Create("Enemy");
    RewardRandom* table = MakeTable();
    // As a child of the owner, the table is destroyed along with it.
    table->transform()->SetParent(owner->transform());
    AddItem(table, "Currency_Coin", 6);
    AddXP(table, 12);
    table->gameObject()->AddComponent<RewardHealth>()->HealAmount = 25.f;
    // The reference turns false once its object is destroyed, which allows the check below without
    // touching the raw pointer.
    engine::Ref<RewardRandom> ref = table;
    table->AddPendingReward(true);
    engine::World::Destroy(owner);
    RunSeconds(0.5);
    // The table is gone at 0.5 s, well before the flight at 1.3 s and the grant at 1.6 s.
    ASSERT_FALSE(ref);
    RunSeconds(1.2);
    EXPECT_EQ(LootOf("Currency_Coin"), 6);
    EXPECT_FLOAT_EQ(levels->XP, 12.f);
    EXPECT_FLOAT_EQ(hero->Health, 100.f);  // 50 + 25 % of 200
}

// Builds on the rewards fixture because pickups react to the manager's delivery event and fly to
// the hero.
class CollectibleTest : public RewardsTest {
protected:
    // The body and collider are added before the pickup component, so they are there whenever it
    // looks for them. Without a body the pickup stays where it is put, which gives the flight test
    // a known start.
    Collectible* MakePickup(const Vector3& at, bool withBody) {
        GameObject* g = GameObject::Create("Pickup");
        g->transform()->set_position(at);
        if (withBody) {
            g->AddComponent<engine::Rigidbody>();
            g->AddComponent<engine::SphereCollider>()->set_radius(0.2f);
        }
        return g->AddComponent<CollectibleCoin>();
    }
};

// A plain body dropped from the same height serves as the measure of ordinary gravity. After one
// second both are still far above the ground, so their speeds can be compared.
TEST_F(CollectibleTest, APickupFallsFasterThanGravityUntilItLandsThenRests) {
    hero->transform()->set_position({50.f, 0.f, 50.f});
    GameObject* plain = GameObject::Create("Plain");
    plain->transform()->set_position({-10.f, 100.f, 0.f});
    auto* plainBody = plain->AddComponent<engine::Rigidbody>();
    Collectible* pickup = MakePickup({10.f, 100.f, 0.f}, true);
    RunSeconds(1.0);
    ASSERT_TRUE(pickup->m_rb);
    // Falling speeds are negative, so the pickup must be below the plain body's value by more than
    // 1 unit per second.
    EXPECT_LT(pickup->m_rb->velocity().y, plainBody->velocity().y - 1.f);

    // Landing removes the body: it stays where it landed.
    GameObject* floor = GameObject::Create("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at 0. A pickup of radius 0.2 comes
    // to rest just above that, well under the limit of 1 checked last.
    floor->transform()->set_position({0.f, -0.5f, 0.f});
    floor->AddComponent<engine::BoxCollider>()->set_size({40.f, 1.f, 40.f});
    Collectible* landing = MakePickup({0.f, 2.f, 0.f}, true);
    RunSeconds(2.0);
    EXPECT_FALSE(landing->m_rb);
    EXPECT_EQ(landing->GetComponent<engine::Rigidbody>(), nullptr);
    const Vector3 rest = landing->transform()->position();
    RunSeconds(1.0);
    // Exact equality is intended: with its body gone, nothing may move the pickup even slightly.
    EXPECT_EQ(landing->transform()->position(), rest);
    EXPECT_LT(rest.y, 1.f);
}

// The flight ends 1 unit above the hero at (4, 1, 0), so after half of the 1 s flight the pickup
// is near (2, 0.5, 0). On arrival it is destroyed and leaves a copy of its effect.
TEST_F(CollectibleTest, OnDeliveryAPickupFliesAboveTheHeroOnceAndLeavesItsEffect) {
    hero->transform()->set_position({4.f, 0.f, 0.f});
    GameObject* effect = GameObject::Create("Effect");
    effect->SetActive(false);
    Collectible* pickup = MakePickup({0.f, 0.f, 0.f}, false);
    pickup->m_destroyTemplate = effect;
    pickup->SetCollectAnimationTime(1.f);
    engine::Ref<Collectible> ref = pickup;
    Player::Step(kStep);
    // Raises the event directly, so the flight is tested without a queue or the 1.3 s wait.
    RewardManager::_OnDeliverRewards.Invoke();
    RewardManager::_OnDeliverRewards.Invoke();  // a second event changes nothing
    RunSeconds(0.5);
    ASSERT_TRUE(ref);
    const Vector3 mid = pickup->transform()->position();
    EXPECT_NEAR(mid.x, 2.f, 0.1f);  // linear curve: half way to 1 unit above the hero
    EXPECT_NEAR(mid.y, 0.5f, 0.05f);
    // Brings the flight to 1.1 s, just past its end.
    RunSeconds(0.6);
    EXPECT_FALSE(ref);
    int effects = 0;
    // Passing true includes inactive objects, which is needed to count the switched-off template.
    // Matching the start of the name finds the copy even if its name has a suffix.
    for (engine::Transform* t : engine::World::FindObjectsOfType<engine::Transform>(true))
        if (t->gameObject()->name().rfind("Effect", 0) == 0) ++effects;
    EXPECT_EQ(effects, 2);  // the template and the copy left behind
}

}  // namespace
