// The enemy actor: appear delay, added damage, freeze, knock-back and death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CombatFixture.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "engine/Navigation.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "levels/DifficultyManager.h"

namespace {

using combattest::CombatTest;
using STATE = CharacterStateController::STATE;

// Checks an enemy's life from initialisation to removal: the wait before it acts, damage with
// bonuses, freeze, knock-back, the order of death and a long chase. Enemies come either from code,
// with chosen states and a fixed speed, or from authored templates. Each test initialises its
// enemy, advances simulated time around a known limit and reads health, state or position. This
// type stands in for the die state and counts its starts, so that a death handled twice shows up.
class CountingDie : public CharacterState_Die {
public:
    int starts = 0;
    // Counts first and then runs the real die state, which the death test still needs for the clip
    // and the delayed removal.
    void OnStateStart() override { ++starts; CharacterState_Die::OnStateStart(); }
};

class EnemyTest : public CombatTest {
protected:
    // An enemy of the sheet row `id` built in code, with or without an appear state.
    Enemy* MakeEnemy(const std::string& id, bool withAppear) {
        // The type list decides which state components the enemy gets. Without
        // CharacterState_Appear it starts in idle and the delay given to Initialize applies.
        Enemy* e = withAppear
                       ? MakeCharacter<Enemy, CharacterState_Idle, CharacterState_Attack, CountingDie, CharacterState_Appear>(id)
                       : MakeCharacter<Enemy, CharacterState_Idle, CharacterState_Attack, CountingDie>(id);
        e->ID = id;
        e->Team = Team::Enemy;
        // Most scenes here have no floor, so gravity would pull the body down during the timed
        // runs.
        e->gameObject()->AddComponent<engine::Rigidbody>()->set_useGravity(false);
        e->gameObject()->AddComponent<engine::CapsuleCollider>();
        e->gameObject()->AddComponent<engine::NavMeshAgent>();
        auto* behaviour = e->gameObject()->AddComponent<EnemyBehaviour>();
        EnemyBehaviour::HealthState phase;
        phase.MoveSpeed = 4.f;
        // A single phase with speed 4, the base value that the freeze test expects to be halved
        // and then restored.
        behaviour->m_healthStates = {phase};
        return e;
    }
    // An authored enemy template, placed in the scene.
    Enemy* Spawn(const std::string& id) {
        auto* t = engine::Resources::Load<engine::GameObject>("Templates/Enemies/" + id);
        EXPECT_NE(t, nullptr);
        // Returns null for a missing template after recording the failure, so callers assert on
        // the result before using it.
        return t ? engine::World::Instantiate(t)->GetComponent<Enemy>() : nullptr;
    }
    // Comes from the Ally team, so enemies accept it.
    static AttackData Shot(float damage) {
        AttackData a;
        a.Team = Team::Ally;
        a.Damage = damage;
        a.Type = HitType::Default;
        return a;
    }
};

TEST_F(EnemyTest, AppearStateMakesTheEnemyInvulnerableForItsAwakeClipWhateverTheDelayAsked) {
    Enemy* e = MakeEnemy("Enemy_Wolf", true);
    // Asks for 5 s, far longer than the 0.7 s clip, so that the two possible waits cannot be
    // confused.
    e->Initialize(Team::Enemy, 5.f);
    // Expected health is the sheet's HP scaled by difficulty, not the raw row value.
    const float hp = MetaData::GetInt("Enemy_Wolf", "HP", MetaData::DestroyableData) *
                     DifficultyManager::DifficultyMultiplierHealth();
    EXPECT_FLOAT_EQ(e->MaxHealth, hp);
    EXPECT_EQ(e->States->CurrentState.get(), e->States->StateAppear.get());
    EXPECT_TRUE(e->Animator->m_animator->IsPlaying(e->Animator->m_clipAwake.Clip->name()));
    EXPECT_FALSE(e->Behaviour()->BehaviourEnabled);

    RunSeconds(0.6f);  // the awake clip lasts 0.7 s
    // At 0.6 s the clip is still running, so the hit must take nothing.
    e->ReceiveDamage(Shot(10.f), false);
    EXPECT_FLOAT_EQ(e->Health, hp);
    // 0.8 s in total: past the clip but well short of the 5 s asked for.
    RunSeconds(0.2f);
    EXPECT_TRUE(e->Behaviour()->BehaviourEnabled);
    e->ReceiveDamage(Shot(10.f), false);
    EXPECT_FLOAT_EQ(e->Health, hp - 10.f);
}

TEST_F(EnemyTest, WithoutAnAppearStateTheSpawnersDelayHoldsAndIdleStarts) {
    Enemy* e = MakeEnemy("Enemy_Wolf", false);
    e->Initialize(Team::Enemy, 1.f);
    EXPECT_EQ(e->States->CurrentState.get(), e->States->StateIdle.get());
    // At 0.9 s the one-second delay still holds; the later 0.2 s brings it to 1.1 s and past it.
    RunSeconds(0.9f);
    EXPECT_FALSE(e->Behaviour()->BehaviourEnabled);
    RunSeconds(0.2f);
    EXPECT_TRUE(e->Behaviour()->BehaviourEnabled);

    e->gameObject()->SetActive(false);  // disabling clears Initialized: a re-spawn initialises again
    EXPECT_FALSE(e->Initialized);
}

TEST_F(EnemyTest, OnePacketThroughTwoKindsGetsEachEnemysOwnBonusesOnly) {
    // Each bonus is a different power of two, so a sum shows exactly which ones were added: ground
    // melee 1 + 4 = 5, air ranged 2 + 8 = 10, air melee 2 + 4 = 6, ground ranged 1 + 8 = 9.
    Attributes::DamageToGround = 1.f;
    Attributes::DamageToAir = 2.f;
    Attributes::DamageToMelee = 4.f;
    Attributes::DamageToRanged = 8.f;
    struct Case {
        const char* id;
        float bonus;
    };
    // One packet is reused for all four enemies. A bonus written back into it would carry over to
    // the next enemy and change the final value of 100.
    const AttackData shot = Shot(100.f);
    for (Case c : {Case{"Enemy_Slime", 5.f}, Case{"Enemy_IceWisp", 10.f}, Case{"Enemy_Bat", 6.f},
                   Case{"Enemy_Archer", 9.f}}) {
        Enemy* e = Spawn(c.id);
        ASSERT_NE(e, nullptr);
        e->Initialize(Team::Enemy, 0.f);
        // Lets the zero delay run out, since an enemy takes no damage while it is still appearing.
        RunSeconds(0.05f);
        EXPECT_FLOAT_EQ(e->AddedDamage(), c.bonus) << c.id;
        const float before = e->Health;
        e->ReceiveDamage(shot, false);
        EXPECT_FLOAT_EQ(before - e->Health, 100.f + c.bonus) << c.id;
    }
    EXPECT_FLOAT_EQ(shot.Damage, 100.f);
}

TEST_F(EnemyTest, SecondFreezeRestartsTheTimerAndRestoresThePhaseSpeed) {
    Enemy* e = MakeEnemy("Enemy_Wolf", false);
    e->Initialize(Team::Enemy, 0.f);
    EnemyBehaviour* b = e->Behaviour();
    EXPECT_FLOAT_EQ(b->GetMoveSpeed(), 4.f);
    // One second at factor 0.5, so speed 4 becomes 2 and the animation runs at half speed.
    e->OnFreeze(1.f, 0.5f);
    EXPECT_FLOAT_EQ(b->GetMoveSpeed(), 2.f);
    EXPECT_FLOAT_EQ(e->Animator->m_animSpeedMultiplier, 0.5f);
    RunSeconds(0.6f);
    // Lands at 0.6 s, inside the first freeze, and moves the end from 1.0 s to 1.6 s. Applying the
    // factor to the already slowed speed would give 1 instead of 2.
    e->OnFreeze(1.f, 0.5f);
    EXPECT_FLOAT_EQ(b->GetMoveSpeed(), 2.f);  // not compounded
    RunSeconds(0.6f);  // the first freeze would have ended by now
    EXPECT_FLOAT_EQ(b->GetMoveSpeed(), 2.f);
    // 1.7 s in total, past the new end at 1.6 s. The speed must return to the phase's 4, not to
    // the 2 it had when the second freeze began.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(b->GetMoveSpeed(), 4.f);
    EXPECT_FLOAT_EQ(e->Animator->m_animSpeedMultiplier, 1.f);
}

TEST_F(EnemyTest, KnockbackPushesAlongTheNormalisedDirectionAndAZeroDirectionDoesNothing) {
    Enemy* a = MakeEnemy("Enemy_Wolf", false);
    Enemy* b = MakeEnemy("Enemy_Wolf", false);
    Enemy* still = MakeEnemy("Enemy_Wolf", false);
    // Placed 10 apart so that the three bodies do not push each other and blur the comparison.
    a->transform()->set_position({0, 0, 0});
    b->transform()->set_position({10, 0, 0});
    still->transform()->set_position({-10, 0, 0});
    for (Enemy* e : {a, b, still}) {
        e->m_knockback = 500.f;
        e->Initialize(Team::Enemy, 0.f);
    }
    a->Knockback({1, 0, 0}, 1.f);
    b->Knockback({30, 0, 0}, 1.f);  // only the direction counts
    // A zero vector has no direction to normalise; dividing by its length would spoil the
    // position, so the enemy has to stay exactly where it is.
    still->Knockback(engine::Vec3::zero, 1.f);
    RunSeconds(0.1f);
    const float pushed = a->transform()->position().x;
    EXPECT_GT(pushed, 0.f);
    // Subtracting b's starting x of 10 leaves its travel, which must match a's although its
    // direction vector was thirty times longer.
    EXPECT_NEAR(b->transform()->position().x - 10.f, pushed, 1e-4f);
    EXPECT_NEAR(a->transform()->position().z, 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(still->transform()->position().x, -10.f);
}

TEST_F(EnemyTest, DeathRunsInOrderOnceAndLeavesNoLiveEnemyBehind) {
    Enemy* e = MakeEnemy("Enemy_Slime", false);
    // Shortened so that removal falls inside the last run: 0.5 s of clip plus 0.2 s makes 0.7 s.
    e->GetComponent<CountingDie>()->m_delayDestroy = 0.2f;
    e->Initialize(Team::Enemy, 0.f);
    RunSeconds(0.05f);
    // Turns false once the object is destroyed, which a plain pointer could not show.
    engine::Ref<Enemy> ref = e;
    int died = 0;
    // The checks run inside the event itself, because the order cannot be read afterwards:
    // behaviour off, then Died, then the die state.
    e->Died += [&](Destroyable* d) {
        ++died;
        EXPECT_EQ(d, e);
        EXPECT_FALSE(e->Behaviour()->BehaviourEnabled);  // switched off first
        EXPECT_NE(e->States->CurrentState.get(), e->States->StateDie.get());  // die state comes after
    };
    // Damage equal to the remaining health is enough to kill.
    e->ReceiveDamage(Shot(e->Health), false);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(e->Alive);
    EXPECT_EQ(e->States->CurrentState.get(), e->States->StateDie.get());
    EXPECT_TRUE(e->Animator->m_animator->IsPlaying(e->Animator->m_clipDie.Clip->name()));

    // Three more ways into death, by damage, by system kill and by a direct call; none may raise
    // the event or start the die state again.
    e->ReceiveDamage(Shot(10.f), false);
    e->SystemKill();
    e->OnDeath();
    EXPECT_EQ(died, 1);
    EXPECT_EQ(e->GetComponent<CountingDie>()->starts, 1);

    // One step is enough for the colliders to go, long before the object itself. HitTarget then
    // has nothing to aim at and yields zero.
    engine::Player::Step();
    EXPECT_TRUE(e->GetComponentsInChildren<engine::Collider>(true).empty());
    EXPECT_TRUE(e->HitTarget() == engine::Vec3::zero);
    RunSeconds(0.8f);  // die clip 0.5 s, then 0.2 s
    EXPECT_FALSE(ref);
}

TEST_F(EnemyTest, AuthoredTemplatesInitialiseFromTheirRowsAndDie) {
    for (const char* id : {"Enemy_Slime", "Enemy_Golem", "Enemy_Bat"}) {
        Enemy* e = Spawn(id);
        ASSERT_NE(e, nullptr);
        engine::Ref<Enemy> ref = e;
        e->Initialize(Team::Enemy, 0.f);
        EXPECT_FLOAT_EQ(e->MaxHealth, MetaData::GetInt(id, "HP", MetaData::DestroyableData) *
                                          DifficultyManager::DifficultyMultiplierHealth());
        EXPECT_EQ(e->gameObject()->layer(), 10);
        RunSeconds(0.05f);
        // A hit for full health kills at once, whatever bonuses are added on top.
        e->ReceiveDamage(Shot(e->MaxHealth), false);
        EXPECT_FALSE(e->Alive) << id;
        // Long enough for each template's own die clip and removal delay.
        RunSeconds(3.f);
        EXPECT_FALSE(ref) << id;
    }
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A shipped walker chasing the hero for longer than a battle usually lasts stays on the floor and on the
// surface: the agent places it a little above the floor, where gravity used to gather speed between
// placements until, after about ten seconds, the body dropped through the floor and off the surface.
TEST_F(EnemyTest, AShippedWalkerChasingTheHeroForHalfAMinuteStaysOnTheFloorAndTheSurface) {
    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->set_layer(Layers::GroundIndex);
    // The box is 1 high and centred at -0.5, which puts its top at height 0, the level the limits
    // below are measured from.
    floor->transform()->set_position({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->set_size({40, 1, 40});
    floor->AddComponent<engine::NavMeshSurface>();
    // The surface has to exist before an enemy's agent looks for it.
    engine::NavMesh::UpdateIfDirty();
    // The hero circles faster than the enemies walk, so they never reach it and never stop.
    engine::GameObject* hero = MakeHeroBody({6, 0, 0});
    // Radius 6 at 0.5 radians per second gives a hero speed of 3 units per second, or a little
    // over two laps in 30 s.
    auto circle = [] {
        const float a = engine::Time::time() * 0.5f;
        return engine::Vector3(6.f * std::cos(a), 0, 6.f * std::sin(a));
    };
    for (const char* id : {"Enemy_Slime", "Enemy_SlimeSmall"}) {
        Enemy* e = Spawn(id);
        ASSERT_NE(e, nullptr);
        e->transform()->set_position({-8, 0, 0});
        e->Initialize(Team::Enemy, 0.f);
        // Health far beyond any damage, so the walker cannot die during the chase.
        e->SetHP(1e9f, 1e9f);
        auto* agent = e->GetComponent<engine::NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        // The extremes start on the wrong side, so the first sample replaces both.
        float lowest = 1e9f, highest = -1e9f, travelled = 0.f;
        bool held = false, leftSurface = false;
        engine::Vector3 last = e->transform()->position();
        const float end = engine::Time::time() + 30.f;
        while (engine::Time::time() < end) {
            // The hero moves before the step, so the enemy chases this frame's position.
            hero->transform()->set_position(circle());
            engine::Player::Step();
            const engine::Vector3 at = e->transform()->position();
            // Adds up the path frame by frame; on a circular chase the distance from start to end
            // could be small.
            travelled += glm::distance(at, last);
            last = at;
            // From the frame its agent first stood on the surface.
            if (!(held |= agent->isOnNavMesh())) continue;
            lowest = std::min(lowest, at.y);
            highest = std::max(highest, at.y);
            // Read only after the agent has first stood on the surface, so the frames before that
            // do not count as leaving it.
            leftSurface |= !agent->isOnNavMesh();
        }
        EXPECT_TRUE(held) << id;
        EXPECT_FALSE(leftSurface) << id;
        // The floor's top is at 0; the surface lies up to a cell (0.1) above it.
        EXPECT_GT(lowest, -0.05f) << id;
        EXPECT_LT(highest, 0.15f) << id;
        // Rules out a walker that passes the height checks by standing still.
        EXPECT_GT(travelled, 20.f) << id << " chased";
        // Removed, with a step to complete it, so the next walker has the floor to itself.
        engine::World::Destroy(e->gameObject());
        engine::Player::Step();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
