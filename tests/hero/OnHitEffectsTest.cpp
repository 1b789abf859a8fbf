// On-hit effects: blasts, damage over time, freezes, spawned hit effects; the gear effects.
#include <gtest/gtest.h>

#include "SkillsFixture.h"
#include "foundation/EffectColorConfig.h"
#include "engine/Resources.h"
#include "foundation/VFX.h"
#include "hero/ApplyableEffect.h"
#include "hero/ProjectileEffect.h"
#include "hero/Skill_BlastRadius.h"

namespace {
using namespace engine;
using skillstest::SkillsTest;
using DoT = ProjectileEffect_DoT;

// Builds on the skills fixture, which supplies the shot template, the weapon, the firing helper
// and the clock stepping. Two styles of test sit side by side. Some add an effect to the template
// and fire a real shot, so the effect runs from a collision. Others put an effect on a bare object
// and call Perform by hand with a target, an optional position and a damage packet, which makes
// cases such as a terrain hit easy to state.
class OnHitEffectsTest : public SkillsTest {
protected:
    // Puts the effect on the template object and also registers it in the template's effect list.
    // Call it before Fire, because the shot carries a copy of what the template holds; the
    // returned pointer is the template's own instance, not the one on the shot.
    template <class E>
    E* AddEffect() {
        E* e = m_template->gameObject()->AddComponent<E>();
        m_template->m_projectileEffects.emplace_back(e);
        return e;
    }
    // The pooled copy of the template's effect on a fired shot.
    template <class E>
    static E* EffectOn(Projectile* p) {
        return p->GetComponent<E>();
    }
    // The engine clock, the same one that the debuffs' m_applyTime is compared with or set from
    // below.
    float Now() const { return engine::Time::time(); }
};

// ---- damage over time ----

TEST_F(OnHitEffectsTest, DamagePerTickRoundsHalvesToEven) {
    // The number of ticks is timeout / tick and is not rounded first: 5 / 0.7 gives 7.14, and 10 /
    // 7.14 = 1.4 rounds to 1. The 2.5 and 3.5 rows tell half-to-even from plain half-up, which
    // would give 3 and 4. A zero tick or a zero timeout must not reach a division, so the pool
    // comes back whole.
    struct Case { float pool, timeout, tick, perTick; };
    const Case cases[] = {
        {10.f, 5.f, 0.7f, 1.f},     // 10 / 7.14
        {2.5f, 1.f, 1.f, 2.f},      // halves go to the even neighbour
        {3.5f, 1.f, 1.f, 4.f},
        {20.f, 5.f, 0.f, 20.f},     // no tick length: the whole pool at once
        {20.f, 0.f, 0.7f, 20.f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DoT::Debuff_DoT::DamagePerTick(c.pool, c.timeout, c.tick), c.perTick) << c.pool << " " << c.tick;
}

// Drives one effect through three hits: the first creates the debuff, the second tops it up under
// the same name, and the third opens another pool under a new name.
TEST_F(OnHitEffectsTest, APoolTicksFeedsFromALaterHitAndStopsOnceSpent) {
    Enemy* e = MakeTriggerEnemy({0, 0, 0});
    auto* dot = GameObject::Create("Effect")->AddComponent<DoT>();
    dot->m_poolName = "Burn";
    dot->m_damageTransferPercent = 10.f;  // a 100 hit owes 10
    dot->Perform({e, std::nullopt, Packet(100.f)});
    auto* debuff = e->GetComponent<DoT::Debuff_DoT>();
    ASSERT_NE(debuff, nullptr);
    EXPECT_FLOAT_EQ(debuff->m_damagePerTick, 1.f);
    RunSeconds(2.f);
    const float afterTwo = e->Health;
    EXPECT_LT(afterTwo, 1000.f);
    // At 1 damage a tick, the bound leaves room for at most three ticks in two seconds, without
    // fixing on which frame they land.
    EXPECT_GE(afterTwo, 997.f);
    // The same pool name feeds one debuff and restarts its duration.
    const float owed = debuff->m_damagePool;
    // A top-up adds its 10 to what is still owed instead of replacing it, so the remainder is
    // saved just before this hit.
    dot->Perform({e, std::nullopt, Packet(100.f)});
    EXPECT_EQ(e->GetComponents<DoT::Debuff_DoT>().size(), 1u);
    EXPECT_FLOAT_EQ(debuff->m_damagePool, owed + 10.f);
    EXPECT_FLOAT_EQ(debuff->m_applyTime, Now());
    // A second pool stacks beside it.
    dot->m_poolName = "Poison";
    // The pool name is the key: changing it on the same effect object is enough to get a second
    // debuff component on the enemy.
    dot->Perform({e, std::nullopt, Packet(100.f)});
    EXPECT_EQ(e->GetComponents<DoT::Debuff_DoT>().size(), 2u);
    RunSeconds(6.f);
    // Both ended after their 5 s, and nothing was paid beyond the three pools of 10.
    EXPECT_TRUE(e->GetComponents<DoT::Debuff_DoT>().empty());
    // Three hits at 10 owed each make 30, so 1000 - 30 is the floor. Rounding down per tick may
    // leave part of a pool unpaid when the time ends, hence a bound and not an exact value.
    EXPECT_GE(e->Health, 970.f);
}

TEST_F(OnHitEffectsTest, ASpentPoolDealsNoMoreTicks) {
    Enemy* e = MakeTriggerEnemy({0, 0, 0});
    // The debuff is added and initialized directly, without an effect or a shot, so the test
    // controls the pool, tick length and timeout itself.
    auto* debuff = e->gameObject()->AddComponent<DoT::Debuff_DoT>();
    DoT::DoTConfig config;
    config.PoolName = "Burn";
    config.ApplyTime = Now();
    config.Destroyable = e;
    config.TickLength = 0.5f;
    config.Timeout = 5.f;
    config.Team = Team::Ally;
    config.Damage = 25.f;  // 10 ticks of 2.5, rounded to 2 each
    debuff->Initialize(config);
    EXPECT_FLOAT_EQ(debuff->m_damagePerTick, 2.f);
    RunSeconds(4.9f);
    // 9 ticks of 2 fit in the first 4.9 s: the pool still owes 7.
    EXPECT_FLOAT_EQ(e->Health, 982.f);
    // Leaves less than one full tick of 2 in the pool, so the next tick has to be cut to what
    // remains.
    debuff->m_damagePool = 1.f;
    RunSeconds(0.05f);
    // The timeout would otherwise remove the debuff at 5 s and hide whether an empty pool still
    // ticks. Restarting it keeps the debuff alive through the 3 s that follow, time enough for
    // several more ticks.
    debuff->m_applyTime = Now();  // keep it alive past its timeout
    RunSeconds(3.f);
    // The last tick pays the 1 left, then nothing more.
    EXPECT_FLOAT_EQ(e->Health, 981.f);
    EXPECT_FLOAT_EQ(debuff->m_damagePool, 0.f);
}

TEST_F(OnHitEffectsTest, DamageOverTimeAndFreezeIgnoreTerrainHits) {
    auto* dot = GameObject::Create("Effect")->AddComponent<DoT>();
    auto* freeze = dot->gameObject()->AddComponent<ProjectileEffect_Freeze>();
    // A null target with a position is how a terrain hit is described. There is nothing to carry a
    // debuff, so both effects must return without creating one anywhere in the world.
    dot->Perform({nullptr, Vector3(0.f), Packet(100.f)});
    freeze->Perform({nullptr, Vector3(0.f), Packet(100.f)});
    EXPECT_TRUE(engine::World::FindObjectsOfType<DoT::Debuff_DoT>().empty());
    EXPECT_TRUE(engine::World::FindObjectsOfType<Debuff_Freeze>().empty());
}

// ---- freeze ----

TEST_F(OnHitEffectsTest, FreezeLastsDamageOverHealthLeftAndShortOrDeadCasesDropIt) {
    struct Case { float damage, health, time; };
    // The time is damage divided by the health left after the hit: 50 / 100 gives 0.5 s. Zero or
    // negative health gives 0, which avoids a division by zero and a negative time.
    const Case cases[] = {{50.f, 100.f, 0.5f}, {10.f, 100.f, 0.1f}, {50.f, 0.f, 0.f}, {50.f, -5.f, 0.f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ProjectileEffect_Freeze::FreezeTime(c.damage, c.health), c.time) << c.health;

    auto* effect = AddEffect<ProjectileEffect_Freeze>();
    auto* colors = new EffectColorConfig();
    effect->m_colorConfig = colors;
    auto* vfx = GameObject::Create("Ice");
    // The template ice is kept inactive, and the copy attached to the enemy is what the child
    // counts below look for.
    vfx->SetActive(false);
    effect->m_vfxToAttach = vfx;

    // A 50 hit leaves 100 of 150: frozen for 0.5 s with the ice attached.
    Enemy* e = MakeTriggerEnemy({0, 0, 5}, 150.f);
    Fire({0, 0, 0}, Vec3::forward, 50.f);
    // Long enough for the shot to cover 5 units and hit, yet short enough that the half-second
    // freeze is still running when checked.
    RunSeconds(0.45f);
    EXPECT_FLOAT_EQ(e->Health, 100.f);
    auto* freeze = e->GetComponent<Debuff_Freeze>();
    ASSERT_NE(freeze, nullptr);
    EXPECT_EQ(e->transform()->childCount(), 1);
    // This brings the total to 1.05 s. The hit landed before 0.45 s, so a 0.5 s freeze has ended
    // by 0.95 s at the latest, and the ice must be gone with it.
    RunSeconds(0.6f);
    EXPECT_EQ(e->GetComponent<Debuff_Freeze>(), nullptr);
    EXPECT_EQ(e->transform()->childCount(), 0);

    // A 10 hit on 110 is too short: no debuff stays and the ice goes at once.
    Enemy* f = MakeTriggerEnemy({20, 0, 5}, 110.f);
    Fire({20, 0, 0}, Vec3::forward, 10.f);
    RunSeconds(0.45f);
    EXPECT_FLOAT_EQ(f->Health, 100.f);
    EXPECT_EQ(f->GetComponent<Debuff_Freeze>(), nullptr);
    EXPECT_EQ(f->transform()->childCount(), 0);

    // A killing hit leaves no health to divide by: no freeze.
    Enemy* g = MakeTriggerEnemy({40, 0, 5}, 30.f);
    Fire({40, 0, 0}, Vec3::forward, 50.f);
    RunSeconds(0.45f);
    EXPECT_EQ(g->GetComponent<Debuff_Freeze>(), nullptr);
    EXPECT_TRUE(errors.empty());
    // The config was made with plain new and the test owns it, so it is freed last, once no more
    // shots are run.
    delete colors;
}

// ---- area blast ----

TEST_F(OnHitEffectsTest, HeroBlastSparesTheStruckEnemyAndPullsOthersInTheGrownRadius) {
    auto* blast = AddEffect<ProjectileEffect_AreaDamage>();
    blast->m_radius = 2.f;
    blast->m_radiusGrowthPerSkillPoint = 50.f;
    blast->m_damageMultiplier = 0.5f;
    // One point at 50 percent growth gives a factor of 1.5, so 2 becomes 3. The side enemy's
    // centre is about 2.55 from the struck one, beyond the base radius but within the grown one;
    // the far enemy at 6 is outside both.
    Give<Skill_BlastRadius>(1);  // radius 3
    Enemy* struck = MakeTriggerEnemy({0, 0, 5});
    Enemy* side = MakeTriggerEnemy({2.5f, 0, 4.5f});
    // Knockback is set on the side enemy so that the blast's pull shows up as movement.
    side->m_knockback = 100.f;
    Enemy* far = MakeTriggerEnemy({6, 0, 5});
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 100.f);
    RunSeconds(0.4f);
    // The factor is read from the fired copy, since that is the instance that was initialized with
    // the shot.
    EXPECT_FLOAT_EQ(EffectOn<ProjectileEffect_AreaDamage>(p)->RadiusFactor(), 1.5f);
    // The struck enemy loses the direct 100 and no more; had the blast counted it too, it would be
    // at 850. The side enemy takes 100 x 0.5 = 50.
    EXPECT_FLOAT_EQ(struck->Health, 900.f);
    EXPECT_FLOAT_EQ(side->Health, 950.f);
    EXPECT_FLOAT_EQ(far->Health, 1000.f);
    // Knocked toward the blast centre (negative x).
    EXPECT_LT(side->transform()->position().x, 2.5f);
}

TEST_F(OnHitEffectsTest, EnemyBlastHurtsTheHeroOnlyThroughPlayerTaggedCollidersInTheUnscaledRadius) {
    // Three points at 100 percent growth would make the radius 8 and reach the hero at 3. The
    // hero's skill must not enlarge an enemy's blast, so the first Perform has to miss.
    Give<Skill_BlastRadius>(3);
    PlayerIngame* hero = MakeHero(100.f);
    hero->transform()->set_position({3.f, 0, 0});
    auto* blast = GameObject::Create("Blast")->AddComponent<ProjectileEffect_AreaDamage>();
    blast->m_radius = 2.f;
    blast->m_radiusGrowthPerSkillPoint = 100.f;
    // Fired from x = -30 to keep the shot itself away from the hero; it serves as the source of
    // the team and damage data.
    Projectile_Straight* shot = Fire({-30, 0, 0}, Vec3::forward, 20.f);
    shot->AttackData.Team = Team::Enemy;
    blast->Initialize(shot);
    // The hero was moved through its transform, and a physics query sees the new place after this
    // sync.
    Physics::SyncTransforms();
    blast->Perform({nullptr, Vector3(0.f), shot->AttackData});
    EXPECT_FLOAT_EQ(hero->Health, 100.f);  // its capsule starts 2.5 away: outside the unscaled 2
    hero->transform()->set_position({1.5f, 0, 0});
    Physics::SyncTransforms();
    blast->Perform({nullptr, Vector3(0.f), shot->AttackData});
    EXPECT_FLOAT_EQ(hero->Health, 100.f);  // once per flight
    // Initialize marks the start of a new flight and lets the blast go off again. The earlier miss
    // had already used up the previous flight.
    blast->Initialize(shot);
    blast->Perform({nullptr, Vector3(0.f), shot->AttackData});
    EXPECT_FLOAT_EQ(hero->Health, 80.f);
    // Position and range stay the same and the blast is re-armed, so the tag is the one thing that
    // can stop the damage this time.
    hero->gameObject()->set_tag("Untagged");
    blast->Initialize(shot);
    blast->Perform({nullptr, Vector3(0.f), shot->AttackData});
    EXPECT_FLOAT_EQ(hero->Health, 80.f);
}

// ---- spawned hit effects ----

TEST_F(OnHitEffectsTest, SpawnedHitEffectFollowsTheHitTypeMaskAndNeedsAPosition) {
    auto* vfx = GameObject::Create("Spark");
    vfx->SetActive(false);
    vfx->AddComponent<VFX>();
    auto* spawn = GameObject::Create("Effect")->AddComponent<ProjectileEffect_SpawnVfx>();
    spawn->m_vfxTemplates.emplace_back(vfx);
    spawn->m_hitTypesToSpawnOn = static_cast<int>(HitType::Critical);
    Projectile_Straight* shot = Fire({-30, 0, 0}, Vec3::forward, 20.f);
    spawn->Initialize(shot);
    // Counts active effects so that the inactive template, which has the same component, is not
    // taken for a spawned one.
    const auto sparks = [] {
        int n = 0;
        for (VFX* v : engine::World::FindObjectsOfType<VFX>())
            if (v->gameObject()->activeSelf()) ++n;
        return n;
    };
    // The steps change one condition at a time: wrong hit type, right type without a position,
    // both right, then terrain hits switched off. The null target makes these terrain hits.
    spawn->Perform({nullptr, Vector3(1.f), shot->AttackData});
    EXPECT_EQ(sparks(), 0);
    shot->AttackData.Type = HitType::Critical;
    spawn->Perform({nullptr, std::nullopt, shot->AttackData});
    EXPECT_EQ(sparks(), 0);
    spawn->Perform({nullptr, Vector3(1.f), shot->AttackData});
    EXPECT_EQ(sparks(), 1);
    spawn->m_spawnOnTerrainHit = false;
    spawn->Perform({nullptr, Vector3(1.f), shot->AttackData});
    EXPECT_EQ(sparks(), 1);
}

// ---- gear effects ----

TEST_F(OnHitEffectsTest, StaffRampAddsDamageWhileAttackingAndTakesItOffAfter) {
    PlayerIngame* hero = MakeHero();
    auto* ramp = GameObject::Create("Weapon_Staff_Effect")->AddComponent<StaffDamageChargeUp>();
    ramp->m_amountToAdd = 50.f;
    ramp->m_chargeUpTime = 1.f;
    ramp->Apply();
    ramp->Apply();  // applied twice still follows once
    PlayerCharacterIngame* model = hero->CharacterController.get();
    model->SetState(PlayerCharacterIngame::STATE::Attack);
    RunSeconds(2.f);
    // The ramp has a full second to spare and holds at about 50 percent. The upper bound allows
    // for a last step that carries it slightly past the target.
    EXPECT_GE(ramp->m_addedAmount, 50.f);
    EXPECT_LT(ramp->m_addedAmount, 52.f);
    // The bonus is a percentage of the base 100, so an added amount of 50 means a damage stat of
    // 150.
    EXPECT_NEAR(Attributes::Damage, 100.f * (1.f + ramp->m_addedAmount / 100.f), 0.01f);
    model->SetState(PlayerCharacterIngame::STATE::Idle);
    EXPECT_FLOAT_EQ(ramp->m_addedAmount, 0.f);
    EXPECT_NEAR(Attributes::Damage, 100.f, 0.01f);

    // A run that ends mid-attack: the next run's recomputed stats are not cut by the old ramp.
    model->SetState(PlayerCharacterIngame::STATE::Attack);
    RunSeconds(0.5f);
    EXPECT_GT(ramp->m_addedAmount, 0.f);
    // Stands in for the next run's stat recompute while the ramp still remembers an amount it
    // added in the old run.
    Attributes::Damage = 100.f;
    hero->CharacterController = GameObject::Create("NextRunModel")->AddComponent<PlayerCharacterIngame>();
    // Applying again must move the ramp to the new model and forget the old amount. If it did not,
    // the switch to Idle below would take that amount off a stat that no longer contains it,
    // leaving less than 100.
    ramp->Apply();
    hero->CharacterController->SetState(PlayerCharacterIngame::STATE::Idle);
    EXPECT_NEAR(Attributes::Damage, 100.f, 0.01f);
}

TEST_F(OnHitEffectsTest, SetProjectileSwapsTheWeaponsShotAndPutsTheOldOneBack) {
    auto* other = GameObject::Create("Bomb");
    auto* swap = GameObject::Create("Mod")->AddComponent<Effect_SetProjectile>();
    swap->m_projectile = other;
    swap->Apply();
    EXPECT_EQ(weapon->Projectile(), other);
    // Undoing must restore what the weapon fired before the swap, here the fixture's template
    // object, so the effect has to remember it when applied.
    swap->UnApply();
    EXPECT_EQ(weapon->Projectile(), m_template->gameObject());
}

// Checks authored data instead of behaviour: the staff in the item templates must carry exactly
// one game-start effect, and it must be the ramp. Renaming the item's path or adding a second
// effect breaks this test.
TEST_F(OnHitEffectsTest, TheAuthoredStaffRampsItsDamageFromLevelStart) {
    auto* items = engine::Resources::Load<engine::GameObject>("Templates/Items");
    ASSERT_NE(items, nullptr);
    engine::Transform* staff = items->transform()->Find("Weapons/Weapon_Staff");
    ASSERT_NE(staff, nullptr);
    auto* weaponItem = staff->GetComponent<ItemGearWeapon>();
    ASSERT_NE(weaponItem, nullptr);
    ASSERT_EQ(weaponItem->m_onGameStartEffects.size(), 1u);
    // The list holds a base type, so a dynamic_cast is what shows which effect was authored.
    EXPECT_NE(dynamic_cast<StaffDamageChargeUp*>(weaponItem->m_onGameStartEffects.front().get()), nullptr);
}

}  // namespace
