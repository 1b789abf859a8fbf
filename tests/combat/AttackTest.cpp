// Attack primitives: sheet damage, direct blows, volleys, fans and lobs, and authored enemies striking the hero.
#include <gtest/gtest.h>

#include <cmath>

#include "CombatFixture.h"
#include "combat/Attack_Melee.h"
#include "combat/Attack_Ranged.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/EnemyRangeDetection.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "foundation/GameManager.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "foundation/Layers.h"
#include "foundation/MetaData.h"
#include "hero/PlayerIngame.h"
#include "hero/ProjectileSpawner.h"
#include "levels/DifficultyManager.h"

namespace {

using combattest::CombatTest;
using engine::GameObject;
using engine::Vector3;

// Notes every request instead of firing.
class RecordingSpawner : public ProjectileSpawner {
    ENGINE_TYPE(RecordingSpawner, ProjectileSpawner)
public:
    // One entry per request. A directional request fills dir and leaves end at zero; a predicted
    // one fills end, leaves dir at zero and counts as one projectile. Time and frame are taken at
    // the moment of the call, so tests can check the rhythm of a volley.
    struct Call {
        Vector3 dir{0.f};
        Vector3 end{0.f};
        float damage = 0.f;
        Team team = Team::Ally;
        int count = 0;
        float time = 0.f;
        int64_t frame = 0;
    };
    std::vector<Call> calls;
    // Addresses of the packets passed in, compared only for identity and not read through. Only
    // directional requests add one, so an index matches calls as long as no predicted request was
    // recorded.
    std::vector<const AttackData*> packets;

    void SpawnDirectionalProjectiles(const Projectile*, const Vector3& dir, const AttackData& aData, int count,
                                     engine::Transform* spawnPos) override {
        // The attacks under test are expected to leave the spawn position to the spawner, so a
        // transform passed here fails the test.
        EXPECT_EQ(spawnPos, nullptr);
        calls.push_back({dir, Vector3(0.f), aData.Damage, aData.Team, count, engine::Time::time(), engine::Time::frameCount()});
        packets.push_back(&aData);
    }
    void SpawnPredictedProjectile(const Projectile*, Projectile::PredictedData& pData, const AttackData& aData,
                                  engine::Transform* spawnPos) override {
        EXPECT_EQ(spawnPos, nullptr);
        // Only the landing point is kept from the prediction data; it is what the lob test
        // measures against the hero's position.
        calls.push_back({Vector3(0.f), pData.EndPos, aData.Damage, aData.Team, 1, engine::Time::time(), engine::Time::frameCount()});
    }
    static void Reflect(engine::TypeBuilder<RecordingSpawner>&) {}
};
ENGINE_REGISTER(RecordingSpawner);

// Builds attacks on a child of an enemy and swaps the real spawner for a recording one, so
// directions, counts and timing can be checked without projectiles in flight. The last test is the
// exception: it uses whole enemy templates and reads the result from the hero's health.
class AttackTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Difficulty lives in statics that outlast a test, and the expected damages below are
        // multiplied by it, so it has to start from the same state each time.
        DifficultyManager::ResetStatics();
        GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
        m_projectile = engine::Resources::Load<GameObject>("Templates/Projectiles/Fireball");
        ASSERT_NE(m_projectile, nullptr);
    }
    void TearDown() override {
        // The scene mode is set through a static call as well, so the zero value is put back
        // before the next test.
        GameManager::SetSceneMode(static_cast<GameManager::SCENEMODE>(0));
        CombatTest::TearDown();
    }

    PlayerIngame* MakeHero(Vector3 at) {
        GameObject* g = MakeHeroBody(at);
        auto* hero = g->AddComponent<PlayerIngame>();
        hero->Initialize(Team::Ally, 0.f);
        // Enough health to survive the blows of these tests, and a round number from which the
        // damage can be read as a difference.
        hero->SetHP(1000.f, 1000.f);
        hero->m_reviveTimer = hero->m_damageTimer = 10.f;
        return hero;
    }
    // An enemy of row `id` whose child "Attack" carries A (and a recording spawner when asked).
    template <class A>
    A* MakeAttack(const std::string& id, bool withSpawner = true) {
        Enemy* e = MakeCharacter<Enemy, CharacterState_Idle>(id);
        // The ID has to be in place before the next frame, because that is when the attack looks
        // up its damage in the owner's row.
        e->ID = id;
        e->Team = Team::Enemy;
        GameObject* child = GameObject::Create("Attack");
        child->transform()->SetParent(e->transform(), false);
        // Added before the attack, so the spawner is already on the object when the attack
        // component is created.
        if (withSpawner) child->AddComponent<RecordingSpawner>();
        A* a = child->AddComponent<A>();
        // The check is made at compile time for each attack type, so types without a projectile
        // template can use this helper too.
        if constexpr (requires { a->m_projectileTemplate; }) a->m_projectileTemplate = m_projectile;
        return a;
    }
    // Use it only for attacks made with a spawner; the melee cases pass false and have none.
    static RecordingSpawner* Spawner(Attack* a) { return a->GetComponent<RecordingSpawner>(); }
    void RunSeconds(float s) { CombatTest::RunSeconds(s); }

    GameObject* m_projectile = nullptr;
};

// The balance sheet's attack damage of an Enemies row.
float SheetDamage(const char* id) {
    // The sheet holds whole numbers, and this value is still without the difficulty multiplier.
    // Tests that look at dealt damage multiply it themselves.
    return static_cast<float>(MetaData::GetInt(id, "AttackPrimary", MetaData::DestroyableData));
}

// An attack starts with zero damage and takes its values from the sheet during its first frame, so
// each case is checked once before and once after a single step.
TEST_F(AttackTest, DamageAndSourceComeFromTheOwnersRowOnTheFirstFrame) {
    struct Case {
        const char* what;
        const char* id;
        const char* damageKey;
        bool overrideType;
        float damage;
        DamageSourceType source;
    };
    // The override value is Environmental in all cases and only the flag differs, so the first two
    // rows prove that the flag decides. The last row shows that an empty key stops the whole
    // lookup: damage and source stay zero even with the flag on.
    const Case cases[] = {
        {"melee row", "Enemy_Slime", "AttackPrimary", false, SheetDamage("Enemy_Slime"), DamageSourceType::Melee},
        {"ranged row", "Enemy_Archer", "AttackPrimary", false, SheetDamage("Enemy_Archer"), DamageSourceType::Ranged},
        {"override", "Enemy_Slime", "AttackPrimary", true, SheetDamage("Enemy_Slime"), DamageSourceType::Environmental},
        {"empty key", "Enemy_Slime", "", true, 0.f, static_cast<DamageSourceType>(0)},
    };
    for (const Case& c : cases) {
        Attack_Melee* a = MakeAttack<Attack_Melee>(c.id, false);
        // These fields have to be set before the step below, since the first frame reads them.
        a->m_dataKeyDamage = c.damageKey;
        a->m_overrideDestroyableDamageType = c.overrideType;
        a->m_damageSourceTypeOverride = DamageSourceType::Environmental;
        EXPECT_FLOAT_EQ(a->Damage, 0.f) << c.what;
        engine::Player::Step();
        EXPECT_FLOAT_EQ(a->Damage, c.damage) << c.what;
        EXPECT_EQ(a->DamageSourceType, c.source) << c.what;
    }
    // An attack under the hero, which is no character, keeps zero.
    PlayerIngame* hero = MakeHero({0, 0, 0});
    auto* own = GameObject::Create("HeroAttack")->AddComponent<Attack_Melee>();
    own->transform()->SetParent(hero->transform(), false);
    engine::Player::Step();
    EXPECT_FLOAT_EQ(own->Damage, 0.f);
    EXPECT_EQ(own->DamageSourceType, static_cast<DamageSourceType>(0));

    struct Text {
        const char* text;
        DamageSourceType source;
    };
    // Matching is exact and case-sensitive, and text that does not match falls back to Ranged:
    // "environmental" in lower case and the empty text both give Ranged.
    for (Text t : {Text{"Melee", DamageSourceType::Melee}, Text{"Ranged", DamageSourceType::Ranged},
                   Text{"Environmental", DamageSourceType::Environmental}, Text{"environmental", DamageSourceType::Ranged},
                   Text{"", DamageSourceType::Ranged}})
        EXPECT_EQ(Attack::ParseSourceType(t.text), t.source) << t.text;
}

TEST_F(AttackTest, FansSpawnTheirDirectionsInOneFrameWithOnePacket) {
    // About 0.7071, which makes the diagonals unit vectors: 0.5 + 0.5 = 1.
    const float s = std::sqrt(0.5f);
    using Mode = Attack_Ranged_Multiway::Mode;
    // The order matters, because the recorded calls are compared index by index: forward, back,
    // left, right.
    const std::vector<Vector3> quad{{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    const std::vector<Vector3> diagonal{{-s, 0, s}, {s, 0, -s}, {s, 0, s}, {-s, 0, -s}};
    // The eight-way fan is expected to send the four straight directions first and then the four
    // diagonals, not to go round the circle.
    std::vector<Vector3> octo = quad;
    octo.insert(octo.end(), diagonal.begin(), diagonal.end());
    struct Case {
        Mode mode;
        std::vector<Vector3> dirs;
    };
    PlayerIngame* hero = MakeHero({5, 0, 5});
    // The value 7 is expected to give no directions, so an unhandled mode spawns nothing.
    for (const Case& c : {Case{Mode::QuadDirectional, quad}, Case{Mode::QuadDirectionalDiagonal, diagonal},
                          Case{Mode::OctoDirectional, octo}, Case{static_cast<Mode>(7), {}}}) {
        auto* a = MakeAttack<Attack_Ranged_Multiway>("Enemy_IceWisp");
        a->m_mode = c.mode;
        // The count is handed on with each direction and does not multiply the calls: the four-way
        // fan makes four calls of 2 projectiles, not eight calls.
        a->m_projectileCount = 2;
        a->transform()->set_rotation(engine::Quat::Euler(0, 90, 0));  // ignored unless rotated along
        engine::Player::Step();
        a->Perform(hero, Vector3(1, 0, 0));
        const auto& calls = Spawner(a)->calls;
        ASSERT_EQ(calls.size(), c.dirs.size()) << static_cast<int>(c.mode);
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_NEAR(engine::Vec3::Distance(calls[i].dir, c.dirs[i]), 0.f, 1e-5f) << static_cast<int>(c.mode) << " #" << i;
            EXPECT_EQ(calls[i].count, 2);
            EXPECT_EQ(calls[i].team, Team::Enemy);
            EXPECT_EQ(calls[i].frame, calls.front().frame);
            // The whole fan shares one packet, so the address seen by each call must be the same
            // as the first.
            EXPECT_EQ(Spawner(a)->packets[i], Spawner(a)->packets.front());
        }
    }
    // Rotated along the attack: its own forward and right.
    auto* turned = MakeAttack<Attack_Ranged_Multiway>("Enemy_IceWisp");
    turned->m_rotatedAlongTransform = true;
    turned->transform()->set_rotation(engine::Quat::Euler(0, 90, 0));
    // The mode is left at its default, and the four calls show that this is the four-way fan.
    // Index 0 is therefore forward and index 3 right, now measured on the attack's own transform.
    turned->Perform(Team::Enemy);
    const auto& calls = Spawner(turned)->calls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NEAR(engine::Vec3::Distance(calls[0].dir, turned->transform()->forward()), 0.f, 1e-5f);
    EXPECT_NEAR(engine::Vec3::Distance(calls[3].dir, turned->transform()->right()), 0.f, 1e-5f);
}

TEST_F(AttackTest, AVolleyKeepsItsDirectionIgnoresRequestsWhileBusyAndEndsAfterItsLastWait) {
    PlayerIngame* hero = MakeHero({0, 0, 10});
    auto* a = MakeAttack<Attack_Ranged>("Enemy_Archer");
    // Three shots of two projectiles, half a second apart, fall at 0, 0.5 and 1.0 s. The wait
    // after the last one keeps the attack busy until 1.5 s.
    a->m_projectileCount = 3;
    a->m_simultaneousProjectileCount = 2;
    a->m_spawnInterval = 0.5f;
    engine::Player::Step();
    const float start = engine::Time::time();
    a->Perform(hero, Vector3(0, 0, 1));
    a->Perform(hero, Vector3(1, 0, 0));  // busy: ignored
    // At 1.2 s the third shot is out but the last wait is still running, so the request that
    // follows must be ignored as well.
    RunSeconds(1.2f);
    a->Perform(Team::Enemy);
    RunSeconds(0.2f);
    // A reference, not a copy: the fourth shot further down shows up in it too.
    const auto& calls = Spawner(a)->calls;
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_NEAR(engine::Vec3::Distance(calls[i].dir, {0, 0, 1}), 0.f, 1e-5f);
        // The tolerance allows for shots falling on frame boundaries rather than at the exact half
        // second.
        EXPECT_NEAR(calls[i].time - start, 0.5f * static_cast<float>(i), 0.03f);
        EXPECT_EQ(calls[i].count, 2);
        EXPECT_FLOAT_EQ(calls[i].damage, 55.f * DifficultyManager::DifficultyMultiplierDamage());
    }
    EXPECT_TRUE(a->m_attackSequence.IsRunning());  // still waiting after its last shot
    // The clock goes from about 1.4 s to 1.55 s, just past the end of the last wait at 1.5 s.
    RunSeconds(0.15f);
    EXPECT_FALSE(a->m_attackSequence.IsRunning());
    a->Perform(Team::Enemy);  // free again: along its own forward
    // No frame has run since Perform, so the first shot of a volley is fired inside the call
    // itself.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NEAR(engine::Vec3::Distance(calls[3].dir, a->transform()->forward()), 0.f, 1e-5f);
    // Stops the new volley during its first wait, with two of its three shots still to come.
    a->StopAttackSequence();
    EXPECT_FALSE(a->m_attackSequence.IsRunning());

    // Spread turns each shot about the vertical within its bound.
    auto* spread = MakeAttack<Attack_Ranged>("Enemy_Archer");
    spread->m_projectileCount = 20;
    spread->m_spread = 30.f;
    spread->Perform(hero, Vector3(0, 0, 1));
    RunSeconds(0.5f);  // a zero interval still waits a frame
    const auto& wide = Spawner(spread)->calls;
    ASSERT_EQ(wide.size(), 20u);
    // The upper bound alone would also hold if the spread were ignored, so at least one shot has
    // to be turned by more than one degree.
    bool turned = false;
    for (const auto& c : wide) {
        // The aim is +Z, so the cosine of the angle is simply the z part of the unit direction: z
        // = 0.866 gives 30 degrees. The clamp keeps acos from returning NaN when rounding pushes z
        // slightly above 1.
        const float deg = glm::degrees(std::acos(std::clamp(c.dir.z, -1.f, 1.f)));
        EXPECT_LE(deg, 30.f + 1e-3f);
        EXPECT_NEAR(c.dir.y, 0.f, 1e-5f);
        turned = turned || deg > 1.f;
    }
    EXPECT_TRUE(turned);
}

TEST_F(AttackTest, LobsLandNearTheTargetWhereverItHasMovedSinceTheLastShot) {
    GameObject* floor = GameObject::Create("Floor");
    floor->set_layer(Layers::GroundIndex);
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which the
    // lobs must land.
    floor->transform()->set_position({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->set_size({60, 1, 60});
    PlayerIngame* hero = MakeHero({0, 0, 8});
    auto* a = MakeAttack<Attack_Ranged_Predicted>("Enemy_Mushroom");
    a->m_projectileCount = 3;
    a->m_spawnInterval = 0.5f;
    a->m_aimRadiusRandom = 1.5f;
    // Passes the new positions to physics, so that the floor is where a ground query expects it
    // before the first shot.
    engine::Physics::SyncTransforms();
    engine::Player::Step();
    a->Perform(Team::Enemy);  // against the hero
    // Entry i is where the hero stands when shot i is fired: (0, 0, 8) at once, (6, 0, 6) after
    // 0.5 s and (-6, 0, 10) after 1 s.
    std::vector<Vector3> at{hero->transform()->position()};
    for (Vector3 next : {Vector3(6, 0, 6), Vector3(-6, 0, 10)}) {
        // Moved after one shot and before the next, so a volley that kept its first target would
        // miss the later positions by far more than 1.5.
        hero->transform()->set_position(next);
        engine::Physics::SyncTransforms();
        at.push_back(next);
        RunSeconds(0.5f);
    }
    const auto& calls = Spawner(a)->calls;
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < calls.size(); ++i) {
        const Vector3 end = calls[i].end;
        EXPECT_NEAR(end.y, 0.f, 1e-3f) << i;  // put on the ground
        // The height is dropped on purpose, leaving the distance on the ground, which the random
        // aim radius of 1.5 limits.
        EXPECT_LE(engine::Vec3::Distance({end.x, 0, end.z}, at[i]), 1.5f + 1e-4f) << i;
        EXPECT_FLOAT_EQ(calls[i].damage, SheetDamage("Enemy_Mushroom") * DifficultyManager::DifficultyMultiplierDamage());
        EXPECT_EQ(calls[i].team, Team::Enemy);
    }
}

// Authored enemies, turned to attack the hero, strike when their attack clip releases.
TEST_F(AttackTest, AuthoredMeleeAndRangedEnemiesStrikeTheHeroOnTheirClipEvent) {
    struct Case {
        const char* id;
        Vector3 hero;
        float releaseAfter;  // the attack clip event's time
    };
    for (Case c : {Case{"Enemy_Slime", {0, 0, 1.2f}, 0.405f}, Case{"Enemy_Archer", {0, 0, 6}, 0.495f}}) {
        SCOPED_TRACE(c.id);
        // Each case gets a fresh engine, without going through the set-up of this fixture again.
        // That is why the world, the game manager and the scene mode are made anew below.
        EngineTest::TearDown();
        EngineTest::SetUp();
        WorldManager::set_World(GameObject::Create("Forest")->AddComponent<::World>());  // a run needs a world
        GameObject::Create("Game")->AddComponent<GameManager>();  // the run's projectile pool
        GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
        PlayerIngame* hero = MakeHero(c.hero);
        GameObject* tmpl = engine::Resources::Load<GameObject>(std::string("Templates/Enemies/") + c.id);
        ASSERT_NE(tmpl, nullptr);
        auto* e = engine::World::Instantiate(tmpl)->GetComponent<Enemy>();
        e->Initialize(Team::Enemy, 0.f);
        // Gives the enemy time to finish appearing with its zero delay; the behaviour must be
        // enabled before it can be made to attack.
        RunSeconds(0.05f);
        ASSERT_TRUE(e->Behaviour()->BehaviourEnabled);
        // The hero and the enemy were only just placed, so physics is synced before the detection
        // is run by hand, first updating the ranges and then testing them.
        engine::Physics::SyncTransforms();
        auto* sense = e->GetComponent<EnemyRangeDetection>();
        sense->UpdateRanges();
        sense->DetectRange();
        ASSERT_TRUE(sense->HasPlayerInAttackRange);

        const float expected = static_cast<float>(MetaData::GetInt(c.id, "AttackPrimary", MetaData::DestroyableData)) *
                               DifficultyManager::DifficultyMultiplierDamage();
        // The target is set before the state changes, so the attack state already has it on entry.
        e->States->StateAttack->SetTarget(hero);
        e->States->SetState(CharacterStateController::STATE::Attack, true);
        // Stops 0.05 s short of the release: for the slime 0.405 - 0.05 = 0.355 s into the attack,
        // with no health lost yet.
        RunSeconds(c.releaseAfter - 0.05f);
        EXPECT_FLOAT_EQ(hero->Health, 1000.f);  // not before the release
        // One more second covers the release and, for the archer, the flight of the projectile
        // over 6 units. Exactly one hit is expected in that time; a second would fail the
        // comparison.
        RunSeconds(1.f);
        EXPECT_FLOAT_EQ(hero->Health, 1000.f - expected);
        // The message is only built when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

}  // namespace
