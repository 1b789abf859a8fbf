// Stationary traps, breakable blocks, enemy-contact triggers and the anti-stall timer.
#include <gtest/gtest.h>

#include <vector>

#include "CombatFixture.h"
#include "combat/DestroyableBlock.h"
#include "combat/Enemy.h"
#include "combat/FailSafeDestruction.h"
#include "combat/Trap.h"
#include "combat/TriggerOnEnemyContact.h"
#include "economy/RewardRandom.h"
#include "engine/Physics.h"
#include "foundation/Tags.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"

// A drop table that only counts its deliveries.
class CountingReward : public RewardRandom {
    ENGINE_TYPE(CountingReward, RewardRandom)
public:
    // Shared by the template and every instance, so a delivery counts whichever object makes it.
    // It outlives a test, so tests reading it must set it to zero first.
    static inline int delivered = 0;
    void AddPendingReward(bool) override { ++delivered; }
    static void Reflect(engine::TypeBuilder<CountingReward>&) {}
};
ENGINE_REGISTER(CountingReward);

namespace {

using combattest::CombatTest;
using engine::GameObject;
using engine::Player;
using engine::Vector3;

// Seconds per simulated step, 50 to the second. Time limits below can only be met to within about
// one step.
constexpr double kStep = 0.02;

class PropsTest : public CombatTest {
protected:
    // A live hero with a kinematic body and a capsule tagged "Player", far from everything.
    PlayerIngame* MakeHero() {
        GameObject* g = GameObject::Create("Hero");
        g->set_tag(Tags::Player);
        g->transform()->set_position(Vector3(100, 0, 0));
        // Kinematic, so only Move changes where the hero stands and collisions do not push it off
        // the trap.
        g->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
        g->AddComponent<engine::CapsuleCollider>();
        auto* hero = g->AddComponent<PlayerIngame>();
        hero->Initialize();
        hero->CharacterController = GameObject::Create("Model")->AddComponent<PlayerCharacterIngame>();
        // Large enough to survive the few hits of 10 in the trap test, since a dead hero would end
        // the series early.
        hero->SetHP(1000.f, 1000.f);
        hero->m_reviveTimer = 10.f;
        hero->m_damageTimer = 10.f;
        return hero;
    }
    // A trigger box of size 2 at the origin.
    static GameObject* MakeTriggerBox(const char* name) {
        GameObject* g = GameObject::Create(name);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->set_size(Vector3(2.f));
        box->set_isTrigger(true);
        return g;
    }
    // A kinematic sphere body under `parent` (or alone), placed at `at`.
    static GameObject* MakeBody(const char* name, const Vector3& at, GameObject* parent = nullptr) {
        GameObject* g = GameObject::Create(name);
        if (parent) g->transform()->SetParent(parent->transform(), false);
        g->transform()->set_position(at);
        g->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
        g->AddComponent<engine::SphereCollider>()->set_radius(0.3f);
        return g;
    }
    // Writes the position to the transform and, where there is one, to the body, so that physics
    // and scene agree. Overlaps are noticed only when a step runs afterwards.
    static void Move(GameObject* g, const Vector3& to) {
        g->transform()->set_position(to);
        if (auto* rb = g->GetComponent<engine::Rigidbody>()) rb->set_position(to);
    }
    void RunFor(double seconds) {
        // Adding 0.5 rounds to the nearest step. For 0.1 s the quotient is about 5, and truncating
        // a value a hair below it would lose a step.
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) Player::Step(kStep);
    }
};

// ---- stationary trap ----

TEST_F(PropsTest, AStationaryTrapHitsAtOnceAfterBeingIdleThenOncePerIntervalWhileTheHeroStays) {
    PlayerIngame* hero = MakeHero();
    GameObject* g = MakeTriggerBox("Trap");
    auto* trap = g->AddComponent<TrapStationary>();
    // Two seconds between hits; the waits below are chosen around this figure.
    trap->m_interval = 2.f;
    trap->m_damage = 10.f;
    trap->DamageType = DamageSourceType::Environmental;
    std::vector<float> hitTimes;
    std::vector<AttackData> hits;
    hero->DamageReceived.Subscribe([&](const AttackData& d) {
        hitTimes.push_back(engine::Time::time());
        hits.push_back(d);
    });

    // Three idle seconds exceed the two-second interval, so the trap is ready again and the first
    // hit does not have to wait.
    RunFor(3.0);  // idle longer than the interval
    EXPECT_TRUE(hitTimes.empty());
    const float entered = engine::Time::time();
    Move(hero->gameObject(), Vector3(0, 0, 0));
    RunFor(0.1);
    ASSERT_EQ(hitTimes.size(), 1u);
    // 0.05 s allows two steps of 0.02 s between entering and being hit.
    EXPECT_LE(hitTimes[0] - entered, 0.05f);
    EXPECT_EQ(hits[0].Team, Team::Enemy);
    EXPECT_EQ(hits[0].DamageSourceType, DamageSourceType::Environmental);

    // The next hits come a little over 2 s and 4 s after the first, making three; a fourth would
    // need more than 6 s.
    RunFor(4.5);
    ASSERT_EQ(hitTimes.size(), 3u);
    for (size_t i = 1; i < hitTimes.size(); ++i) {
        // Never sooner than the interval, and late by no more than a couple of steps.
        EXPECT_GT(hitTimes[i] - hitTimes[i - 1], 2.f);
        EXPECT_LT(hitTimes[i] - hitTimes[i - 1], 2.05f);
    }

    // Gone from the area: no more hits; disarmed: none either.
    Move(hero->gameObject(), Vector3(100, 0, 0));
    // Longer than two intervals, so a trap still holding on to the departed hero would show
    // itself.
    RunFor(5.0);
    EXPECT_EQ(hitTimes.size(), 3u);
    // Disarmed before the hero returns. The interval has long run out, so only the primed flag can
    // prevent a hit.
    trap->SetPrimed(false);
    Move(hero->gameObject(), Vector3(0, 0, 0));
    RunFor(3.0);
    EXPECT_EQ(hitTimes.size(), 3u);
}

// ---- breakable blocks ----

TEST_F(PropsTest, ABlockBrokenTwicePaysOnceTakesItsLinkedObjectAtOnceAndGoesAfterTenSeconds) {
    CountingReward::delivered = 0;
    GameObject* rewardTemplate = GameObject::Create("Reward");
    rewardTemplate->SetActive(false);
    auto* reward = rewardTemplate->AddComponent<CountingReward>();
    GameObject* linked = GameObject::Create("Debris");
    GameObject* g = GameObject::Create("Block");
    g->transform()->set_position(Vector3(3, 0, 0));
    auto* block = g->AddComponent<DestroyableBlock>();
    // Set before the first step, by the end of which the block has its own reward placed under
    // itself.
    block->m_rewardTemplate = reward;
    block->m_destroyObject = linked;
    Player::Step(kStep);
    ASSERT_TRUE(block->m_reward);
    EXPECT_EQ(block->m_reward->transform()->parent(), g->transform());
    EXPECT_EQ(block->m_reward->transform()->position(), Vector3(3, 0, 0));

    block->Demolish();
    // The second call must change nothing: the reward is paid once, and it is paid within the
    // first call without a step.
    block->Demolish();
    EXPECT_EQ(CountingReward::delivered, 1);
    // Weak handles that turn false on destruction, so the objects can be checked after they have
    // gone.
    const engine::Ref<GameObject> linkedRef(linked), blockRef(g);
    Player::Step(kStep);
    EXPECT_FALSE(linkedRef);
    // With the step before it this is 9.82 s, still under ten; the next 0.3 s make it 10.12 s.
    RunFor(9.8);
    EXPECT_TRUE(blockRef);
    RunFor(0.3);
    EXPECT_FALSE(blockRef);
    // Removing the block at the end must not pay a second time.
    EXPECT_EQ(CountingReward::delivered, 1);
}

TEST_F(PropsTest, ABreakerTriggerDemolishesABlockWhoseChildColliderEntersIt) {
    CountingReward::delivered = 0;
    GameObject* breaker = MakeTriggerBox("Breaker");
    breaker->AddComponent<DestroyBreakablesOnHit>();
    GameObject* g = GameObject::Create("Block");
    auto* block = g->AddComponent<DestroyableBlock>();
    // The collider belongs to a child while the block component sits on its parent, so the breaker
    // has to find the block from the part that touched it.
    GameObject* part = MakeBody("Part", Vector3(10, 0, 0), g);
    RunFor(0.1);
    // The trigger box was made without a body, so the breaker component must have added this one.
    ASSERT_TRUE(breaker->GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(breaker->GetComponent<engine::Rigidbody>()->isKinematic());
    // Ten units away nothing touches, so the later break is due to the move alone.
    EXPECT_FALSE(block->m_destroyed);
    Move(part, Vector3(0, 0, 0));
    RunFor(0.1);
    EXPECT_TRUE(block->m_destroyed);
}

// ---- enemy contact ----

TEST_F(PropsTest, AnEnemyTriggerIgnoresOtherCollidersAndFiresOnceOrRepeatedly) {
    struct Case { TriggerOnEnemyContact::TRIGGER_TYPE type; int expected; };
    for (const Case c : {Case{TriggerOnEnemyContact::TRIGGER_TYPE::Once, 1},
                         Case{TriggerOnEnemyContact::TRIGGER_TYPE::Repeatable, 2}}) {
        // Each case begins with an empty world. Objects from the previous case are gone, so
        // everything used below is created after this call.
        engine::EngineReset::ResetAll();
        auto* trigger = MakeTriggerBox("Blade")->AddComponent<TriggerOnEnemyContact>();
        trigger->m_triggerType = c.type;
        GameObject* crate = MakeBody("Crate", Vector3(10, 0, 0));
        Enemy* wolf = MakeCharacter<Enemy, CharacterState_Idle>("Wolf");
        Enemy* bat = MakeCharacter<Enemy, CharacterState_Idle>("Bat");
        // The collider is on a child of the enemy, so a contact has to be traced up to its Enemy.
        GameObject* wolfBody = MakeBody("Body", Vector3(20, 0, 0), wolf->gameObject());
        GameObject* batBody = MakeBody("Body", Vector3(30, 0, 0), bat->gameObject());
        std::vector<Enemy*> contacts;
        trigger->EnemyContact.Subscribe([&](Enemy* e) { contacts.push_back(e); });
        Player::Step(kStep);
        // The crate goes first: if it counted as a contact, it would use up the single shot of the
        // Once case. The bodies enter one at a time, which fixes the order as wolf, then bat.
        for (GameObject* body : {crate, wolfBody, batBody}) {
            Move(body, Vector3(0, 0, 0));
            RunFor(0.1);
        }
        // Fatal on a mismatch, because the entries are indexed straight after.
        ASSERT_EQ(static_cast<int>(contacts.size()), c.expected);
        EXPECT_EQ(contacts[0], wolf);
        if (c.expected == 2) {
            EXPECT_EQ(contacts[1], bat);
        }
    }
}

// ---- anti-stall timer ----

class FailSafeTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        // The anti-stall wait runs only while a live hero exists.
        hero = MakeHero();
        GameObject* g = GameObject::Create("Actor");
        actor = g->AddComponent<Destroyable>();
        actor->Team = Team::Enemy;
        // Set by hand because a bare Destroyable is used here with no enemy initialisation to fill
        // these in.
        actor->Alive = true;
        actor->Targetable = true;
        actor->SetHP(100.f, 100.f);
        failSafe = g->AddComponent<FailSafeDestruction>();
        // Keeps only hits of the System kind, so the test's own ranged shots do not appear among
        // the timer's hits.
        actor->DamageReceived.Subscribe([&](const AttackData& d) {
            if (d.DamageSourceType == DamageSourceType::System) systemHits.push_back({engine::Time::time(), d});
        });
        // By the end of this step the timer component has found the Destroyable on its own object.
        Player::Step(kStep);
    }
    static AttackData Shot(float damage) {
        return AttackData(Team::Ally, damage, HitType::Default, DamageSourceType::Ranged, 0.f, DamageElement::Neutral);
    }
    struct Hit { float time; AttackData data; };
    PlayerIngame* hero = nullptr;
    Destroyable* actor = nullptr;
    FailSafeDestruction* failSafe = nullptr;
    std::vector<Hit> systemHits;
};

TEST_F(FailSafeTest, AHitBeforeSixtySecondsRestartsTheWaitThenFivePercentFallsEveryFifthOfASecond) {
    EXPECT_EQ(failSafe->m_destroyable.get(), actor);
    RunFor(59.0);
    // Arrives at 59 s, one second before the limit, and moves the earliest timer hit from 60 s to
    // 119 s.
    actor->ReceiveDamage(Shot(1.f), false);
    // 118.5 s in total but only 59.5 s since the shot. Without the restart the hits would have
    // begun long ago.
    RunFor(59.5);
    EXPECT_TRUE(systemHits.empty());
    EXPECT_FLOAT_EQ(actor->Health, 99.f);

    // Now 61 s since the shot, so about one second of hits at five a second; three is a cautious
    // minimum.
    RunFor(1.5);
    ASSERT_GE(systemHits.size(), 3u);
    EXPECT_GT(systemHits[0].time, 60.f + 59.f);
    for (size_t i = 0; i < systemHits.size(); ++i) {
        const AttackData& d = systemHits[i].data;
        EXPECT_EQ(d.Team, Team::Ally);
        // Five percent of the maximum of 100, not of the remaining 99, which would give 4.95.
        EXPECT_FLOAT_EQ(d.Damage, 5.f);
        EXPECT_EQ(d.Type, HitType::Default);
        EXPECT_EQ(d.Element, DamageElement::Neutral);
        if (i > 0) {
            const float gap = systemHits[i].time - systemHits[i - 1].time;
            // The nominal gap is 0.2 s; the margins absorb the 0.02 s step and rounding.
            EXPECT_GT(gap, 0.19f);
            EXPECT_LT(gap, 0.25f);
        }
    }
    EXPECT_FLOAT_EQ(actor->Health, 99.f - 5.f * static_cast<float>(systemHits.size()));
}

TEST_F(FailSafeTest, TheWaitPausesWhileTheActorIsUntargetableOrTheHeroIsDead) {
    // These 30 s count towards the limit and must survive both pauses.
    RunFor(30.0);
    actor->Targetable = false;
    RunFor(100.0);
    actor->Targetable = true;
    // The actor is targetable again, so the dead hero alone holds the wait during the next 100 s.
    hero->Alive = false;
    RunFor(100.0);
    EXPECT_TRUE(systemHits.empty());
    hero->Alive = true;
    // 30 + 29.5 = 59.5 s of counted time, just short of the limit.
    RunFor(29.5);
    EXPECT_TRUE(systemHits.empty());
    // 60.5 s counted, so the hits begin. A wait that had been reset by the pauses would still be
    // at 30.5 s.
    RunFor(1.0);
    EXPECT_FALSE(systemHits.empty());
}

}  // namespace
