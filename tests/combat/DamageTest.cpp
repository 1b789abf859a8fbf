// The damage packet's rolls and the Destroyable health model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CombatFixture.h"
#include "combat/AttackData.h"
#include "combat/Destroyable.h"
#include "economy/Attributes.h"
#include "foundation/MetaData.h"
#include "foundation/RandomUtils.h"
#include "levels/DifficultyManager.h"

namespace {

using combattest::CombatTest;

// The draws RandomUtils will give after seeding with `seed`.
std::vector<float> DrawsFor(uint32_t seed, int count) {
    // Seeds, records the draws, then seeds again. The second seeding rewinds the generator, so the
    // code under test meets the same values from the first one on.
    RandomUtils::m_random.Seed(seed);
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(RandomUtils::Range(0.f, 1.f));
    RandomUtils::m_random.Seed(seed);
    return out;
}

using AttackDataTest = CombatTest;

// The packet built in each pass is checked against the draw at the same position, which relies on
// the constructor taking one draw per packet. An extra draw anywhere would shift the rest of the
// sequence.
TEST_F(AttackDataTest, CriticalRollFollowsTheSeededDraws) {
    for (float chance : {0.f, 0.3f, 0.5f, 0.9f, 1.f}) {
        const std::vector<float> draws = DrawsFor(1234, 40);
        for (float r : draws) {
            AttackData d(Team::Ally, 10.f, HitType::Default, DamageSourceType::Ranged, chance, DamageElement::Fire);
            // The comparison includes equality: at chance 1 every draw is critical, and at chance
            // 0 a draw of exactly 0 would be.
            EXPECT_EQ(d.Type, r <= chance ? HitType::Critical : HitType::Default) << "chance " << chance << " r " << r;
        }
    }
}

TEST_F(AttackDataTest, ConstructorStoresFieldsAndScalesOnlyEnemyDamage) {
    AttackData ally(Team::Ally, 10.f, HitType::SystemKill, DamageSourceType::Melee, 0.f, DamageElement::Frost);
    EXPECT_FLOAT_EQ(ally.Damage, 10.f);
    EXPECT_EQ(ally.Element, DamageElement::Frost);
    EXPECT_EQ(ally.DamageSourceType, DamageSourceType::Melee);
    // Enemy damage is multiplied by the difficulty in the constructor, while the Ally packet above
    // keeps its 10.
    AttackData enemy(Team::Enemy, 10.f, HitType::Default, DamageSourceType::Melee, 0.f, DamageElement::Neutral);
    EXPECT_FLOAT_EQ(enemy.Damage, 10.f * DifficultyManager::DifficultyMultiplierDamage());

    // A default packet is on the Ally side with no damage and a raw type of 0. Tests that need a
    // particular type set it themselves.
    AttackData empty;
    EXPECT_EQ(empty.Team, Team::Ally);
    EXPECT_EQ(static_cast<int>(empty.Type), 0);
    EXPECT_EQ(empty.Damage, 0.f);
}

TEST_F(AttackDataTest, GetDataTakesTheOppositeSideAndSetsTheElementAfterwards) {
    auto* g = engine::GameObject::Create("Target");
    auto* target = g->AddComponent<Destroyable>();
    // GetData reads the target's Team and gives the packet the other side, so an Enemy target
    // yields an Ally packet. Without an element argument the element is Neutral.
    target->Team = Team::Enemy;
    AttackData d = AttackData::GetData(*target, 7.f, 0.f, DamageSourceType::Ranged);
    EXPECT_EQ(d.Team, Team::Ally);
    EXPECT_EQ(d.Element, DamageElement::Neutral);
    AttackData e = AttackData::GetData(Team::Ally, 7.f, 0.f, DamageSourceType::Ranged, DamageElement::Poison);
    EXPECT_EQ(e.Element, DamageElement::Poison);
}

TEST_F(AttackDataTest, ReinitializeResetsOnlyCriticalAndHeadshotBeforeRolling) {
    // No draw of these seeds is exactly 0, so a crit chance of 0 never rolls a critical.
    DrawsFor(99, 1);
    AttackData crit(Team::Ally, 5.f, HitType::Default, DamageSourceType::Ranged, 1.f, DamageElement::Neutral);
    ASSERT_EQ(crit.Type, HitType::Critical);
    // The old Critical has to be cleared before the new roll. Otherwise a packet that was critical
    // once would stay so even at chance 0.
    crit.m_critChance = 0.f;
    crit.ReinitializeCritAndHeadshot();
    EXPECT_EQ(crit.Type, HitType::Default);

    AttackData kill;
    kill.Type = HitType::SystemKill;
    kill.ReinitializeCritAndHeadshot();
    EXPECT_EQ(kill.Type, HitType::SystemKill);
    // SystemKill survives the reset, but a successful roll still overwrites it, so it becomes
    // Critical at chance 1.
    kill.m_critChance = 1.f;
    kill.ReinitializeCritAndHeadshot();
    EXPECT_EQ(kill.Type, HitType::Critical);
}

TEST_F(AttackDataTest, NoHeadshotSkillNeverRollsAHeadshotWhateverTheAttackSpeed) {
    for (float speed : {0.f, 1.f, 2.5f}) {
        Attributes::AttackSpeed = speed;
        // A headshot would come from a roll, so the check is repeated at each attack speed rather
        // than trusted to a single try.
        for (int i = 0; i < 20; ++i) {
            AttackData d;
            d.Type = HitType::Default;
            d.InitializeHeadshot();
            EXPECT_EQ(d.Type, HitType::Default);
        }
    }
}

// ---------------------------------------------------------------- Destroyable

class DestroyableTest : public CombatTest {
protected:
    // Builds an initialized actor whose events are written to the log. maxHealth counts for the
    // Ally side; for an Enemy, Initialize replaces it with the value from the sheet. The handlers
    // capture the fixture, so it must outlive any event they receive.
    Destroyable* Make(const std::string& name, Team team, float maxHealth) {
        auto* g = engine::GameObject::Create(name);
        auto* d = g->AddComponent<Destroyable>();
        d->Team = team;
        d->MaxHealth = maxHealth;
        d->Initialize(team, 0.f);
        d->DamageReceived += [this, d](const AttackData& a) {
            log.push_back(d->name() + "hit " + std::to_string(static_cast<int>(a.Damage)));
        };
        d->Died += [this](Destroyable* x) { log.push_back(x->gameObject()->name() + " died"); };
        d->Healed += [this](float h) { log.push_back("healed " + std::to_string(static_cast<int>(h))); };
        return d;
    }
    // Sets the fields on a default packet instead of using the full constructor, so Enemy damage
    // is not scaled by difficulty and a 10 stays a 10. The default side is Enemy because the
    // actors from Make are on the Ally side.
    static AttackData Hit(float damage, HitType type = HitType::Default, Team team = Team::Enemy) {
        AttackData a;
        a.Team = team;
        a.Damage = damage;
        a.Type = type;
        return a;
    }
    // Shared by the handlers of an actor, so entries stand in the order in which the events were
    // raised.
    std::vector<std::string> log;
};

TEST_F(DestroyableTest, InitializeFillsHealthFlagsCollidersAndCreatesTheColourController) {
    auto* g = engine::GameObject::Create("Actor");
    g->AddComponent<engine::SphereCollider>();
    auto* child = engine::GameObject::Create("Child");
    child->transform()->SetParent(g->transform());
    child->AddComponent<engine::BoxCollider>();
    auto* d = g->AddComponent<Destroyable>();
    // The colour controller is already there once the component is added, before Initialize runs.
    EXPECT_TRUE(d->MeshColorController);
    d->MaxHealth = 80.f;
    d->Initialize(Team::Ally, 0.f);
    EXPECT_TRUE(d->Alive);
    EXPECT_TRUE(d->Targetable);
    EXPECT_FALSE(d->IsPlayer);
    EXPECT_FLOAT_EQ(d->Health, 80.f);
    // The two are the sphere on the actor itself and the box on its child.
    EXPECT_EQ(d->m_myColliders.size(), 2u);

    // Health is lowered first so that a second fill would show: it would return to 80, but the
    // repeated call leaves it at 10.
    d->Health = 10.f;
    d->Initialize(Team::Ally, 0.f);  // runs once
    EXPECT_FLOAT_EQ(d->Health, 10.f);

    // Being untargetable switches the colliders off but does not block damage: the direct hit
    // takes 10 to 6.
    d->SetTargetable(false);
    for (auto& c : d->m_myColliders) EXPECT_FALSE(c->enabled());
    d->ReceiveDamage(Hit(4.f), false);  // a packet handed directly still lands
    EXPECT_FLOAT_EQ(d->Health, 6.f);
}

TEST_F(DestroyableTest, EnemySideTakesMaxHealthFromTheSheetAndAMissingRowDiesOnTheFirstHit) {
    auto* g = engine::GameObject::Create("Slime");
    auto* d = g->AddComponent<Destroyable>();
    d->Team = Team::Enemy;
    d->ID = "Enemy_Slime";
    d->Initialize(Team::Enemy, 0.f);
    // The sheet's HP is multiplied by the difficulty's health factor, and Health starts at the
    // same value as MaxHealth.
    const float expected = MetaData::GetInt("Enemy_Slime", "HP", MetaData::DestroyableData) *
                           DifficultyManager::DifficultyMultiplierHealth();
    EXPECT_GT(expected, 0.f);
    EXPECT_FLOAT_EQ(d->MaxHealth, expected);
    EXPECT_FLOAT_EQ(d->Health, expected);

    auto* h = engine::GameObject::Create("Nobody");
    auto* n = h->AddComponent<Destroyable>();
    n->Team = Team::Enemy;
    n->ID = "Enemy_Missing";
    n->Initialize(Team::Enemy, 0.f);
    // With no row for the ID, health starts below 0. A hit of 0 damage is then enough to kill,
    // because the death check looks at the health left and not at the damage dealt.
    EXPECT_LT(n->Health, 0.f);
    n->ReceiveDamage(Hit(0.f, HitType::Default, Team::Ally), false);
    EXPECT_FALSE(n->Alive);
}

// The critical multiplier of 2 turns 10 into 20, so both actors drop from 100 to 80. If a receiver
// changed the shared packet itself, the second could be doubled again and would lose 40.
TEST_F(DestroyableTest, OneSharedCriticalPacketIsCopiedPerReceiver) {
    Attributes::CritDamage = 2.f;
    Destroyable* a = Make("A", Team::Ally, 100.f);
    Destroyable* b = Make("B", Team::Ally, 100.f);
    const AttackData shared = Hit(10.f, HitType::Critical);
    a->ReceiveDamage(shared, false);
    b->ReceiveDamage(shared, false);
    EXPECT_FLOAT_EQ(a->Health, 80.f);
    EXPECT_FLOAT_EQ(b->Health, 80.f);
    EXPECT_FLOAT_EQ(shared.Damage, 10.f);
    EXPECT_EQ(shared.Type, HitType::Critical);
}

TEST_F(DestroyableTest, HeadshotKillsWhenAllowedAndIsAnOrdinaryHitOtherwise) {
    Destroyable* a = Make("A", Team::Ally, 100.f);
    AttackData seen;
    a->DamageReceived += [&](const AttackData& d) { seen = d; };
    // A headshot's damage becomes the health that is left, so the listener sees 37 although the
    // packet carried 1.
    a->Health = 37.f;
    a->ReceiveDamage(Hit(1.f, HitType::Headshot), false);
    EXPECT_FLOAT_EQ(seen.Damage, 37.f);
    EXPECT_FALSE(a->Alive);

    Destroyable* b = Make("B", Team::Ally, 100.f);
    // With headshots disallowed, the packet's type is turned into Default before listeners see it
    // and its own damage applies: 100 - 12 = 88.
    b->m_allowHeadshot = false;
    b->DamageReceived += [&](const AttackData& d) { seen = d; };
    b->ReceiveDamage(Hit(12.f, HitType::Headshot), false);
    EXPECT_EQ(seen.Type, HitType::Default);
    EXPECT_FLOAT_EQ(b->Health, 88.f);
    EXPECT_TRUE(b->Alive);
}

TEST_F(DestroyableTest, EventsComeInOrderAndDeathHappensOnce) {
    Destroyable* a = Make("A", Team::Ally, 10.f);
    a->ReceiveDamage(Hit(0.f), false);                      // 0 damage still raises the event
    a->ReceiveDamage(Hit(5.f, HitType::Default, Team::Ally), false);  // own side: dropped
    a->ReceiveDamage(Hit(10.f, HitType::SystemKill), false);  // exactly 0 left: kills
    a->ReceiveDamage(Hit(3.f), false);                       // dead: dropped
    // On a dead actor SystemKill does nothing, not even writing the -1 it leaves on a living one,
    // so Health stays at 0.
    a->SystemKill();
    a->OnDeath();
    EXPECT_EQ(log, (std::vector<std::string>{"hit 0", "hit 10", "A died"}));
    EXPECT_FLOAT_EQ(a->Health, 0.f);
    EXPECT_EQ(a->HitTarget(), engine::Vec3::zero);
}

// The event is raised after the damage is taken off and before the death check. Health goes from
// 10 to -40, the listener sets it to 1, and the check then finds a living actor. Swapping those
// steps would break listeners that save the actor.
TEST_F(DestroyableTest, ListenerRestoringHealthPreventsTheDeathOfThatHit) {
    Destroyable* a = Make("A", Team::Ally, 10.f);
    a->DamageReceived += [a](const AttackData&) { a->Health = 1.f; };
    a->ReceiveDamage(Hit(50.f), false);
    EXPECT_TRUE(a->Alive);
    EXPECT_FLOAT_EQ(a->Health, 1.f);
}

TEST_F(DestroyableTest, HealClampsAndReportsTheAmountAskedForOnlyWhileAlive) {
    Destroyable* a = Make("A", Team::Ally, 100.f);
    // Healing at full health changes nothing, yet the event carries the 50 asked for, not the 0
    // gained.
    a->Heal(50.f);
    EXPECT_FLOAT_EQ(a->Health, 100.f);
    a->Health = 30.f;
    // A negative heal stops at 0 instead of -50. It does not kill either: the death entry in the
    // log comes from SystemKill.
    a->Heal(-80.f);
    EXPECT_FLOAT_EQ(a->Health, 0.f);
    a->SystemKill();
    // The actor is dead, so this raises no event and Health stays at -1. OnRevive is what brings
    // it back, with full health.
    a->Heal(20.f);
    EXPECT_EQ(log, (std::vector<std::string>{"healed 50", "healed -80", "A died"}));
    EXPECT_FLOAT_EQ(a->Health, -1.f);

    a->OnRevive();
    EXPECT_TRUE(a->Alive);
    EXPECT_FLOAT_EQ(a->Health, 100.f);
}

// The log also listens for damage, so a single entry shows that SystemKill goes straight to death,
// leaving Health at -1.
TEST_F(DestroyableTest, SystemKillRaisesDiedWithoutADamageEvent) {
    Destroyable* a = Make("A", Team::Ally, 100.f);
    a->SystemKill();
    EXPECT_EQ(log, std::vector<std::string>{"A died"});
    EXPECT_FLOAT_EQ(a->Health, -1.f);
}

TEST_F(DestroyableTest, MaxHealthOperationsRaiseTheirEventAndHitTargetFollowsTheActor) {
    Destroyable* a = Make("A", Team::Ally, 100.f);
    int changes = 0;
    a->MaxHealthChanged += [&] { ++changes; };
    // Raising the maximum does not heal: MaxHealth becomes 120 and Health stays at 100.
    a->AddMaxHealth(20.f);
    EXPECT_FLOAT_EQ(a->MaxHealth, 120.f);
    EXPECT_FLOAT_EQ(a->Health, 100.f);
    // The first argument ends up in Health. This call and AddMaxHealth raise the event once each,
    // which gives the 2 below.
    a->SetHP(150.f, 130.f);
    EXPECT_FLOAT_EQ(a->Health, 150.f);
    EXPECT_EQ(changes, 2);

    // The hit target is the actor's current position raised by this height: (2, 0, 3) becomes (2,
    // 1.5, 3).
    a->m_hitTargetHeight = 1.5f;
    a->transform()->set_position({2, 0, 3});
    EXPECT_EQ(a->HitTarget(), engine::Vector3(2, 1.5f, 3));
}

}  // namespace
