// The enemy behaviour variants: cooldowns, hops, volleys, jumps, dashes, the fleeing target and the summon script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CombatFixture.h"
#include "combat/Attack.h"
#include "combat/AttackData.h"
#include "combat/DestroyableBlock.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviours_Approach.h"
#include "combat/EnemyBehaviours_Thrust.h"
#include "combat/EnemyRangeDetection.h"
#include "combat/EnemySpawnArea.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/BattleArena.h"
#include "levels/DifficultyManager.h"

namespace {

using combattest::CombatTest;
using engine::GameObject;
using engine::Vector3;
using MODE = GameManager::SCENEMODE;
using STATE = CharacterStateController::STATE;
namespace Vec3 = engine::Vec3;

// Game time narrowed to float, the same type the recorders store, so a recorded moment can be
// subtracted from a later Now() directly.
float Now() { return static_cast<float>(engine::Time::time()); }

// Records when it was told to attack, and whether with a target or only a side.
class RecordingAttack : public Attack {
    ENGINE_TYPE(RecordingAttack, Attack)
public:
    using Attack::Perform;
    // The time is noted before the target is checked, so `aimed` counts calls, with or without a
    // target. The blow then lands in the same call, with no flight time that a test would have to
    // wait out.
    void Perform(Destroyable* target, const engine::Vector3&) override {
        aimed.push_back(Now());
        if (target) target->ReceiveDamage(AttackData::GetData(*target, Damage, 0.f, DamageSourceType), false);
    }
    // The form without a target deals no damage and leaves just a time. The jumper's landing
    // strikes show up here, the dash's hits and the volleys in `aimed`.
    void Perform(Team) override { sided.push_back(Now()); }
    std::vector<float> aimed, sided;
    static void Reflect(engine::TypeBuilder<RecordingAttack>&) {}
};

// Records when it was sent somewhere.
class RecordingWalk : public CharacterState_Walk {
    ENGINE_TYPE(RecordingWalk, CharacterState_Walk)
public:
    // Notes the time, then passes the target on to the real walk, so a test can count hops without
    // changing how the enemy moves.
    void SetTarget(const engine::Vector3& target) override {
        sent.push_back(Now());
        CharacterState_Walk::SetTarget(target);
    }
    std::vector<float> sent;
    static void Reflect(engine::TypeBuilder<RecordingWalk>&) {}
};

// A battle arena that only lists the enemies bound to it.
class ListingArena : public BattleArena {
    ENGINE_TYPE(ListingArena, BattleArena)
public:
    // Left empty, so none of the base arena's own set-up runs and the list and the kill count are
    // all that a test sees.
    void Initialize(STATE) override {}
    // The list holds Ref handles, which test false once the enemy is destroyed. The lifetime test
    // reads them after the enemies are gone, when raw pointers would dangle.
    void AddEnemy(Enemy* enemy) override { listed.emplace_back(enemy); }
    void OnEnemyKilled(Enemy*) override { ++kills; }
    std::vector<engine::Ref<Enemy>> listed;
    int kills = 0;
    static void Reflect(engine::TypeBuilder<ListingArena>&) {}
};

}  // namespace

ENGINE_REGISTER(RecordingAttack);
ENGINE_REGISTER(ListingArena);
ENGINE_REGISTER(RecordingWalk);

namespace {

// Shared set-up for the behaviour variants. A test places a hero, builds an enemy with
// MakeVariant, changes the behaviour's fields and then calls Begin, which switches the enemy on.
// After that it steps frames and reads states, positions and the recorders' times. Fields that are
// drawn from at the start, such as the attack delay bounds, have to be set before Begin.
class EnemyVariantTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // An enemy that is bound to no arena senses the hero in the open world, so each test
        // starts in that mode.
        GameManager::SetSceneMode(MODE::Open);
        // Static values outlive a test, so the difficulty is put back before the next one starts.
        DifficultyManager::ResetStatics();
    }
    void TearDown() override {
        // The mode is static as well. It goes back to zero here so that a test which switched to
        // Battle does not pass that on.
        GameManager::SetSceneMode(static_cast<MODE>(0));
        CombatTest::TearDown();
    }

    PlayerIngame* MakeHero(Vector3 at) {
        GameObject* g = MakeHeroBody(at);
        g->AddComponent<PlayerRangeDetection>();
        auto* hero = g->AddComponent<PlayerIngame>();
        hero->Alive = true;
        hero->Team = ::Team::Ally;
        // So many hit points let the hero take repeated blows. A dead hero is no longer sensed,
        // and the enemy under test would lose its target halfway.
        hero->SetHP(100000.f, 100000.f);
        hero->m_reviveTimer = PlayerIngame::kReviveGrace;
        hero->m_damageTimer = PlayerIngame::kHitCooldown;
        return hero;
    }

    // An enemy of row `id` with behaviour B, sensing of the given ranges, an agent and a recording attack.
    template <class B>
    B* MakeVariant(Vector3 at, float attackRange, float aggroRange, const std::string& id = "Enemy_Wolf",
                   bool withAgent = true) {
        // RecordingWalk stands in for the plain walk state. As it derives from
        // CharacterState_Walk, lookups by the base type still find it.
        Enemy* e = MakeCharacter<Enemy, CharacterState_Idle, RecordingWalk, CharacterState_Attack, CharacterState_Die>(id);
        e->ID = id;
        e->Team = ::Team::Enemy;
        e->transform()->set_position(at);
        e->gameObject()->set_layer(Layers::EnemyIndex);
        e->gameObject()->AddComponent<engine::CapsuleCollider>()->set_center({0, 1, 0});
        // Without an agent a hop ends as soon as it starts. The pause and volley tests use that to
        // take walking time out of their measurements.
        if (withAgent) {
            auto* agent = e->gameObject()->AddComponent<engine::NavMeshAgent>();
            agent->set_speed(4.f);
            // The states were made before the agent, so both the walk and the idle state are
            // handed it here.
            e->GetComponent<CharacterState_Walk>()->m_agent = agent;
            e->GetComponent<CharacterState_Idle>()->m_agent = agent;
        }
        auto* b = e->gameObject()->AddComponent<B>();
        EnemyBehaviour::HealthState phase;
        phase.MoveSpeed = 4.f;
        // One phase is the least an enemy needs, since an empty list logs an error. Its speed must
        // not be zero either, because a phase that stands still does not chase.
        b->m_healthStates = {phase};
        auto* d = e->gameObject()->AddComponent<EnemyRangeDetection>();
        // The hero's layer has to be in this mask for a sight cast to hit the hero. Anything on
        // the default layer can stand in the way.
        d->m_raycastLayer = Layers::DefaultMask | Layers::PlayerMask;
        d->m_attackRange = attackRange;
        d->m_aggroRange = aggroRange;
        // With stretching on, the open-world aggro range doubles while the hero holds a target.
        // Off, the range stays the number the test passed in.
        d->m_stretchAggroRange = false;
        GameObject* attack = GameObject::Create("Attack");
        // Being a child of the enemy is what lets Recorder find this attack later.
        attack->transform()->SetParent(e->transform(), false);
        attack->AddComponent<RecordingAttack>();
        // Attack clips play once and release their blow halfway.
        auto* anim = e->Animator->m_animator.get();
        // A looping clip would never reach an end, and the basic enemy's cooldown is measured from
        // the end of its attack clip.
        anim->GetState(e->Animator->m_clipAttack.Clip->name())->set_wrapMode(engine::WrapMode::Once);
        return b;
    }
    static RecordingAttack* Recorder(EnemyBehaviour* b) { return b->GetComponentInChildren<RecordingAttack>(true); }
    static const std::vector<float>& Hops(EnemyBehaviour* b) { return b->GetComponent<RecordingWalk>()->sent; }
    // Compares the current state object with the one the controller holds for `s`, so it is a test
    // of identity and not of type.
    static bool In(const EnemyBehaviour* b, STATE s) {
        const CharacterStateController* c = b->Enemy->States.get();
        return c->CurrentState.get() == c->GetState(s);
    }
    static void Begin(EnemyBehaviour* b) {
        // Objects were created and moved without a frame in between. Physics must take over their
        // positions first, or the first sight casts would work with old ones.
        engine::Physics::SyncTransforms();
        b->template GetComponent<Enemy>()->Initialize(::Team::Enemy, 0.f);
    }
    // Steps frames until `done` or `seconds` of game time passed; true when done.
    template <class Fn>
    static bool StepUntil(Fn done, float seconds) {
        // The limit is game time, so it does not depend on how fast the test runs. A condition
        // that already holds returns true without using a frame.
        const float end = Now() + seconds;
        while (Now() < end) {
            if (done()) return true;
            engine::Player::Step();
        }
        // The loop leaves when time runs out, before looking at the result of its last step. This
        // check still counts a condition that came true in that frame.
        return done();
    }
    // A 40 x 40 walkable floor.
    static void Floor() {
        // The slab is 1 thick and centred at -0.5, so its top lies at y = 0, and it reaches from
        // -20 to 20 on x and z. The mesh is built at once, so call this before making an enemy
        // whose agent should stand on it.
        GameObject* root = GameObject::Create("Room");
        GameObject* floor = GameObject::Create("Floor");
        floor->set_layer(Layers::GroundIndex);
        floor->transform()->SetParent(root->transform(), false);
        floor->transform()->set_localPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->set_size({40, 1, 40});
        root->AddComponent<engine::NavMeshSurface>();
        engine::NavMesh::UpdateIfDirty();
    }
};

// ---------------------------------------------------------------- basic

TEST_F(EnemyVariantTest, BasicDrawsItsCooldownOnceAndAttacksOnItWhileTheHeroStaysInRange) {
    // Bounds (1, 1): cooldown 1.1, first timer a 10 % to 100 % share of it.
    for (int i = 0; i < 8; ++i) {
        // The first timer is a random share, so eight enemies give eight samples of its bounds. At
        // 30 apart they are far outside each other's ranges of 6.
        auto* b = MakeVariant<EnemyBehaviour_Basic>({static_cast<float>(i) * 30.f, 0, 0}, 2.f, 6.f);
        b->m_delayBetweenAttacksMinMax = {1.f, 1.f};
        Begin(b);
        EXPECT_FLOAT_EQ(b->m_delayBetweenAttacks, 1.1f);
        EXPECT_GE(b->m_attackTimer, 0.11f - 1e-5f);
        EXPECT_LE(b->m_attackTimer, 1.1f + 1e-5f);
    }
    // Throws the eight enemies away and starts with a fresh scene. The qualified calls run the
    // engine level's code and not this fixture's SetUp, so the mode is set again by hand. The
    // tests that loop over cases below do the same.
    EngineTest::TearDown();
    EngineTest::SetUp();
    GameManager::SetSceneMode(MODE::Open);

    MakeHero({0, 0, 1.5f});
    auto* b = MakeVariant<EnemyBehaviour_Basic>({0, 0, 0}, 2.f, 6.f);
    b->m_delayBetweenAttacksMinMax = {1.f, 1.f};
    Begin(b);
    const float on = Now();
    ASSERT_TRUE(StepUntil([&] { return In(b, STATE::Attack); }, 2.f));
    // The timer starts at 0.11 or more and the attack is due at 1.1, so at most 1.1 - 0.11 = 0.99
    // s remain. The other 0.05 s allows for whole frames.
    EXPECT_LE(Now() - on, 0.99f + 0.05f);
    // Each later attack starts about 1.1 s after the previous attack clip ended (clip 0.9 s).
    std::vector<float> starts;
    // The first attack is already under way, so this starts true. `starts` therefore begins with
    // the second attack and holds no entry whose beginning was missed.
    bool attacking = true;
    for (float end = Now() + 8.f; Now() < end;) {
        engine::Player::Step();
        const bool now = b->Enemy->Animator->IsPlayingAttack();
        if (now && !attacking) starts.push_back(Now());
        attacking = now;
    }
    ASSERT_GE(starts.size(), 3u);
    // Clip and cooldown follow each other: 0.9 + 1.1 = 2.0 s from start to start. Eight seconds
    // thus hold the three starts asked for above.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.9f + 1.1f, 0.06f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EnemyVariantTest, BasicChasesUnlessItsPhaseStandsStillAndCanHideWhileWalking) {
    Floor();
    PlayerIngame* hero = MakeHero({0, 0, 4});
    // The hero stands 4 away, inside the aggro range of 6 but outside the attack range of 1, so
    // chasing is the one thing left to do.
    auto* b = MakeVariant<EnemyBehaviour_Basic>({0, 0, 0}, 1.f, 6.f);
    b->m_targetableWhenMoving = false;
    Begin(b);
    engine::Player::RunFrames(3);
    EXPECT_TRUE(In(b, STATE::Move));
    EXPECT_FALSE(b->Enemy->Targetable);
    EXPECT_LT(Vec3::Distance(b->Enemy->States->StateWalk->m_target, hero->transform()->position()), 0.2f);

    // 19 away is far outside aggro but still on the floor, which ends at 20.
    hero->transform()->set_position({0, 0, 19});  // gone: it walks home, then idles
    ASSERT_TRUE(StepUntil([&] { return In(b, STATE::Idle); }, 3.f));
    // Puts it exactly on its start, so no leftover distance to home can play a part in the frames
    // that follow.
    b->transform()->set_position(b->StartPosition);
    engine::Player::RunFrames(3);
    EXPECT_TRUE(In(b, STATE::Idle));
    EXPECT_TRUE(b->Enemy->Targetable);

    // A still phase ignores the hero in aggro range.
    b->HState.MoveSpeed = 0.f;
    // Again 4 away, the distance at which it gave chase at the beginning. Only the phase's speed
    // differs now, so that must be what keeps it idle.
    hero->transform()->set_position(b->transform()->position() + Vector3(0, 0, 4));
    engine::Player::RunFrames(5);
    EXPECT_TRUE(In(b, STATE::Idle));
}

// ---------------------------------------------------------------- random approach

TEST_F(EnemyVariantTest, RandomApproachAttacksAtOnceFromAggroButWaitsItsCooldownWhenFirstFoundInRange) {
    struct Case {
        const char* what;
        bool fromAggro;
        float maxDelay, minDelay;
    };
    // Stepping into range after a chase must bring the attack within 0.05 s. Being found in range
    // at the start must cost the whole delay of 1.5 s, give or take 0.1.
    const Case cases[] = {{"from aggro range", true, 0.05f, 0.f}, {"first found in range", false, 1.6f, 1.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTest::TearDown();
        EngineTest::SetUp();
        GameManager::SetSceneMode(MODE::Open);
        Floor();
        // 5 lies between the attack range of 2 and the aggro range of 8, while 1 is in attack
        // range from the first frame.
        PlayerIngame* hero = MakeHero({0, 0, c.fromAggro ? 5.f : 1.f});
        auto* b = MakeVariant<EnemyBehaviour_RandomApproach>({0, 0, 0}, 2.f, 8.f);
        b->m_delayBetweenAttacks = 1.5f;
        Begin(b);
        engine::Player::RunFrames(5);
        EXPECT_FALSE(In(b, STATE::Attack));
        hero->transform()->set_position({0, 0, 1});
        // The clock starts after the five frames above, so in the second case a little of the 1.5
        // s is already used up. The lower bound of 1.4 leaves room for that.
        const float from = Now();
        ASSERT_TRUE(StepUntil([&] { return In(b, STATE::Attack); }, 3.f));
        EXPECT_LE(Now() - from, c.maxDelay);
        EXPECT_GE(Now() - from, c.minDelay);
        // The hop sequence has to be gone once it attacks, or the enemy would be sent on another
        // hop in the middle of its blow.
        EXPECT_FALSE(b->m_approachLogicSequence);
    }
}

TEST_F(EnemyVariantTest, HopTargetsLieBetweenTheirFractionsOfTheWayToTheHero) {
    // The hero is 10 away on z, so a target's z divided by ten is the fraction of the way. Begin
    // is not called, as GetApproachTarget is asked directly.
    MakeHero({0, 0, 10});
    auto* approach = MakeVariant<EnemyBehaviour_RandomApproach>({0, 0, 0}, 1.f, 20.f);
    auto* timed = MakeVariant<EnemyBehaviour_RandomApproach_TimedProjectiles>({0, 0, 0}, 1.f, 20.f);
    // With no random spot around the target, x stays 0 and z shows the bare fraction. The timed
    // variant keeps a spot of 1, which widens its bounds by 1 on both sides.
    approach->m_randomSpotRange = 0.f;
    timed->m_randomSpotRange = 1.f;
    float minA = 100, maxA = 0, minT = 100, maxT = 0;
    for (int i = 0; i < 400; ++i) {
        const Vector3 a = approach->GetApproachTarget();
        EXPECT_NEAR(a.x, 0.f, 1e-5f);
        minA = std::min(minA, a.z), maxA = std::max(maxA, a.z);
        const Vector3 t = timed->GetApproachTarget();
        EXPECT_LE(std::abs(t.x), 1.f + 1e-5f);
        minT = std::min(minT, t.z), maxT = std::max(maxT, t.z);
    }
    // The plain approach goes 10 % to 80 % of the way, so z lies from 1 to 8. The timed one goes
    // 10 % to 40 %, which is 1 to 4, and with the spot of 1 that becomes 0 to 5.
    EXPECT_GE(minA, 1.f - 1e-4f);
    EXPECT_LE(maxA, 8.f + 1e-4f);
    // Bounds alone would also pass if every target were the same. A largest value above 7 shows
    // that the draws spread towards the far end.
    EXPECT_GT(maxA, 7.f);
    EXPECT_GE(minT, 1.f - 1.f - 1e-4f);
    EXPECT_LE(maxT, 4.f + 1.f + 1e-4f);
}

TEST_F(EnemyVariantTest, RandomApproachPausesBetweenHopsWithinItsBounds) {
    // Without an agent every hop ends at once, so hops are as far apart as the pauses.
    MakeHero({0, 0, 6});
    auto* b = MakeVariant<EnemyBehaviour_RandomApproach>({0, 0, 0}, 1.f, 8.f, "Enemy_Wolf", false);
    b->m_stillSecondsMinMax = {0.4f, 0.9f};
    Begin(b);
    // Pauses of at most 0.9 s, plus a frame or so, give about ten hops in ten seconds. Asking for
    // eight leaves some slack.
    RunSeconds(10.f);
    const std::vector<float>& hops = Hops(b);
    ASSERT_GE(hops.size(), 8u);
    for (size_t i = 1; i < hops.size(); ++i) {
        EXPECT_GE(hops[i] - hops[i - 1], 0.4f - 0.02f);
        EXPECT_LE(hops[i] - hops[i - 1], 0.9f + 0.05f);
    }
}

// ---------------------------------------------------------------- timed projectiles

TEST_F(EnemyVariantTest, TimedVolleysComeInTheMiddleOfAPauseOnlyOnceTheIntervalHasPassed) {
    struct Case {
        const char* what;
        float interval;
        float gap;  // between volleys, with pauses of 1 s
    };
    // Volleys can come once per pause, here once a second. With an interval of 1.5, the chance 1 s
    // after a volley is too early and the one after 2 s is taken, so the gap is 2 and not 1.5.
    const Case cases[] = {{"every pause", 0.f, 1.f}, {"every second pause", 1.5f, 2.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTest::TearDown();
        EngineTest::SetUp();
        GameManager::SetSceneMode(MODE::Open);
        MakeHero({0, 0, 6});
        // Without an agent every hop ends at once: a cycle is one pause.
        auto* b = MakeVariant<EnemyBehaviour_RandomApproach_TimedProjectiles>({0, 0, 0}, 1.f, 8.f, "Enemy_Wolf", false);
        b->m_stillSecondsMinMax = {1.f, 1.f};
        b->m_minProjectileAttackInterval = c.interval;
        // The volleys go through the enemy's recorder. The hero stays 6 away, outside the attack
        // range of 1, so no close attack mixes its times into the list.
        b->m_attackProjectiles = Recorder(b);
        Begin(b);
        RunSeconds(7.f);
        const std::vector<float>& pauses = Hops(b);
        const std::vector<float>& volleys = Recorder(b)->aimed;
        ASSERT_GE(volleys.size(), 3u);
        for (size_t i = 1; i < volleys.size(); ++i) EXPECT_NEAR(volleys[i] - volleys[i - 1], c.gap, 0.05f);
        // Half a pause after a pause began.
        bool halfway = false;
        // A hop without an agent ends at once, so its recorded time is also the start of a pause.
        // The first volley must lie half of the 1 s pause after one of them.
        for (float p : pauses) halfway = halfway || std::abs(volleys[0] - p - 0.5f) < 0.04f;
        EXPECT_TRUE(halfway);
    }
}

TEST_F(EnemyVariantTest, TimedProjectilesEnemyStaysInItsAttackStateWhileTheHeroIsInRange) {
    MakeHero({0, 0, 1});
    auto* b = MakeVariant<EnemyBehaviour_RandomApproach_TimedProjectiles>({0, 0, 0}, 2.f, 8.f);
    Begin(b);
    engine::Player::RunFrames(3);
    ASSERT_TRUE(In(b, STATE::Attack));
    // Three seconds are several times the 0.9 s attack clip, so an enemy that left the state after
    // one attack would be caught.
    RunSeconds(3.f);
    EXPECT_TRUE(In(b, STATE::Attack));
    EXPECT_FALSE(b->m_approachLogicSequence);
}

// ---------------------------------------------------------------- jumper

TEST_F(EnemyVariantTest, JumperHopsAroundHomeOnItsTimerAndStrikesOnlyWithTheHeroInRange) {
    Floor();
    // Home is (2, 0, 2) and jumps stay within 3 of it, so the hero remains more than 10 away,
    // beyond the aggro range of 6. The jumps must come from the timer alone.
    PlayerIngame* hero = MakeHero({0, 0, 15});
    auto* b = MakeVariant<EnemyBehaviour_Jumper>({2, 0, 2}, 3.f, 6.f);
    b->m_jumpIntervalMinMax = {1.f, 1.f};
    b->m_jumpTime = 0.5f;
    b->m_jumpHeight = 2.f;
    b->m_jumpRadius = 3.f;
    // The curve rises from 0 to 1 at half time and falls back to 0. With a height of 2 the top is
    // near 2, and the peak check asks for 1.5 because frames may not fall exactly on the top.
    b->m_jumpCurve = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.5f, 1), engine::Keyframe(1, 0)});
    b->m_landAttacks = {Recorder(b)};
    Begin(b);
    const Vector3 home = b->m_startPos;

    std::vector<float> takeOffs;
    float peak = 0.f;
    bool flying = false;
    for (float end = Now() + 6.5f; Now() < end;) {
        engine::Player::Step();
        // The jumper cannot be targeted while in the air, so this flag marks take-off and landing
        // without looking at its height.
        const bool now = !b->Enemy->Targetable;
        if (now && !flying) takeOffs.push_back(Now());
        if (now) peak = std::max(peak, b->transform()->position().y);
        if (!now && flying) {
            const Vector3 p = b->transform()->position();
            // Heights are left out because the radius is measured on the ground.
            EXPECT_LE(Vec3::Distance({p.x, 0, p.z}, {home.x, 0, home.z}), 3.f + 1e-3f);
            EXPECT_NEAR(p.y, 0.f, 0.15f);  // the navigation surface lies a little above the floor
        }
        flying = now;
    }
    // Interval 1 s, 0.1 s for the path test, 0.5 s in the air.
    ASSERT_GE(takeOffs.size(), 3u);
    // 1 + 0.1 + 0.5 = 1.6 s from one take-off to the next, so the 6.5 s above are enough for
    // three.
    for (size_t i = 1; i < takeOffs.size(); ++i) EXPECT_NEAR(takeOffs[i] - takeOffs[i - 1], 1.6f, 0.06f);
    EXPECT_GT(peak, 1.5f);
    EXPECT_TRUE(Recorder(b)->sided.empty());  // the hero was never in range

    // The hero keeps two steps beside it: the next landing strikes.
    ASSERT_TRUE(StepUntil(
        [&] {
            // The condition also moves the hero before each frame. A jump can end up to 6 away
            // from where it began, so a hero left standing could be out of the strike range of 3.
            // Multiplying by (1, 0, 1) keeps the hero on the ground while the enemy is in the air.
            hero->transform()->set_position(b->transform()->position() * Vector3(1, 0, 1) + Vector3(2, 0, 0));
            return !Recorder(b)->sided.empty();
        },
        2.f));
    EXPECT_EQ(b->Enemy->States->CurrentState.get(), b->Enemy->States->StateIdle.get());
}

TEST_F(EnemyVariantTest, AFrozenJumperDoesNotTakeOff) {
    Floor();
    MakeHero({0, 0, 15});
    auto* b = MakeVariant<EnemyBehaviour_Jumper>({0, 0, 0}, 1.f, 6.f);
    b->m_jumpIntervalMinMax = {0.5f, 0.5f};
    Begin(b);
    // A multiplier this small counts as frozen. The 2 s that follow are four times the jump
    // interval, so a timer that ignored the freeze would lead to a jump.
    b->Enemy->Animator->SetAnimSpeedMultiplier(0.05f);
    EXPECT_FALSE(StepUntil([&] { return !b->Enemy->Targetable; }, 2.f));
    b->Enemy->Animator->SetAnimSpeedMultiplier(1.f);
    // A wait begun anew at the thaw would take 0.5 s plus 0.1 s for the path test and miss this
    // limit.
    EXPECT_TRUE(StepUntil([&] { return !b->Enemy->Targetable; }, 0.5f));
}

// ---------------------------------------------------------------- thrust

class ThrustTest : public EnemyVariantTest {
protected:
    // The attack range of 10 covers a hero at 8, so the enemy dashes right away. The dash itself
    // is 4 long and its hits reach 1.5 from a point 0.5 ahead, at most about z = 6, so such a hero
    // is not struck.
    EnemyBehaviour_Thrust* MakeThrust(Vector3 hero) {
        m_hero = MakeHero(hero);
        auto* b = MakeVariant<EnemyBehaviour_Thrust>({0, 0, 0}, 10.f, 12.f);
        b->m_delayBeforeThrust = 0.2f;
        b->m_delayAfterThrust = 0.5f;
        b->m_thrustLength = 4.f;
        b->m_thrustTime = 0.4f;
        b->m_hitPivotOffset = {0, 1, 0.5f};
        b->m_hitRange = 1.5f;
        // The hero's layer is not in this mask, so a dash runs on through the hero.
        b->m_layerToStopThrust = Layers::BackgroundMask;
        b->transform()->set_forward({1, 0, 0});  // turns to the hero first
        return b;
    }
    // Runs until the dash has ended; the frame the enemy stopped moving, from switching on.
    float Dash(EnemyBehaviour_Thrust* b) {
        // The checks are EXPECT and not ASSERT, because a fatal assertion returns without a value
        // and cannot stand in a function that returns a float.
        Begin(b);
        const float on = Now();
        // The flag goes up when the wind-up starts, before the enemy moves, and comes down when
        // the dash is over. Waiting for both edges keeps a dash that has not begun from passing as
        // finished.
        EXPECT_TRUE(StepUntil([&] { return b->m_thrusting; }, 0.5f));
        EXPECT_TRUE(StepUntil([&] { return !b->m_thrusting; }, 5.f));
        return Now() - on;
    }
    PlayerIngame* m_hero = nullptr;
};

TEST_F(ThrustTest, TheDashRunsItsLengthAlongTheTurnAndStrikesTheHeroInItsPathOnce) {
    struct Case {
        const char* what;
        float heroZ;
        int strikes;
    };
    // The hero at 3 lies on the way to the end at 4. Many steps pass within reach, yet exactly one
    // strike may be recorded.
    const Case cases[] = {{"hero beyond the dash", 8.f, 0}, {"hero in the path", 3.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTest::TearDown();
        EngineTest::SetUp();
        GameManager::SetSceneMode(MODE::Open);
        auto* b = MakeThrust({0, 0, c.heroZ});
        Dash(b);
        const Vector3 p = b->transform()->position();
        // The last step placed is the last one at or below the end of the curve.
        EXPECT_NEAR(p.x, 0.f, 0.05f);
        // 4 units in 0.4 s average 10 a second, so 0.2 is about 0.02 s of travel, room for a last
        // step that falls short of the end.
        EXPECT_NEAR(p.z, 4.f, 0.2f);
        EXPECT_EQ(static_cast<int>(Recorder(b)->aimed.size()), c.strikes);
        // The agent must be on after a dash, or the enemy could not walk any more.
        EXPECT_TRUE(b->Agent->enabled());
    }
}

TEST_F(ThrustTest, TheWindUpLastsItsDelayWithTheTurnIncluded) {
    struct Case {
        float delay, moveAfter;
    };
    // The turn alone takes 0.2 s. A delay of 1 s contains it and stays 1 s, while a delay of 0.1 s
    // is stretched to 0.2 s, so the longer of the two counts and they are not added up.
    for (const Case& c : {Case{1.f, 1.f}, Case{0.1f, 0.2f}}) {
        SCOPED_TRACE(c.delay);
        EngineTest::TearDown();
        EngineTest::SetUp();
        GameManager::SetSceneMode(MODE::Open);
        auto* b = MakeThrust({0, 0, 8});
        b->m_delayBeforeThrust = c.delay;
        Begin(b);
        ASSERT_TRUE(StepUntil([&] { return b->m_thrusting; }, 0.5f));
        const float on = Now();
        // The first visible movement marks the end of the wind-up, since the flag has been up
        // since its start.
        ASSERT_TRUE(StepUntil([&] { return b->transform()->position().z > 0.01f; }, 3.f));
        // A few frames more: the turn's last step and the dash's first, which starts at the curve's 0.
        EXPECT_NEAR(Now() - on, c.moveAfter + 0.05f, 0.04f);
    }
}

TEST_F(ThrustTest, AnObstacleAheadEndsTheDash) {
    auto* b = MakeThrust({0, 0, 8});
    GameObject* wall = GameObject::Create("Wall");
    // Background is the layer that stops a dash. It is not one of the layers the sight casts were
    // given, so the enemy still sees the hero behind the wall and sets off.
    wall->set_layer(Layers::BackgroundIndex);
    wall->transform()->set_position({0, 1, 2.5f});
    wall->AddComponent<engine::BoxCollider>()->set_size({6, 2, 0.2f});
    Dash(b);
    const float z = b->transform()->position().z;
    EXPECT_GT(z, 1.f);
    // The near face of the wall is at 2.4. The dash has to end well before it, not at the point of
    // contact and not at its full 4.
    EXPECT_LT(z, 1.5f);
}

TEST_F(ThrustTest, AZeroLengthDashEndsInPlaceWithoutDividingByZero) {
    auto* b = MakeThrust({0, 0, 8});
    b->m_thrustLength = 0.f;
    b->m_thrustTime = 0.f;
    Dash(b);
    const Vector3 p = b->transform()->position();
    // Zero length over zero time would be 0 / 0, and one NaN in the position would stay there.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_NEAR(Vec3::Magnitude(p), 0.f, 1e-4f);
}

TEST_F(ThrustTest, AFrozenDasherHoldsItsDashUntilTheFreezeEnds) {
    auto* b = MakeThrust({0, 0, 8});
    // A slower dash than the usual 0.4 s leaves time to catch it in mid-course.
    b->m_thrustTime = 1.f;
    Begin(b);
    ASSERT_TRUE(StepUntil([&] { return b->transform()->position().z > 1.f; }, 2.f));
    b->Enemy->Animator->SetAnimSpeedMultiplier(0.01f);
    // One more step lets the freeze take hold before the position is noted.
    engine::Player::Step();
    const float held = b->transform()->position().z;
    // The hold lasts as long as the whole dash, so a dash whose clock kept running would be over
    // by now. That it still ends at 4 afterwards shows that frozen time is not counted.
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(b->transform()->position().z, held);
    b->Enemy->Animator->SetAnimSpeedMultiplier(1.f);
    ASSERT_TRUE(StepUntil([&] { return !b->m_thrusting; }, 3.f));
    EXPECT_NEAR(b->transform()->position().z, 4.f, 0.2f);
}

TEST_F(ThrustTest, ADashBreaksTheBlocksItTouchesOnlyWhenAllowed) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        EngineTest::TearDown();
        EngineTest::SetUp();
        GameManager::SetSceneMode(MODE::Open);
        auto* b = MakeThrust({0, 0, 8});
        b->m_destroyBlocksOnThrust = allowed;
        // The crate stands between the enemy and the hero. Casting against the hero's layer alone
        // keeps it from blocking the sight, without which no dash would start.
        b->GetComponent<EnemyRangeDetection>()->m_raycastLayer = Layers::PlayerMask;
        // Trigger contacts need a rigidbody on one of the two sides. Kinematic means that physics
        // reports the touch but does not push the enemy about.
        b->gameObject()->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
        GameObject* crate = GameObject::Create("Crate");
        crate->transform()->set_position({0, 0.5f, 2.5f});
        auto* box = crate->AddComponent<engine::BoxCollider>();
        box->set_size({1, 1, 1});
        // As a trigger the crate does not hold the dash up, so both cases run the same path and
        // differ in the permission alone.
        box->set_isTrigger(true);
        auto* block = crate->AddComponent<DestroyableBlock>();
        Dash(b);
        EXPECT_EQ(block->m_destroyed, allowed);
    }
}

// ---------------------------------------------------------------- avoid player

TEST_F(EnemyVariantTest, AFleeingTargetHopsAwayFromTheHero) {
    Floor();
    MakeHero({0, 0, -3});
    auto* b = MakeVariant<EnemyBehaviour_AvoidPlayer>({0, 0, 0}, 1.f, 6.f);
    b->m_randomSpotRange = 0.f;
    // The hero is at -3 on z, so away means +z. The targets are random, 4 to 8 units out, and 200
    // draws test both bounds, while x must stay 0 without a random spot.
    for (int i = 0; i < 200; ++i) {
        const Vector3 t = b->GetMoveTarget();
        EXPECT_NEAR(t.x, 0.f, 1e-4f);
        EXPECT_GE(t.z, 4.f - 1e-4f);
        EXPECT_LE(t.z, 8.f + 1e-4f);
    }
}

TEST_F(EnemyVariantTest, AFleeingTargetVanishesAfterItsLifetimeWithoutDyingAndLeavesItsArenaList) {
    Floor();
    MakeHero({0, 0, -3});
    auto* arena = GameObject::Create("Arena")->AddComponent<ListingArena>();
    // An enemy bound to a battle arena takes notice of the hero in Battle mode, not in the open
    // world.
    GameManager::SetSceneMode(MODE::Battle);
    auto make = [&](Vector3 at) {
        auto* b = MakeVariant<EnemyBehaviour_AvoidPlayer>(at, 1.f, 6.f);
        b->gameObject()->AddComponent<CharacterState_Appear>();  // plays the awake clip
        Begin(b);
        b->SetBattleArena(arena);
        // These enemies remove themselves, so the test keeps Ref handles and can ask whether they
        // still exist.
        return engine::Ref<EnemyBehaviour_AvoidPlayer>(b);
    };
    engine::Ref<EnemyBehaviour_AvoidPlayer> timed = make({0, 0, 0});
    engine::Ref<EnemyBehaviour_AvoidPlayer> hit = make({5, 0, 0});
    ASSERT_EQ(arena->listed.size(), 2u);
    EXPECT_TRUE(timed->Enemy->CanBeTargetedAlways);
    int deaths = 0;
    for (auto* b : {timed.get(), hit.get()}) b->Enemy->Died.Subscribe([&](Destroyable*) { ++deaths; });

    // A hit in the frame it vanishes cannot kill it.
    ASSERT_TRUE(StepUntil([&] { return hit->m_awakened; }, 1.f));
    // Taken before Disappear, because the enemy must still be reachable for the hit and for the
    // check after it.
    engine::Ref<Enemy> hitEnemy = hit->Enemy;
    hit->Disappear();
    // The damage is far beyond any health and comes in the same frame as the vanishing, before the
    // step that removes the enemy. The counters at the end must still show no death.
    hitEnemy->ReceiveDamage(AttackData::GetData(::Team::Ally, 1e6f, 0.f, DamageSourceType::Ranged), false);
    engine::Player::Step();
    EXPECT_FALSE(hitEnemy);
    EXPECT_FALSE(arena->listed[1]);

    // Awake clip 0.7 s, then 5 s of lifetime.
    ASSERT_TRUE(timed->m_awakened);
    const float awake = Now();
    ASSERT_TRUE(StepUntil([&] { return !timed; }, 6.f));
    EXPECT_NEAR(Now() - awake, 5.f, 0.05f);
    EXPECT_FALSE(arena->listed[0]);
    // Vanishing is not dying: neither the enemies' own event nor the arena's kill count may have
    // moved, although both are gone.
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(arena->kills, 0);
}

// ---------------------------------------------------------------- idle, summon, attack, dash

class SummonScriptTest : public EnemyVariantTest {
protected:
    EnemyBehaviour_IdleSummonAttackThrust* MakeScript(Vector3 hero, int interval) {
        m_hero = MakeHero(hero);
        auto* b = MakeVariant<EnemyBehaviour_IdleSummonAttackThrust>({0, 0, 0}, 3.f, 10.f, "Enemy_Golem");
        auto* animator = b->GetComponent<CharacterAnimator>();
        // MakeVariant brings no summon or dash clip, so they are made here and added to the
        // animator. Their name endings are what the script test recognises the steps by.
        auto add = [&](AnimationClipData& slot, const std::string& n, float len) {
            slot.Clip = MakeClip("Golem_" + n, len, engine::WrapMode::Once);
            animator->m_animator->AddClip(slot.Clip.get());
        };
        add(animator->m_clipSummon, "Summon", 0.8f);
        add(animator->m_clipAttackSecondary, "Thrust", 0.6f);
        // Equal bounds take the chance out of the idle time and keep a round short.
        b->m_idleTimeMinMax = {0.2f, 0.2f};
        b->m_summonLoopInterval = interval;
        b->m_thrustSpeed = 10.f;
        b->m_hitRange = 1.f;
        b->m_attackThrustDamage = 50.f;
        b->m_layerToStopThrust = Layers::BackgroundMask;
        GameObject* area = GameObject::Create("SummonArea");
        // Set off to the side on x, away from the line on z along which the enemy dashes.
        area->transform()->set_position({3, 0, 0});
        b->m_summonSpawner = area->AddComponent<EnemySpawnArea>();
        return b;
    }
    PlayerIngame* m_hero = nullptr;
};

TEST_F(SummonScriptTest, WithIntervalTwoItSummonsThenAttacksAndDashesTwice) {
    auto* b = MakeScript({0, 0, 2}, 2);
    Begin(b);
    std::vector<std::string> steps;
    std::string last;
    for (float end = Now() + 12.f; Now() < end && steps.size() < 6;) {
        engine::Player::Step();
        const AnimationClipData& clip = b->Enemy->Animator->CurrentClip;
        const std::string name = clip.Clip ? clip.Clip->name() : "";
        // A clip that lasts many frames counts as one step. Other clips also update `last`, so two
        // attacks with an idle between them would be seen as two.
        if (name == last) continue;
        last = name;
        if (name.ends_with("Summon")) steps.push_back("summon");
        else if (name.ends_with("_Attack")) steps.push_back("attack");
        else if (name.ends_with("Thrust")) steps.push_back("dash");
    }
    // The interval of 2 means two rounds of attack and dash between summons, and the sixth step
    // proves that the script starts over.
    EXPECT_EQ(steps, (std::vector<std::string>{"summon", "attack", "dash", "attack", "dash", "summon"}));
}

TEST_F(SummonScriptTest, TheDashAimsWhereTheHeroStoodAndItsHitIsScaledByTheDifficulty) {
    auto* b = MakeScript({0, 0, 4}, 100);
    // The index is set before Begin and once more after it, so that a value given while switching
    // on cannot bring a summon first. The interval of 100 keeps summons out of the rest.
    b->m_summonIndex = 0;
    std::vector<float> hits;
    m_hero->DamageReceived.Subscribe([&](const AttackData& a) { hits.push_back(a.Damage); });
    Begin(b);
    b->m_summonIndex = 0;  // straight to the attack, then the dash
    ASSERT_TRUE(StepUntil([&] { return b->m_thrustSequence.IsRunning(); }, 5.f));
    ASSERT_TRUE(StepUntil([&] { return !b->m_thrustSequence.IsRunning(); }, 3.f));
    const Vector3 p = b->transform()->position();
    EXPECT_NEAR(p.x, 0.f, 0.05f);
    // This dash ends where the hero stood, 4 away, and not after a fixed length. At a speed of 10
    // it takes about 0.4 s.
    EXPECT_NEAR(p.z, 4.f, 0.2f);
    // The hero stays within reach over several steps of the dash but may be hurt just once.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0], 50.f * DifficultyManager::DifficultyMultiplierDamage());
    EXPECT_TRUE(b->m_hitPlayer);
}

TEST_F(SummonScriptTest, ADashOntoItsOwnSpotEndsAfterOneStep) {
    auto* b = MakeScript({0, 0, 0}, 100);
    Begin(b);
    b->m_summonIndex = 0;
    ASSERT_TRUE(StepUntil([&] { return b->m_thrustSequence.IsRunning(); }, 5.f));
    // With the hero on the same spot the distance is 0 and there is no direction to go. The
    // sequence must end at once instead of waiting for an arrival.
    ASSERT_TRUE(StepUntil([&] { return !b->m_thrustSequence.IsRunning(); }, 0.4f));
    const Vector3 p = b->transform()->position();
    // Normalising a zero vector carelessly would divide by zero and leave NaN in the position.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_NEAR(Vec3::Magnitude(p), 0.f, 1e-4f);
}

}  // namespace
