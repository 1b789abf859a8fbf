// Shot patterns and the hero's shot sequence: geometry, packets, volleys and damage.
#include <gtest/gtest.h>

#include "ShotsFixture.h"
#include "hero/Attack_Player.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/ProjectileSpawner.h"

namespace {
using namespace engine;
using shotstest::ShotsTest;

// Builds pattern spawners without spread and reads position and heading back from the shots they
// record.
class SpawnerTest : public ShotsTest {
protected:
    template <class T>
    T* MakeSpawner() {
        auto* s = GameObject::Create("Spawner")->AddComponent<T>();
        // With the spread at zero, positions and headings come out exact and can be compared with
        // fixed numbers.
        s->MaxInaccuracyDegrees = 0.f;
        return s;
    }
    Transform* Node(const Vector3& at) {
        auto* g = GameObject::Create("Node");
        g->transform()->set_position(at);
        return g->transform();
    }
    static Vector3 Pos(const ProjectileSpawner::Shot& s) { return s.projectile->transform()->position(); }
    static float Yaw(const ProjectileSpawner::Shot& s) {
        // Signed degrees away from +z, so the two shots of a mirrored pair read as plus and minus
        // the same angle.
        return Vec3::SignedAngle(Vec3::forward, s.projectile->transform()->forward(), Vec3::up);
    }
};

TEST_F(SpawnerTest, SideBySideRowDiagonalFanAndParallelPairs) {
    Transform* node = Node({0, 0, -20});
    auto* side = MakeSpawner<ProjectileSpawner_SideBySide>();
    side->SpawnDirectionalProjectiles(m_template, Vec3::forward, Packet(10), 3, node);
    ASSERT_EQ(side->m_projectiles.size(), 3u);
    // Three shots stand 0.6 apart along x starting at -0.9, so the row runs from -0.9 to 0.3 with
    // the node at x 0.
    const float xs[] = {-0.9f, -0.3f, 0.3f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Pos(side->m_projectiles[i]).x, xs[i], 1e-4f);

    auto* diag = MakeSpawner<ProjectileSpawner_Diagonal>();
    diag->SpawnDirectionalProjectiles(m_template, Vec3::forward, Packet(10), 2, node);
    ASSERT_EQ(diag->m_projectiles.size(), 4u);
    // A count of two means two mirrored pairs, hence four shots, and the second pair opens twice
    // as wide as the first.
    const float yaws[] = {22.5f, -22.5f, 45.f, -45.f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Yaw(diag->m_projectiles[i]), yaws[i], 1e-3f);

    auto* par = MakeSpawner<ProjectileSpawner_Parallel>();
    par->SpawnDirectionalProjectiles(m_template, Vec3::forward, Packet(10), 2, node);
    ASSERT_EQ(par->m_projectiles.size(), 4u);
    // Indices 0 and 2 begin the two pairs: the first starts 0.6 behind the node at z -20, the
    // second level with it.
    EXPECT_NEAR(Pos(par->m_projectiles[0]).z, -20.6f, 1e-4f);
    EXPECT_NEAR(Pos(par->m_projectiles[2]).z, -20.f, 1e-4f);
    EXPECT_NEAR(Yaw(par->m_projectiles[0]), 90.f, 1e-3f);
    EXPECT_NEAR(Yaw(par->m_projectiles[1]), -90.f, 1e-3f);

    // A count of zero must add nothing, so the total stays 3 + 4 + 4 = 11.
    for (ProjectileSpawner* s : {static_cast<ProjectileSpawner*>(side), static_cast<ProjectileSpawner*>(diag),
                                 static_cast<ProjectileSpawner*>(par)})
        s->SpawnDirectionalProjectiles(m_template, Vec3::forward, Packet(10), 0, node);
    EXPECT_EQ(side->m_projectiles.size() + diag->m_projectiles.size() + par->m_projectiles.size(), 11u);
}

TEST_F(SpawnerTest, PatternsRerollCriticalsPerShotButASingleShotKeepsTheCallersRoll) {
    Transform* node = Node({0, 0, -20});
    auto* side = MakeSpawner<ProjectileSpawner_SideBySide>();
    AttackData packet = AttackData::GetData(Team::Ally, 10, 0.5f, DamageSourceType::Ranged);
    side->SpawnDirectionalProjectiles(m_template, Vec3::forward, packet, 40, node);
    // At chance 0.5, 40 separate rolls give about 20 criticals with a standard deviation near 3.2,
    // so these bounds hardly ever fail by luck. One roll shared by the whole row would give 0 or
    // 40 and fail either way.
    int crits = 0;
    for (auto& s : side->m_projectiles) crits += s.projectile->AttackData.Type == HitType::Critical;
    EXPECT_GT(crits, 5);
    EXPECT_LT(crits, 35);

    auto* single = MakeSpawner<ProjectileSpawner_SingleShot>();
    // Marked critical at zero chance: a fresh roll could only lose the mark, so finding it on the
    // shot shows that the packet was passed on as given.
    packet.Type = HitType::Critical;
    packet.m_critChance = 0.f;
    // This spawner ignores the count, so seven still makes one shot, and it accepts a null node.
    single->SpawnDirectionalProjectiles(m_template, Vec3::forward, packet, 7, nullptr);
    ASSERT_EQ(single->m_projectiles.size(), 1u);
    EXPECT_EQ(single->m_projectiles[0].projectile->AttackData.Type, HitType::Critical);
}

TEST_F(SpawnerTest, DestroyProjectilesSparesAPooledObjectNowFlyingForAnotherSpawner) {
    auto* a = MakeSpawner<ProjectileSpawner_SingleShot>();
    auto* b = MakeSpawner<ProjectileSpawner_SingleShot>();
    a->SpawnDirectionalProjectiles(m_template, Vec3::forward, Packet(10), 1, Node({0, 0, -50}));
    Projectile* first = a->m_projectiles[0].projectile.get();
    // Ending the flight puts the object back in the pool, which is how b comes to fire the very
    // object that a fired before.
    first->Destroy();
    b->SpawnDirectionalProjectiles(m_template, Vec3::forward, Packet(10), 1, Node({5, 0, -50}));
    ASSERT_EQ(b->m_projectiles[0].projectile.get(), first);
    // The object's present flight belongs to b, so only b's call may end it.
    a->DestroyProjectiles();
    EXPECT_FALSE(first->m_willDestroy);
    b->DestroyProjectiles();
    EXPECT_TRUE(first->m_willDestroy);
}

TEST_F(SpawnerTest, TheShotListStaysAsLongAsWhatIsOut) {
    auto* s = MakeSpawner<ProjectileSpawner_SingleShot>();
    Transform* node = Node({0, 0, -50});
    for (int i = 0; i < 1000; ++i) {
        s->SpawnDirectionalProjectiles(m_template, Vec3::forward, Packet(10), 1, node);
        s->m_projectiles.back().projectile->Destroy();
    }
    // Each shot ends before the next is fired, so finished entries have to be dropped along the
    // way; a list that kept them would hold 1000.
    EXPECT_LE(s->m_projectiles.size(), 64u);
}

// A hero with an attack and its three pattern spawners, facing a target 60 units away. At 15 units
// per second a shot needs four seconds to get there, longer than these tests run, so fired shots
// are still out when they are counted.
class AttackPlayerTest : public SpawnerTest {
protected:
    void SetUp() override {
        SpawnerTest::SetUp();
        m_weapon = std::make_unique<ItemGearWeapon>();
        m_weapon->m_defaultProjectile = m_template->gameObject();
        // The fixture keeps ownership: TearDown resets the gear before m_weapon itself is
        // destroyed.
        PlayerGear::EquippedWeapon = m_weapon.get();
        auto* hero = GameObject::Create("Hero");
        hero->transform()->set_position({0, 0, -30});
        auto* model = hero->AddComponent<PlayerCharacterIngame>();
        PlayerCharacterIngame::WeaponSpecificParams params;
        params.ProjectileSpawnPos = hero->transform();
        model->m_animations.AttackParams = {params};
        model->m_weaponParamsIndex = 0;
        auto* holder = GameObject::Create("Attack");
        holder->transform()->SetParent(hero->transform(), false);
        m_attack = holder->AddComponent<Attack_Player>();
        m_side = holder->AddComponent<ProjectileSpawner_SideBySide>();
        m_diag = holder->AddComponent<ProjectileSpawner_Diagonal>();
        m_par = holder->AddComponent<ProjectileSpawner_Parallel>();
        m_attack->m_projectileSpawnerSideBySide = m_side;
        m_attack->m_projectileSpawnerDiagonal = m_diag;
        m_attack->m_projectileSpawnerParallel = m_par;
        m_attack->m_spawnInterval = 0.2f;
        m_target = MakeEnemy({0, 0, 30});
        m_target->m_allowHeadshot = false;
    }
    // Sums the shots the spawners still list. That equals the number fired only while none has
    // ended, since finished entries get dropped.
    size_t Fired() const { return m_side->m_projectiles.size() + m_diag->m_projectiles.size() + m_par->m_projectiles.size(); }

    std::unique_ptr<ItemGearWeapon> m_weapon;
    Attack_Player* m_attack = nullptr;
    ProjectileSpawner *m_side = nullptr, *m_diag = nullptr, *m_par = nullptr;
    Destroyable* m_target = nullptr;
};

TEST_F(AttackPlayerTest, WorkedDamageExamples) {
    struct Case { int m, n; float boost, expected; };
    // The values fit (0.35k + 0.65) / k of the base damage with k = m + n, times 1 + boost. For m
    // 1 and n 2, k is 3 and 1.7 / 3 of 100 gives 56.6667.
    const Case cases[] = {{0, 1, 0.f, 100.f}, {0, 2, 0.f, 67.5f}, {1, 1, 0.f, 67.5f}, {1, 2, 0.f, 56.6667f}, {0, 1, 0.35f, 135.f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Attack_Player::ProjectileDamage(c.m, c.n, 100.f, c.boost), c.expected, 1e-3f) << c.m << " " << c.n;
}

TEST_F(AttackPlayerTest, VolleysFollowTheCountsAndIntervalAndCarryTheSplitDamage) {
    Attack_Player::SequenceValues v;
    v.allowHeadshot = false;
    v.multishotCount = 2;
    v.straightProjectileCount = 2;
    v.diagonalProjectileCount = 1;
    v.parallelProjectileCount = 1;
    m_attack->Perform(m_target, v);
    // n + 2d + 2p shots per volley, the first at once.
    EXPECT_EQ(Fired(), 6u);
    EXPECT_EQ(m_side->m_projectiles.size(), 2u);
    // The split counts two multishots and two straight shots, k = 4, giving 51.25; the diagonal
    // and parallel shots do not enter it.
    EXPECT_NEAR(m_side->m_projectiles[0].projectile->AttackData.Damage, (4 * 0.35f + 0.65f) / 4 * 100.f, 1e-3f);
    RunSeconds(0.15f);
    EXPECT_EQ(Fired(), 6u);
    RunSeconds(0.1f);
    EXPECT_EQ(Fired(), 12u);
    RunSeconds(0.2f);
    EXPECT_EQ(Fired(), 18u);
    // Two multishots add two volleys to the first, due at 0, 0.2 and 0.4 s. At 0.45 s all are out,
    // yet the sequence still runs because it also waits after its last volley.
    EXPECT_TRUE(m_attack->m_attackSequence.IsRunning());
    RunSeconds(0.25f);
    EXPECT_EQ(Fired(), 18u);
    EXPECT_FALSE(m_attack->m_attackSequence.IsRunning());
}

TEST_F(AttackPlayerTest, TheEndOfAnOlderSequenceDoesNotStopANewerOne) {
    Attack_Player::SequenceValues one;
    one.multishotCount = 1;
    m_attack->Perform(m_target, one);
    RunSeconds(0.1f);
    Attack_Player::SequenceValues three;
    three.multishotCount = 2;
    m_attack->Perform(m_target, three);
    // The older sequence fires at 0 and 0.2 s, the newer at 0.1, 0.3 and 0.5 s. The older is over
    // before the newer's last volley, so all five shots appear only if its end leaves the newer
    // one alone.
    RunSeconds(1.f);
    EXPECT_EQ(Fired(), 5u);
}

TEST_F(AttackPlayerTest, ADestroyedTargetEndsTheSequenceAndShotAccuracySetsTheSpread) {
    Attributes::ShotAccuracy = 0.8f;
    Attack_Player::SequenceValues v;
    v.multishotCount = 3;
    m_attack->Perform(m_target, v);
    // Accuracy 0.2 short of full gives 18 degrees, in line with 90 degrees times the shortfall.
    EXPECT_NEAR(m_side->MaxInaccuracyDegrees, 18.f, 1e-4f);
    World::Destroy(m_target->gameObject());
    RunSeconds(1.f);
    // Four volleys were due, but only the one fired before the target vanished counts.
    EXPECT_EQ(Fired(), 1u);
    m_attack->Perform(static_cast<Destroyable*>(nullptr));
    EXPECT_EQ(Fired(), 1u);
}
}  // namespace
