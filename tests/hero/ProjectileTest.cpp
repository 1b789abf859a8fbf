// Projectiles: hits, exclusions, survival, bounces, the spawn test and the pool.
#include <gtest/gtest.h>

#include "ShotsFixture.h"
#include "engine/Scene.h"
#include "foundation/GenericGameEvents.h"
#include "hero/Projectile_Predicted.h"

namespace {
using namespace engine;
using shotstest::ShotsTest;
using ProjectileTest = ShotsTest;

TEST_F(ProjectileTest, HitsAnEnemyOnceAndGoesBackToThePool) {
    Destroyable* enemy = MakeEnemy({0, 0, 5});
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 40.f);
    EXPECT_FALSE(p->m_willDestroy);
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(enemy->Health, 960.f);
    EXPECT_TRUE(p->m_willDestroy);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    // The next shot reuses the pooled object.
    EXPECT_EQ(m_template->Instantiate({0, 0, 0}, Quat::Identity()), p);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProjectileTest, ExcludedActorsAreNotHitAndARearmedProjectileForgetsThem) {
    Destroyable* enemy = MakeEnemy({0, 0, 5});
    std::vector<Ref<Destroyable>> exclude{enemy};
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 40.f, &exclude);
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(enemy->Health, 1000.f);
    p->Destroy();
    // Armed again from the pool without exclusions: the same enemy is hit.
    Projectile_Straight* again = Fire({0, 0, 0}, Vec3::forward, 40.f);
    ASSERT_EQ(again, p);
    EXPECT_TRUE(again->m_hitDestroyables.empty());
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(enemy->Health, 960.f);
    // Armed again with another exclusion list: only that list is skipped, not the last flight's hits.
    Destroyable* other = MakeEnemy({3, 0, 0});
    std::vector<Ref<Destroyable>> skipOther{other};
    Projectile_Straight* third = Fire({0, 0, 0}, Vec3::forward, 40.f, &skipOther);
    ASSERT_EQ(third, p);
    EXPECT_EQ(third->m_hitDestroyables.size(), 1u);
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(enemy->Health, 920.f);
    EXPECT_FLOAT_EQ(other->Health, 1000.f);
}

TEST_F(ProjectileTest, SpawnTestHitsAnOverlappedEnemyOrEndsInsideAWall) {
    Destroyable* enemy = MakeEnemy({0, 0, 0});
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 25.f);
    EXPECT_FLOAT_EQ(enemy->Health, 975.f);
    EXPECT_TRUE(p->m_willDestroy);

    MakeWall({10, 0, 0}, {2, 2, 2});
    Physics::SyncTransforms();
    Projectile_Straight* q = Fire({10, 0, 0}, Vec3::forward, 25.f);
    EXPECT_TRUE(q->m_willDestroy);
    EXPECT_FALSE(q->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, SurvivalFollowsPiercingRicochetAndSide) {
    struct Case { bool always; Team side; int hits, piercing, ricochets; bool survives; };
    const Case cases[] = {
        {false, Team::Ally, 1, 0, 0, false},   // no skills: first hit ends it
        {false, Team::Ally, 5, 1, 0, true},    // piercing passes through every actor
        {true, Team::Ally, 1, 1, 0, false},    // always destroyed on the first hit
        {false, Team::Ally, 1, 0, 1, true},    // one ricochet survives the first hit
        {false, Team::Ally, 2, 0, 1, false},   // and ends at the second
        {false, Team::Ally, 2, 0, 2, true},    // ricochet and spread add up
        {false, Team::Enemy, 1, 3, 3, false},  // enemy shots end at their first hit
    };
    for (const Case& c : cases)
        EXPECT_EQ(Projectile::SurvivesHit(c.always, c.side, c.hits, c.piercing, c.ricochets), c.survives)
            << c.hits << " " << c.piercing << " " << c.ricochets;
}

TEST_F(ProjectileTest, TwoBouncesTurnAndHalveDamageThenTheThirdContactEnds) {
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 80.f);
    p->m_bounces = 2;
    GameObject* wall = MakeWall({0, 0, 20}, {4, 4, 1});
    Collision hit;
    hit.collider = wall->GetComponent<Collider>();
    hit.contacts.push_back({{0, 0, 19.5f}, {0, 0, -1}});
    p->m_prevVelocity = {0, 0, 15};
    p->m_hitTimer = 1.f;
    p->OnCollisionEnter(&hit);
    EXPECT_FLOAT_EQ(p->AttackData.Damage, 40.f);
    EXPECT_LT(p->transform()->forward().z, -0.99f);
    // A second contact 0.05 s later uses up the bounce without turning.
    p->m_hitTimer = 0.05f;
    p->OnCollisionEnter(&hit);
    EXPECT_EQ(p->m_bounceIndex, 2);
    EXPECT_FLOAT_EQ(p->AttackData.Damage, 40.f);
    EXPECT_FALSE(p->m_willDestroy);
    p->OnCollisionEnter(&hit);
    EXPECT_TRUE(p->m_willDestroy);
}

// A shot many times faster than its own size a step meets a thin wall across its path: it ends at
// the wall's face and what stands behind it is spared; with a bounce left it turns there.
TEST_F(ProjectileTest, AFastShotMeetsAThinWall) {
    m_template->m_speed = 30000.f;  // 600 m/s: 12 m a step against a 2 cm wall
    MakeWall({0, 0, 20}, {4, 4, 0.02f});
    Destroyable* behind = MakeEnemy({0, 0, 30});
    Physics::SyncTransforms();
    Projectile_Straight* p = Fire({0, 0, 0}, Vec3::forward, 40.f);
    RunSeconds(0.5f);
    EXPECT_TRUE(p->m_willDestroy);
    EXPECT_FLOAT_EQ(behind->Health, 1000.f);
    EXPECT_LE(p->transform()->position().z, 20.f);
    EXPECT_GE(p->transform()->position().z, 19.f);

    // From farther off, so the shot has flown the tenth of a second a bounce waits for.
    Projectile_Straight* q = Fire({0, 0, -100}, Vec3::forward, 40.f);
    q->m_bounces = 1;
    RunSeconds(0.25f);
    EXPECT_EQ(q->m_bounceIndex, 1);
    EXPECT_LT(q->transform()->forward().z, -0.99f);
    EXPECT_LT(q->transform()->position().z, 20.f);
    EXPECT_FLOAT_EQ(behind->Health, 1000.f);
}

TEST_F(ProjectileTest, LobLandsAfterHalfASecondAtFlySpeedTwo) {
    auto* g = GameObject::Create("Lob");
    g->SetActive(false);
    g->AddComponent<Rigidbody>()->set_useGravity(false);
    g->AddComponent<SphereCollider>()->set_isTrigger(true);
    auto* lob = g->AddComponent<Projectile_Predicted>();
    lob->m_flySpeed = 2.f;
    lob->m_fixedHeight = false;
    Projectile_Predicted::Data data({0, 0, 0}, {10, 0, 0}, AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 2.f);
    auto* p = static_cast<Projectile_Predicted*>(lob->Instantiate({0, 0, 0}, Quat::Identity()));
    p->Initialize(data, Packet(10.f));
    EXPECT_FLOAT_EQ(data.Height, 10.f * 0.15f * 2.f);
    RunSeconds(0.4f);
    EXPECT_FALSE(p->m_willDestroy);
    RunSeconds(0.15f);
    EXPECT_TRUE(p->m_willDestroy);
}

TEST_F(ProjectileTest, ClearingTheSceneTakesOnlyShotsThatAllowIt) {
    Projectile_Straight* kept = MakeTemplate();
    kept->m_allowForcedDestroy = false;
    Projectile_Straight* cleared = Fire({0, 0, 0}, Vec3::forward, 10.f);
    auto* stays = static_cast<Projectile_Straight*>(kept->Instantiate({2, 0, 0}, Quat::Identity()));
    stays->Initialize(Vec3::forward, Packet(10.f));
    GenericGameEvents::DestroyAllProjectiles();
    Player::RunFrames(2);
    EXPECT_TRUE(cleared->m_willDestroy);
    EXPECT_FALSE(cleared->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_FALSE(stays->m_willDestroy);
    EXPECT_TRUE(stays->gameObject()->activeSelf());
    // The pool hands the cleared shot out again.
    EXPECT_EQ(m_template->Instantiate({0, 0, 0}, Quat::Identity()), cleared);
}

// Shots of the shipped templates flying in a shipped room.
class RoomShotsTest : public ShotsTest {
protected:
    void SetUp() override {
        ShotsTest::SetUp();
        SceneManager::LoadScene("Forest_Battle_01", LoadSceneMode::Additive);
        Player::Step();
        m_wall = GameObject::Find("WallLeft");
        Physics::SyncTransforms();
    }
    Projectile_Straight* Template(const std::string& name) {
        auto* g = Resources::Load<GameObject>("Templates/Projectiles/" + name);
        return g ? g->GetComponent<Projectile_Straight>() : nullptr;
    }
    // A target standing for the other side of the shot.
    Destroyable* Target(const Vector3& at, Team shooter) {
        Destroyable* d = MakeEnemy(at);
        if (shooter == Team::Enemy) {
            d->Team = Team::Ally;
            d->gameObject()->set_layer(Layers::PlayerIndex);
        }
        return d;
    }
    Projectile_Straight* Shoot(Projectile_Straight* tmpl, const Vector3& from, const Vector3& dir, Team side,
                               float damage = 40.f) {
        auto* p = static_cast<Projectile_Straight*>(tmpl->Instantiate(from, Quat::LookRotation(dir)));
        p->Initialize(dir, AttackData::GetData(side, damage, 0.f, DamageSourceType::Ranged));
        return p;
    }
    GameObject* m_wall = nullptr;
};

TEST_F(RoomShotsTest, ShotsEndAtARoomWallAndSpareWhatStandsBehindIt) {
    ASSERT_NE(m_wall, nullptr);
    const float wallFace = m_wall->GetComponent<Collider>()->bounds().max().x;
    struct Case { const char* name; Team side; };
    const Case cases[] = {{"Arrow", Team::Ally},         {"Spear", Team::Ally},    {"HeavyBolt", Team::Ally},
                          {"LightningBolt", Team::Ally}, {"StaffOrb", Team::Ally}, {"Fireball", Team::Enemy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Projectile_Straight* tmpl = Template(c.name);
        ASSERT_NE(tmpl, nullptr);
        // In the open the shot reaches its target...
        Destroyable* open = Target({0, 1, 17}, c.side);
        Shoot(tmpl, {0, 1, 11}, Vec3::forward, c.side);
        RunSeconds(1.5f);
        EXPECT_LT(open->Health, 1000.f);
        // ...behind the wall it does not, and it ends at the wall's face.
        Destroyable* hidden = Target({-9, 1, 11}, c.side);
        Projectile_Straight* p = Shoot(tmpl, {0, 1, 11}, Vec3::left, c.side);
        RunSeconds(1.5f);
        EXPECT_FLOAT_EQ(hidden->Health, 1000.f);
        EXPECT_TRUE(p->m_willDestroy);
        EXPECT_GE(p->transform()->position().x, wallFace - 0.5f);
        engine::World::Destroy(open->gameObject());
        engine::World::Destroy(hidden->gameObject());
        Player::Step();
    }
}

TEST_F(RoomShotsTest, AShotWithABounceLeftTurnsAtTheWallAtHalfDamage) {
    Projectile_Straight* tmpl = Template("Arrow");
    ASSERT_NE(tmpl, nullptr);
    tmpl->m_bounces = 1;
    Destroyable* behindTheShooter = Target({3, 1, 11}, Team::Ally);
    Projectile_Straight* p = Shoot(tmpl, {0, 1, 11}, Vec3::left, Team::Ally);
    RunSeconds(1.f);
    EXPECT_EQ(p->m_bounceIndex, 1);
    EXPECT_GT(p->transform()->forward().x, 0.99f);
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(behindTheShooter->Health, 980.f);
    EXPECT_TRUE(p->m_willDestroy);
}
}  // namespace
