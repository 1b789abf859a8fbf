// The enemy behaviour base (phases, arena limit, idle wander) and the enemy's sensing of the hero.
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/EnemyRangeDetection.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/BattleArena.h"
#include "levels/QuestArena.h"

namespace {

using combattest::CombatTest;
using engine::GameObject;
using engine::Vector3;
using MODE = GameManager::SCENEMODE;
using STATE = CharacterStateController::STATE;

// Tests the common enemy base without a variant on top. Sensing is mostly called by hand through
// Sense, so ranges and sight are checked with no frame passing and nothing moving. Tests of
// phases, idling and the time limit run frames instead. MakeEnemy adds no agent, so a test that
// needs walking adds one before Initialize.
class EnemySensingTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        GameManager::SetSceneMode(MODE::Open);
    }
    void TearDown() override {
        GameManager::SetSceneMode(static_cast<MODE>(0));
        CombatTest::TearDown();
    }

    PlayerIngame* MakeHero(Vector3 at) {
        GameObject* g = MakeHeroBody(at);
        g->AddComponent<PlayerRangeDetection>();
        auto* hero = g->AddComponent<PlayerIngame>();
        hero->Alive = true;
        hero->Team = ::Team::Ally;
        return hero;
    }
    // An enemy of the sheet row `id` with a behaviour of the given phases and a sensing component.
    Enemy* MakeEnemy(const std::string& id, std::vector<EnemyBehaviour::HealthState> phases, Vector3 at = {0, 0, 0}) {
        Enemy* e = MakeCharacter<Enemy, CharacterState_Idle, CharacterState_Walk, CharacterState_Die>(id);
        e->ID = id;
        e->Team = ::Team::Enemy;
        e->transform()->set_position(at);
        e->gameObject()->set_layer(Layers::EnemyIndex);
        e->gameObject()->AddComponent<engine::CapsuleCollider>()->set_center({0, 1, 0});
        auto* b = e->gameObject()->AddComponent<EnemyBehaviour>();
        // The phases must be in place before Initialize, which reads them and adds one of its own
        // if the list is empty.
        b->m_healthStates = std::move(phases);
        auto* d = e->gameObject()->AddComponent<EnemyRangeDetection>();
        d->m_raycastLayer = Layers::DefaultMask | Layers::PlayerMask;
        return e;
    }
    static EnemyBehaviour::HealthState Phase(float health, float moveSpeed = 3.f, float idleRange = 0.f) {
        EnemyBehaviour::HealthState s;
        // A share of full health, not a number of points: 0.5 comes into force at half health. An
        // idle range of 0 means that the enemy does not wander.
        s.Health = health;
        s.MoveSpeed = moveSpeed;
        s.IdleRange = idleRange;
        return s;
    }
    static void Wall(Vector3 at) {
        GameObject* g = GameObject::Create("Wall");
        g->transform()->set_position(at);
        // Left on the default layer, which is part of the sight mask, so it hides whatever is
        // behind it.
        g->AddComponent<engine::BoxCollider>()->set_size({6, 4, 0.2f});
    }
    static EnemyRangeDetection* Sense(Enemy* e) {
        auto* d = e->GetComponent<EnemyRangeDetection>();
        // The order matters: physics takes over the moved objects, UpdateRanges works out the
        // current ranges from mode and arena, and DetectRange then measures against them.
        engine::Physics::SyncTransforms();
        d->UpdateRanges();
        d->DetectRange();
        return d;
    }
    static AttackData Hit(float damage) {
        AttackData a;
        // Set to the hero's side, so that the blow comes from an opponent of the enemy.
        a.Team = ::Team::Ally;
        a.Damage = damage;
        return a;
    }
};

TEST_F(EnemySensingTest, RangesAndSightByPlaceAndKind) {
    struct Case {
        const char* what;
        const char* id;  // Enemy_Slime is melee, Enemy_Archer ranged
        Vector3 hero;
        bool wall;   // a wall between at z = 2
        bool blind;  // every sight cast misses
        float attackRange, aggroRange;
        bool inAttack, inAggro;
    };
    // The first two rows show that height counts upwards but not downwards. A wall takes both
    // ranges from a melee enemy, but a ranged one keeps its attack range and loses aggro. In the
    // last row the hero is sqrt(0.09 + 0.25) = 0.58 away: under 1, so no sight is needed, but
    // beyond the attack range of 0.5.
    const Case cases[] = {
        {"3.5 above, 1 away", "Enemy_Slime", {1, 3.5f, 0}, false, false, 5, 10, false, false},
        {"3 below, 1 away", "Enemy_Slime", {1, -3.f, 0}, false, false, 5, 10, true, true},
        {"ranged behind a wall", "Enemy_Archer", {0, 0, 4}, true, false, 5, 10, true, false},
        {"melee behind a wall", "Enemy_Slime", {0, 0, 4}, true, false, 5, 10, false, false},
        {"melee in the open", "Enemy_Slime", {0, 0, 4}, false, false, 5, 10, true, true},
        {"beyond the ranges", "Enemy_Slime", {0, 0, 12}, false, false, 5, 10, false, false},
        {"within 1 needs no sight", "Enemy_Slime", {0.3f, 0, 0.5f}, false, true, 0.5f, 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTest::TearDown();
        EngineTest::SetUp();
        GameManager::SetSceneMode(MODE::Open);
        MakeHero(c.hero);
        Enemy* e = MakeEnemy(c.id, {Phase(1)});
        e->Initialize(::Team::Enemy, 0.f);
        auto* d = e->GetComponent<EnemyRangeDetection>();
        d->m_attackRange = c.attackRange;
        d->m_aggroRange = c.aggroRange;
        d->m_stretchAggroRange = false;
        if (c.wall) Wall({0, 1, 2});
        // An empty mask hits nothing, so whatever is still sensed was sensed without sight.
        if (c.blind) d->m_raycastLayer = 0;
        Sense(e);
        EXPECT_EQ(d->HasPlayerInAttackRange, c.inAttack);
        EXPECT_EQ(d->HasPlayerInAggroRange, c.inAggro);
    }
}

TEST_F(EnemySensingTest, ArenaBindingStretchesRangesAndMustMatchTheSceneMode) {
    PlayerIngame* hero = MakeHero({0, 0, 10});
    Enemy* e = MakeEnemy("Enemy_Slime", {Phase(1)});
    e->Initialize(::Team::Enemy, 0.f);
    auto* d = e->GetComponent<EnemyRangeDetection>();
    d->m_attackRange = 1.5f;
    d->m_aggroRange = 6.f;
    d->m_raycastLayer = 0;  // arena aggro needs no sight

    // Open world, stretch on: aggro doubles only while the hero holds a target.
    Sense(e);
    EXPECT_FLOAT_EQ(d->m_currentAggroRange, 6.f);
    EXPECT_FALSE(d->HasPlayerInAggroRange);
    // Sets the hero's target by hand, which is the condition for doubling: 6 becomes 12.
    hero->Detection->NearestCharacter = e;
    Sense(e);
    EXPECT_FLOAT_EQ(d->m_currentAggroRange, 12.f);
    // Cleared again so that the doubling cannot mix with the arena's own factor below.
    hero->Detection->NearestCharacter = nullptr;

    auto* arena = GameObject::Create("Arena")->AddComponent<BattleArena>();
    e->Behaviour()->SetBattleArena(arena);
    Sense(e);  // still Open: nothing
    EXPECT_FALSE(d->HasPlayerInAggroRange);
    GameManager::SetSceneMode(MODE::Battle);
    // Just inside the arena range of 3 x 6 = 18, and far outside both open-world ranges.
    hero->transform()->set_position({0, 0, 17.9f});
    Sense(e);
    EXPECT_FLOAT_EQ(d->m_currentAggroRange, 18.f);
    EXPECT_TRUE(d->HasPlayerInAggroRange);
    // Attack range grows by half in an arena, 1.5 x 1.5 = 2.25. With the extra flag set below it
    // is tripled instead, to 4.5.
    EXPECT_FLOAT_EQ(d->m_currentAttackRange, 2.25f);
    d->m_stretchAttackRangeInBattleArena = true;
    Sense(e);
    EXPECT_FLOAT_EQ(d->m_currentAttackRange, 4.5f);

    // A boss-arena enemy senses only in Quest mode; a dead hero is never sensed.
    e->Behaviour()->SetBattleArena(nullptr);
    e->Behaviour()->SetQuestArena(GameObject::Create("Boss")->AddComponent<QuestArena>());
    Sense(e);
    EXPECT_FALSE(d->HasPlayerInAggroRange);
    GameManager::SetSceneMode(MODE::Quest);
    Sense(e);
    EXPECT_TRUE(d->HasPlayerInAggroRange);
    hero->Alive = false;
    Sense(e);
    EXPECT_FALSE(d->HasPlayerInAggroRange);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EnemySensingTest, OneHeavyHitWalksThePhasesFromTheLastAndTheLowestIndexStaysCurrent) {
    Enemy* e = MakeEnemy("Enemy_Golem", {Phase(1.f, 3.f), Phase(0.5f, 4.f), Phase(0.25f, 0.f)});
    e->gameObject()->AddComponent<engine::NavMeshAgent>();
    std::vector<int> order;
    EnemyBehaviour* b = e->GetComponent<EnemyBehaviour>();
    // `i` is captured by value because the listener runs long after the loop, while `order` is
    // shared by all three.
    for (int i = 0; i < 3; ++i) b->m_healthStates[static_cast<size_t>(i)].m_onActivateEvent.AddListener([&order, i] { order.push_back(i); });
    e->Initialize(::Team::Enemy, 0.f);
    // Gives the behaviour a few frames to switch itself on before the first hit.
    RunSeconds(0.05f);
    ASSERT_TRUE(b->BehaviourEnabled);
    EXPECT_EQ(order, (std::vector<int>{0}));

    // 10 % of health is left, which is below both 0.5 and 0.25. Phase 2 is activated first and
    // phase 1 after it, so phase 1 stays current although health is low enough for phase 2.
    e->ReceiveDamage(Hit(e->MaxHealth * 0.9f), false);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(b->CurrentHealthStateIndex(), 1);
    EXPECT_FLOAT_EQ(b->HState.MoveSpeed, 4.f);
    EXPECT_FLOAT_EQ(b->GetMoveSpeed(), 3.f);  // a phase's speed reaches the agent only through the freeze
    e->ReceiveDamage(Hit(1.f), false);
    // A phase is activated once, so a further hit adds nothing to the order and does not move the
    // index.
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(b->CurrentHealthStateIndex(), 1);
}

TEST_F(EnemySensingTest, AnEnemyWithoutPhasesLogsAndFightsWithOneFullHealthPhase) {
    Enemy* e = MakeEnemy("Enemy_Slime", {});
    e->Initialize(::Team::Enemy, 0.f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("no health states"), std::string::npos);
    // The expected message is dropped, leaving the list empty for the rest of the test.
    errors.clear();
    EnemyBehaviour* b = e->Behaviour();
    ASSERT_EQ(b->m_healthStates.size(), 1u);
    EXPECT_FLOAT_EQ(b->HState.Health, 1.f);
    EXPECT_TRUE(b->m_healthStates.front().Activated);
    RunSeconds(0.05f);
    e->ReceiveDamage(Hit(10.f), false);
    // The phase put in by default must leave an enemy that can be hurt as usual, by exactly the
    // damage dealt.
    EXPECT_FLOAT_EQ(e->Health, e->MaxHealth - 10.f);
}

TEST_F(EnemySensingTest, OnlyABattleArenaEnemyDiesAfterNinetySecondsOfSteps) {
    Enemy* battle = MakeEnemy("Enemy_Slime", {Phase(1)});
    Enemy* boss = MakeEnemy("Enemy_Slime", {Phase(1)});
    battle->Initialize(::Team::Enemy, 0.f);
    boss->Initialize(::Team::Enemy, 0.f);
    battle->Behaviour()->SetBattleArena(GameObject::Create("Arena")->AddComponent<BattleArena>());
    boss->Behaviour()->SetQuestArena(GameObject::Create("Boss")->AddComponent<QuestArena>());
    int died = 0;
    battle->Died += [&](Destroyable*) { ++died; };
    // Half a second short of the limit. The next second takes the total to 90.5 and past it.
    RunSeconds(89.5f);
    EXPECT_TRUE(battle->Alive);
    RunSeconds(1.f);
    EXPECT_FALSE(battle->Alive);
    // The time limit leaves health at -1, not 0, and the death is announced once, like any other.
    // The boss, which has run just as long, must still be alive.
    EXPECT_FLOAT_EQ(battle->Health, -1.f);
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(boss->Alive);
}

// A 20 x 20 walkable floor.
GameObject* Floor() {
    // The slab's top is at y = 0 and it reaches 10 to each side. Build it before an enemy whose
    // agent should find the mesh.
    GameObject* root = GameObject::Create("Room");
    GameObject* floor = GameObject::Create("Floor");
    floor->set_layer(Layers::GroundIndex);
    floor->transform()->SetParent(root->transform(), false);
    floor->transform()->set_localPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->set_size({20, 1, 20});
    root->AddComponent<engine::NavMeshSurface>();
    engine::NavMesh::UpdateIfDirty();
    return root;
}

TEST_F(EnemySensingTest, IdleWithoutRangeSetsIdleOnceAndHoldsItsHandleUntilCleared) {
    Enemy* e = MakeEnemy("Enemy_Slime", {Phase(1.f, 3.f, 0.f)});
    e->Initialize(::Team::Enemy, 0.f);
    RunSeconds(0.05f);
    EnemyBehaviour* b = e->Behaviour();
    // Moving is set first, so that a change back to idle can be seen.
    e->States->SetState(STATE::Move);
    b->StartIdle();
    EXPECT_EQ(e->States->CurrentState.get(), e->States->StateIdle.get());
    e->States->SetState(STATE::Move);
    b->StartIdle();  // the finished routine's handle is still held
    EXPECT_EQ(e->States->CurrentState.get(), e->States->StateWalk.get());
    // Clearing the handle is what allows StartIdle to work again. Without it the next call would
    // do nothing, as the one before it did.
    b->StopIdle();
    b->StartIdle();
    EXPECT_EQ(e->States->CurrentState.get(), e->States->StateIdle.get());
    EXPECT_TRUE(b->IsStopped());  // off the mesh
}

TEST_F(EnemySensingTest, IdleWandersWithinItsRangeOfHomeAndAStillPhaseEndsTheWandering) {
    Floor();
    // Home at (2, 0, 2) with an idle range of 3 keeps every goal within 5 of the centre, well
    // inside the floor. The second phase has speed 0 and begins at half health.
    Enemy* e = MakeEnemy("Enemy_Slime", {Phase(1.f, 3.f, 3.f), Phase(0.5f, 0.f, 3.f)}, {2, 0, 2});
    e->gameObject()->AddComponent<engine::NavMeshAgent>();
    EnemyBehaviour* b = e->Behaviour();
    b->m_healthStates[0].IdleIntervalMinMax = {0.5f, 0.5f};
    e->Initialize(::Team::Enemy, 0.f);
    RunSeconds(0.05f);
    ASSERT_TRUE(b->Agent->isOnNavMesh());
    // Read after switching on, when the enemy has settled on the mesh, as the wandering is
    // measured from this point.
    const Vector3 home = b->StartPosition;
    b->StartIdle();
    int walks = 0;
    bool walking = false;
    for (int frame = 0; frame < 600; ++frame) {
        engine::Player::Step();
        const bool now = e->States->CurrentState.get() == e->States->StateWalk.get();
        // Counts the change into walking and not the frames spent in it. The goal is checked at
        // that moment, when it has just been chosen.
        if (now && !walking) {
            ++walks;
            const Vector3 to = b->m_targetPos;
            EXPECT_LE(engine::Vec3::Distance({to.x, 0, to.z}, {home.x, 0, home.z}), 3.f + 1e-4f);
        }
        walking = now;
    }
    EXPECT_GE(walks, 3);

    // 60 % damage leaves 40 %, under the 0.5 of the second phase, whose speed of 0 must end the
    // wandering.
    e->ReceiveDamage(Hit(e->MaxHealth * 0.6f), false);
    EXPECT_EQ(b->CurrentHealthStateIndex(), 1);
    RunSeconds(2.f);  // a walk under way ends; no other starts
    const int before = walks;
    for (int frame = 0; frame < 300; ++frame) {
        engine::Player::Step();
        const bool now = e->States->CurrentState.get() == e->States->StateWalk.get();
        if (now && !walking) ++walks;
        walking = now;
    }
    EXPECT_EQ(walks, before);
    b->StartIdle();  // the stopped routine's handle is kept
    RunSeconds(1.f);
    EXPECT_EQ(walks, before);
}

}  // namespace
