// Skill kinds on volleys, projectiles and the hero.
#include <gtest/gtest.h>

#include <string>

#include "SkillsFixture.h"
#include "combat/AttackData.h"
#include "hero/Attack_Player.h"
#include "hero/ProjectileSpinner.h"
#include "hero/Skill_AttackBoost.h"
#include "hero/Skill_Combo.h"
#include "hero/Skill_Confidence.h"
#include "hero/Skill_ConfidenceHealer.h"
#include "hero/Skill_CritMaster.h"
#include "hero/Skill_DeathBomb.h"
#include "hero/Skill_DiagonalProjectiles.h"
#include "hero/Skill_AttackSpeedBoost.h"
#include "hero/Skill_FastLevelUp.h"
#include "hero/Skill_Greed.h"
#include "hero/Skill_Haste.h"
#include "hero/Skill_Headshot.h"
#include "hero/Skill_HealthBoost.h"
#include "hero/Skill_LiveTwice.h"
#include "hero/Skill_Multiprojectile.h"
#include "hero/Skill_Multishot.h"
#include "hero/Skill_OrbitingProjectiles.h"
#include "hero/Skill_ParallelProjectiles.h"
#include "hero/Skill_Piercing.h"
#include "hero/Skill_Ricochet.h"
#include "hero/Skill_Ricochet_Spread.h"
#include "hero/Skill_StaffCharge.h"

namespace {
using namespace engine;
using skillstest::SkillsTest;
using SkillEffectsTest = SkillsTest;

// Counts shots in flight. Inactive objects are templates or pooled shots, and m_willDestroy marks
// a shot whose flight has already ended, so both are left out.
int ActiveShots() {
    int n = 0;
    for (Projectile* p : engine::World::FindObjectsOfType<Projectile>())
        if (p->gameObject()->activeInHierarchy() && !p->m_willDestroy) ++n;
    return n;
}

// ---- volleys ----

TEST_F(SkillEffectsTest, OwnedPointsSetTheVolleyCountsPatternsCritAndBoost) {
    Destroyable* target = MakeEnemy({0, 0, 5});
    Attributes::CritChance = 5.f;
    Give<Skill_Multishot>(2);
    Give<Skill_Multiprojectile>(1);
    Give<Skill_DiagonalProjectiles>(2);
    Give<Skill_ParallelProjectiles>(1);
    Give<Skill_CritMaster>(2);
    Give<Skill_AttackBoost>(3);
    const Attack_Player::SequenceValues v = Attack_Player::ReadSequenceValues(*target);
    // Multishot points are taken as they are, while the straight count includes the shot fired
    // without any skill, so one point gives 2.
    EXPECT_EQ(v.multishotCount, 2);
    EXPECT_EQ(v.straightProjectileCount, 2);
    EXPECT_EQ(v.diagonalProjectileCount, 2);
    EXPECT_EQ(v.parallelProjectileCount, 1);
    // The stat is in percent and the result a fraction: 5 plus 20 for each of two points makes 45
    // %, or 0.45. The boost below is 0.35 per point, 1.05 for three.
    EXPECT_FLOAT_EQ(v.critChance, 0.45f);
    EXPECT_FLOAT_EQ(v.attackBoost, 1.05f);
}

TEST_F(SkillEffectsTest, HeadshotChanceFollowsPointsMultishotAndAttackSpeed) {
    // A tiny attack speed lifts any positive chance above 1; no points never give a headshot.
    Attributes::AttackSpeed = 0.001f;
    // Without points the chance must be exactly zero, as the tiny attack speed would blow up
    // anything above it.
    for (int i = 0; i < 20; ++i) {
        AttackData packet = Packet(10.f);
        packet.InitializeHeadshot();
        EXPECT_NE(packet.Type, HitType::Headshot);
    }
    Give<Skill_Headshot>(1);
    Give<Skill_Multishot>(3);
    AttackData packet = Packet(10.f);
    packet.InitializeHeadshot();
    EXPECT_EQ(packet.Type, HitType::Headshot);
    // 12 % / 4 volleys / attack speed 1: 3 % per shot.
    Attributes::AttackSpeed = 1.f;
    int headshots = 0;
    for (int i = 0; i < 4000; ++i) {
        AttackData p = Packet(10.f);
        p.InitializeHeadshot();
        headshots += p.Type == HitType::Headshot;
    }
    // The standard deviation over 4000 rolls is about 0.0027, so the tolerance leaves more than
    // four of them for luck, yet still rules out the undivided 12 %.
    EXPECT_NEAR(headshots / 4000.f, 0.03f, 0.012f);
}

// ---- projectiles ----

TEST_F(SkillEffectsTest, PiercingShotPassesThroughEveryEnemyInItsPath) {
    Give<Skill_Piercing>();
    Enemy* a = MakeTriggerEnemy({0, 0, 4});
    Enemy* b = MakeTriggerEnemy({0, 0, 8});
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 40.f);
    RunSeconds(1.f);
    // Both enemies lose the full 40, so passing through the first does not weaken the shot for the
    // second.
    EXPECT_FLOAT_EQ(a->Health, 960.f);
    EXPECT_FLOAT_EQ(b->Health, 960.f);
    EXPECT_FALSE(p->m_willDestroy);
}

TEST_F(SkillEffectsTest, OneRicochetTurnsToTheNearestOtherEnemyHitsItAndEnds) {
    Give<Skill_Ricochet>()->Range = 6.f;
    Enemy* a = MakeTriggerEnemy({0, 0, 5});
    Enemy* near = MakeTriggerEnemy({3, 0, 5});
    Enemy* farther = MakeTriggerEnemy({-5, 0, 5});
    // About 2.2 units from the first enemy, this one is closer than the live one 3 units away, so
    // the turn goes wrong if dead enemies are not skipped.
    Enemy* dead = MakeTriggerEnemy({1, 0, 7});
    dead->Alive = false;
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 100.f);
    RunSeconds(2.f);
    EXPECT_FLOAT_EQ(a->Health, 900.f);
    // A turn halves the straight shot's damage.
    EXPECT_FLOAT_EQ(near->Health, 950.f);
    // At 5 units it lies within the range of 6, so it is spared only because a nearer enemy was
    // chosen and the single ricochet is then used up.
    EXPECT_FLOAT_EQ(farther->Health, 1000.f);
    EXPECT_FLOAT_EQ(dead->Health, 1000.f);
    EXPECT_TRUE(p->m_willDestroy);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkillEffectsTest, RicochetWithoutATargetEndsTheShotUnlessItPierces) {
    Give<Skill_Ricochet>()->Range = 6.f;
    MakeTriggerEnemy({0, 20, 5});  // out of range of both hits
    for (const bool piercing : {false, true}) {
        SCOPED_TRACE(piercing);
        if (piercing) Give<Skill_Piercing>();
        // The second round flies 100 units aside, which keeps the first round's surviving enemy
        // out of ricochet range. The ricochet skill stays owned, so Piercing is the only
        // difference.
        const float x = piercing ? 100.f : 0.f;
        Enemy* a = MakeTriggerEnemy({x, 0, 5});
        Projectile_Straight* p = Fire({x, 0, 0}, Vec3::forward, 100.f);
        RunSeconds(0.5f);
        EXPECT_FLOAT_EQ(a->Health, 900.f);
        EXPECT_EQ(p->m_willDestroy, !piercing);
    }
}

TEST_F(SkillEffectsTest, ARearmedPooledShotStartsItsRicochetCountAgain) {
    Give<Skill_Ricochet>()->Range = 6.f;
    MakeTriggerEnemy({0, 0, 5});
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 100.f);
    RunSeconds(0.5f);
    // The counter is a component on the shot, so it stays on the object through the pool and has
    // to be reset when the shot is armed again.
    auto* data = p->GetComponent<Skill_Ricochet::RicochetData>();
    ASSERT_NE(data, nullptr);
    // The hit counts even though there was no other enemy to turn to.
    EXPECT_EQ(data->RicochetCount, 1);
    Projectile_Straight* again = Fire({50, 0, 0}, Vec3::forward, 100.f);
    ASSERT_EQ(again, p);
    // Left at 1, the new flight would begin with its only ricochet already spent.
    EXPECT_EQ(data->RicochetCount, 0);
}

TEST_F(SkillEffectsTest, SpreadMakesOneShotPerCandidateUpToItsPointsAndEndsTheSpreadingShot) {
    auto* spread = Give<Skill_Ricochet_Spread>(2);
    spread->Range = 5.f;
    spread->SpreadDamagePercentage = 50.f;
    Give<Skill_Piercing>();
    Enemy* a = MakeTriggerEnemy({0, 0, 5});
    Enemy* b = MakeTriggerEnemy({3, 0, 5});
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 100.f);
    // At 15 units per second the shot reaches a, 5 units off, in about a third of a second.
    // Stopping at 0.4 s catches the spread shot before it has covered the 3 units to b.
    RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(a->Health, 900.f);
    // Destroyed at the spreading hit even with Piercing; two points and one candidate make one shot.
    EXPECT_TRUE(p->m_willDestroy);
    EXPECT_EQ(ActiveShots(), 1);
    Projectile* shot = nullptr;
    for (Projectile* q : engine::World::FindObjectsOfType<Projectile>())
        if (q != p && q->gameObject()->activeInHierarchy()) shot = q;
    ASSERT_NE(shot, nullptr);
    // The new shot starts with its spread already counted, which is what keeps it from spreading
    // again when it hits b.
    EXPECT_EQ(shot->GetComponent<Skill_Ricochet_Spread::SpreadData>()->SpreadCount, 1);
    // Half of the 100 carried by the spreading shot, from SpreadDamagePercentage.
    EXPECT_FLOAT_EQ(shot->AttackData.Damage, 50.f);
    EXPECT_EQ(shot->AttackData.Type, HitType::Default);
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(b->Health, 950.f);
    // The spread shot hit b but made no further shots.
    EXPECT_LE(ActiveShots(), 1);
    EXPECT_FLOAT_EQ(a->Health, 900.f);
}

// ---- per-point and per-kill skills on the hero ----

TEST_F(SkillEffectsTest, LiveTwiceRevivesOncePerHeroWhateverItsPoints) {
    MakeHero();
    auto* skill = Give<Skill_LiveTwice>(2);
    EXPECT_EQ(skill->ResurrectionCount(), 0);
    // The second point buys no second revival: the first call uses up the only one, and the next
    // must fail and leave the count at 1.
    EXPECT_TRUE(skill->TryPerform());
    EXPECT_FALSE(skill->TryPerform());
    EXPECT_EQ(skill->ResurrectionCount(), 1);
}

TEST_F(SkillEffectsTest, HealthBoostTwiceAddsHalfTheMaxHPStatAndHealsTwiceWithBonuses) {
    PlayerIngame* hero = MakeHero(100.f);
    hero->SetHP(10.f, 100.f);
    Attributes::MaxHP = 100.f;
    Give<Skill_HealthBoost>(2);
    // Each point adds a quarter of the MaxHP stat, not of the maximum already raised: 100 + 25 +
    // 25 = 150, where compounding would give 156.25.
    EXPECT_FLOAT_EQ(hero->MaxHealth, 150.f);
    // 10 + 125 x 0.35 = 53.75, then + 150 x 0.35 = 106.25.
    EXPECT_FLOAT_EQ(hero->Health, 106.25f);

    // A maximum of 1000 leaves room for both heals below, so neither result is cut off at full
    // health.
    hero->SetHP(0.f, 1000.f);
    hero->Alive = true;
    Attributes::HealBoost = 10.f;
    Give<Skill_ConfidenceHealer>();
    hero->Heal(100.f);
    // A heal of 100 yields 130 here and 230 once Skill_Confidence is owned as well, so the two
    // skills work together instead of one replacing the other.
    EXPECT_FLOAT_EQ(hero->Health, 130.f);
    Give<Skill_Confidence>();
    hero->Heal(100.f);
    EXPECT_FLOAT_EQ(hero->Health, 130.f + 230.f);
}

TEST_F(SkillEffectsTest, HasteRaisesTheWalkingSpeedPerPoint) {
    PlayerIngame* hero = MakeHero();
    Attributes::MovementSpeed = 5.f;
    Give<Skill_Haste>(2);
    hero->Move({0, 1});
    const Vector3 v = hero->RB->velocity();
    // Two points raise 5 to 8, which is 30 % of the base each; compounding would give 8.45. The
    // vertical part is left out because only the walking speed matters.
    EXPECT_NEAR(glm::length(Vector3(v.x, 0, v.z)), 8.f, 1e-3f);
}

TEST_F(SkillEffectsTest, StatSkillsAddTheirLineOncePerPoint) {
    Attributes::AttackSpeed = 1.f;
    Give<Skill_Greed>(2);
    auto* learner = engine::GameObject::Create("Skill_FastLevelUp")->AddComponent<Skill_FastLevelUp>();
    learner->m_xpBoostPercent = 25.f;
    manager->AddSkill(learner);
    auto* speed = engine::GameObject::Create("Skill_AttackSpeedBoost")->AddComponent<Skill_AttackSpeedBoost>();
    speed->SpeedAddition = 15.f;
    manager->AddSkill(speed);
    // Adding the same skill again gives it a second point, and its line must be applied once more.
    manager->AddSkill(speed);
    EXPECT_FLOAT_EQ(Attributes::CoinDropBoost, 200.f);
    EXPECT_FLOAT_EQ(Attributes::XpGainBoost, 25.f);
    // Two additions of 15 % to the starting 1 make 1.3; compounding would give 1.3225.
    EXPECT_FLOAT_EQ(Attributes::AttackSpeed, 1.3f);
}

TEST_F(SkillEffectsTest, DeathBombDealsTheDamageStatToLiveEnemiesOnTheEnemyLayerOnly) {
    Give<Skill_DeathBomb>(1);
    Enemy* killed = MakeTriggerEnemy({0, 0, 0});
    killed->Alive = false;
    Enemy* nearby = MakeTriggerEnemy({2, 0, 0});
    Enemy* far = MakeTriggerEnemy({5, 0, 0});
    Enemy* other = MakeTriggerEnemy({0, 0, 2});
    // This enemy is as close to the blast as the nearby one, so its layer alone must spare it.
    other->gameObject()->set_layer(Layers::DefaultIndex);
    // The blast should find the enemies where they were just placed, so the physics world has to
    // catch up first.
    Physics::SyncTransforms();
    manager->OnEnemyKilled(killed);
    EXPECT_FLOAT_EQ(nearby->Health, 900.f);
    EXPECT_FLOAT_EQ(far->Health, 1000.f);
    EXPECT_FLOAT_EQ(other->Health, 1000.f);
    // More points do not add damage.
    Give<Skill_DeathBomb>(2);
    manager->OnEnemyKilled(killed);
    // Another 100, the same as with fewer points.
    EXPECT_FLOAT_EQ(nearby->Health, 800.f);
}

TEST_F(SkillEffectsTest, ComboMultipliesEveryThirdCallWithinTheResetTime) {
    auto* combo = Give<Skill_Combo>();
    combo->m_allowedWeapons.emplace_back(weapon);
    // Two plain calls go between multiplied ones, so each third call is the strong one.
    combo->m_shotsBetween = 2;
    combo->m_damageMultiplier = 3.f;
    combo->m_timeToReset = 1.f;
    std::string pattern;
    for (int i = 0; i < 6; ++i) {
        AttackData packet = Packet(10.f);
        combo->Perform(packet, nullptr);
        pattern += packet.Damage > 10.f ? 'C' : '.';
        // Six calls 0.1 s apart stay well within the reset time of 1 s, so the count carries on
        // from one call to the next.
        RunSeconds(0.1f);
    }
    EXPECT_EQ(pattern, "..C..C");
    AttackData extra = Packet(10.f);
    // Leaves the count one step in. If the pause did not clear it, the next three calls would read
    // ".C." and not "..C".
    combo->Perform(extra, nullptr);
    RunSeconds(1.5f);
    // After a pause longer than the reset time the count starts again.
    pattern.clear();
    for (int i = 0; i < 3; ++i) {
        AttackData packet = Packet(10.f);
        combo->Perform(packet, nullptr);
        pattern += packet.Damage > 10.f ? 'C' : '.';
    }
    EXPECT_EQ(pattern, "..C");

    // Another weapon: nothing counts.
    PlayerGear::EquippedWeapon = GameObject::Create("Weapon_Staff")->AddComponent<ItemGearWeapon>();
    // The pattern just ended on a multiplied call, so with an allowed weapon the third call here
    // would be strong.
    for (int i = 0; i < 3; ++i) {
        AttackData packet = Packet(10.f);
        combo->Perform(packet, nullptr);
        EXPECT_FLOAT_EQ(packet.Damage, 10.f);
    }
}

TEST_F(SkillEffectsTest, StaffChargeRisesWithoutEnemiesAndABlastHitsEveryEnemyInItsRadius) {
    PlayerIngame* hero = MakeHero();
    auto* staff = Give<Skill_StaffCharge>();
    staff->m_allowedWeapons.emplace_back(weapon);
    staff->m_radius = 3.f;
    staff->m_chanceIncreasePerAttack = 30.f;
    staff->m_defaultBlastChance = 0.f;
    staff->m_blastDamagePercentage = 50.f;
    AttackData packet = Packet(100.f);
    staff->Perform(packet, nullptr);
    staff->Perform(packet, nullptr);
    auto* charge = hero->GetComponent<Skill_StaffCharge::ChargeData>();
    ASSERT_NE(charge, nullptr);
    // With nobody to hit, neither call can set off a blast and spend the charge, so it simply
    // grows by 30 each time.
    EXPECT_FLOAT_EQ(charge->Charge, 60.f);

    Enemy* inside = MakeTriggerEnemy({2, 0, 0});
    Enemy* outside = MakeTriggerEnemy({6, 0, 0});
    Physics::SyncTransforms();
    // 100 + 0 chance: a sure blast.
    staff->m_chanceIncreasePerAttack = 40.f;
    // The increase is added before the roll: 60 + 40 reaches 100, so this very call blasts. It
    // deals half of the packet's 100 to the enemy 2 units away, spares the one at 6, beyond the
    // radius of 3, and empties the charge.
    staff->Perform(packet, nullptr);
    EXPECT_FLOAT_EQ(inside->Health, 950.f);
    EXPECT_FLOAT_EQ(outside->Health, 1000.f);
    EXPECT_FLOAT_EQ(charge->Charge, 0.f);
}

TEST_F(SkillEffectsTest, OrbitingRingSizeComesFromTheSavedCountOfTheNewestRing) {
    MakeHero();
    auto* blade = MakeTemplate();
    // The blades have no speed of their own and a lifetime far beyond the test, so the ring
    // shrinks only when the test destroys a blade.
    blade->m_speed = 0.f;
    blade->m_lifetime = 1000.f;
    auto* ringTemplate = GameObject::Create("Ring");
    ringTemplate->SetActive(false);
    auto* skill = engine::GameObject::Create("Skill_OrbitingProjectiles")->AddComponent<Skill_OrbitingProjectiles>();
    skill->m_spinnerTemplate = ringTemplate->AddComponent<ProjectileSpinner>();
    skill->m_spinnerData.Count = 3;
    skill->m_spinnerData.Distance = 2.f;
    skill->m_spinnerData.ProjectileTemplate = blade;
    manager->AddSkill(skill);
    // Kept aside because m_spinner moves on to the newest ring with each added point.
    ProjectileSpinner* first = skill->m_spinner.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ProjectileCount(), 3);
    EXPECT_EQ(skill->State[Skill_OrbitingProjectiles::ProjectileCountSaveKey], "3");
    first->m_projectiles.front()->Destroy();
    // Losing a blade updates the saved count at once, so the next ring is built with 2 blades and
    // not the authored 3.
    EXPECT_EQ(skill->State[Skill_OrbitingProjectiles::ProjectileCountSaveKey], "2");
    manager->AddSkill(skill);
    ProjectileSpinner* second = skill->m_spinner.get();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->ProjectileCount(), 2);
    // The new ring leaves the older one in place with the blades it had left.
    EXPECT_EQ(first->ProjectileCount(), 2);
    // A broken saved size falls back to the authored count.
    skill->State[Skill_OrbitingProjectiles::ProjectileCountSaveKey] = "lots";
    // Text that is no number must not stop the ring from being made: it gets 3 blades, and a
    // warning is logged.
    manager->AddSkill(skill);
    EXPECT_EQ(skill->m_spinner->ProjectileCount(), 3);
    EXPECT_FALSE(warnings.empty());
}

}  // namespace
