// The hero in a level: input thresholds, swipes, target choice, camera, damage intake and movement.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Enemy.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/Layers.h"
#include "hero/IngameCamera.h"
#include "combat/QuestBoss.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerCharacterMenu.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerIngameMovement.h"
#include "hero/PlayerRangeDetection.h"
#include "hero/SwipeRecognition.h"
#include "hero/UserInput.h"
#include "support/EngineTest.h"

using engine::GameObject; using engine::Input; using engine::Player; using engine::Vector2; using engine::Vector3;

namespace {

class HeroTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
        // With a height of 1000 pixels, a move of 0.01 screen heights is 10 pixels, which keeps
        // the thresholds below easy to read.
        engine::Screen::SetResolution(1000, 1000, 300);
        Attributes::ResetState();
    }
    void TearDown() override {
        // The equipped weapon and the input events are static, so they outlast the scene. The
        // handlers capture locals of the test body by reference and must be gone before another
        // test raises the events.
        PlayerGear::EquippedWeapon = nullptr;
        UserInput::OnDown.Clear(); UserInput::OnUp.Clear(); UserInput::OnClick.Clear(); UserInput::OnDrag.Clear();
        SwipeRecognition::OnSwipe.Clear(); SwipeRecognition::OnUp.Clear();
        EngineTest::TearDown();
    }
};

// ---- touch input ----

struct PressCase {
    float move;       // screen heights
    // Whether anything subscribes to OnDrag; without a subscriber a press does not turn into a
    // drag.
    bool dragListener;
    bool click;
    bool dragged;
};

// The same 10 pixel move is a drag when someone listens for drags and still a click when nobody
// does. At 60 pixels without a listener it is neither, so the click has an upper limit of its own.
TEST_F(HeroTest, ClickAndDragThresholds) {
    const PressCase cases[] = {
        {0.004f, true, true, false}, {0.01f, true, false, true}, {0.01f, false, true, false}, {0.06f, false, false, false}};
    for (const PressCase& c : cases) {
        // Each case starts from an empty engine, which is why the resolution and the UserInput
        // object are set up again inside the loop.
        engine::EngineReset::ResetAll();
        engine::Screen::SetResolution(1000, 1000, 300);
        GameObject::Create("Input")->AddComponent<UserInput>();
        int clicks = 0, ups = 0, drags = 0;
        // Drops the handlers of the previous case, which refer to counters that no longer exist.
        UserInput::OnClick.Clear(); UserInput::OnUp.Clear(); UserInput::OnDrag.Clear();
        UserInput::OnClick.Subscribe([&] { ++clicks; });
        UserInput::OnUp.Subscribe([&] { ++ups; });
        if (c.dragListener) UserInput::OnDrag.Subscribe([&](Vector2) { ++drags; });
        Player::Step();
        Input::InjectMouse(0, true, {500, 500});
        Player::Step();
        Input::InjectMouseMove({500 + c.move * 1000, 500});
        Player::Step();
        // Checked while the button is still held, before the release is processed.
        EXPECT_EQ(UserInput::Instance()->Dragged, c.dragged) << c.move;
        Input::InjectMouse(0, false, {500 + c.move * 1000, 500});
        Player::Step();
        // The release raises OnUp once in each case, whether or not it also counts as a click.
        EXPECT_EQ(ups, 1) << c.move;
        EXPECT_EQ(clicks, c.click ? 1 : 0) << c.move;
        EXPECT_EQ(drags > 0, c.dragged) << c.move;
    }
}

TEST_F(HeroTest, ReleaseWithInputOffRaisesNothingAndKeepsThePress) {
    UserInput* input = GameObject::Create("Input")->AddComponent<UserInput>();
    int ups = 0;
    UserInput::OnUp.Subscribe([&] { ++ups; });
    Player::Step();
    Input::InjectMouse(0, true, {500, 500});
    Player::Step();
    UserInput::SetInputEnabled(false);
    Input::InjectMouse(0, false, {500, 500});
    Player::Step();
    EXPECT_EQ(ups, 0);
    // The release was never processed, so the press is still on record although the button is up.
    EXPECT_TRUE(input->m_wasDown);
}

// ---- swipes ----

TEST_F(HeroTest, AQuickFlickSwipesAndASlowOneReleases) {
    // The hold is the sum of the three steps below: 0.05 + 0.15 + 0.05 = 0.25 seconds swipes,
    // while 0.05 + 0.25 + 0.05 = 0.35 is too slow.
    struct { float hold; bool swipe; } cases[] = {{0.25f, true}, {0.35f, false}};
    for (const auto& c : cases) {
        engine::EngineReset::ResetAll();
        GameObject::Create("Menu")->AddComponent<SwipeRecognition>();
        int swipes = 0, ups = 0;
        SwipeDirection dir = SwipeDirection::Up;
        SwipeRecognition::OnSwipe.Clear(); SwipeRecognition::OnUp.Clear();
        SwipeRecognition::OnSwipe.Subscribe([&](SwipeDirection d) { ++swipes; dir = d; });
        SwipeRecognition::OnUp.Subscribe([&] { ++ups; });
        Input::InjectMouse(0, true, {500, 500});
        Player::Step(0.05);
        // The finger moves 12 pixels to the left in both cases, so only the time differs.
        Input::InjectMouseMove({488, 500});
        Player::Step(c.hold - 0.1);
        Input::InjectMouse(0, false, {488, 500});
        Player::Step(0.05);
        // A release reports either a swipe or an OnUp, not both.
        EXPECT_EQ(swipes, c.swipe ? 1 : 0) << c.hold;
        EXPECT_EQ(ups, c.swipe ? 0 : 1) << c.hold;
        // From the release back to the press: a right-to-left finger reports Right.
        if (c.swipe) {
            EXPECT_EQ(dir, SwipeDirection::Right);
        }
    }
    // With equal horizontal and vertical parts the vertical direction wins.
    EXPECT_EQ(SwipeRecognition::Classify({0.7f, 0.7f}), SwipeDirection::Up);
    EXPECT_EQ(SwipeRecognition::Classify({-0.7f, -0.7f}), SwipeDirection::Down);
    EXPECT_EQ(SwipeRecognition::Classify({-1.f, 0.f}), SwipeDirection::Left);
}

// ---- auto-targeting ----

class TargetingTest : public HeroTest {
protected:
    // Builds a hero at the origin with a 20 unit range and an equipped weapon, which the search
    // needs before it will change its target. DetectEnemies is called by hand, so these tests run
    // no frames.
    void SetUp() override {
        HeroTest::SetUp();
        GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
        weapon = GameObject::Create("Weapon")->AddComponent<ItemGearWeapon>();
        PlayerGear::EquippedWeapon = weapon;
        GameObject* hero = GameObject::Create("Hero");
        detection = hero->AddComponent<PlayerRangeDetection>();
        detection->m_targetingRange_OpenWorld = 20.f;
        detection->m_raycastOriginHeight = 1.f;
        // The mask covers walls as well as enemies; without the default layer a ray would pass
        // through a wall and no enemy could be hidden.
        detection->m_raycastLayer = Layers::EnemyMask | Layers::DefaultMask;
        node = GameObject::Create("Node")->transform();
        node->SetParent(hero->transform(), false);
        // The node sits at height 1, like the ray origin, the collider centres and the enemies'
        // hit height, so shots run level.
        node->set_localPosition(Vector3(0, 1, 0));
        detection->m_raycastNode = node;
    }
    // Sets by hand what the search looks at: layer, collider and the Alive and Targetable flags.
    // Tests clear a flag later to take an enemy out of the running.
    Enemy* AddEnemy(Vector3 pos) {
        GameObject* g = GameObject::Create("Enemy");
        g->set_tag("Enemy");
        g->set_layer(Layers::EnemyIndex);
        g->transform()->set_position(pos);
        auto* c = g->AddComponent<engine::SphereCollider>();
        c->set_radius(0.5f);
        c->set_center(Vector3(0, 1, 0));
        auto* e = g->AddComponent<Enemy>();
        e->Alive = e->Targetable = true;
        e->m_hitTargetHeight = 1.f;
        return e;
    }
    // The box is 4 wide and 4 high but only 0.2 deep along z, so it blocks shots along the z axis
    // and leaves an enemy at x = 5 in the open.
    void Wall(Vector3 pos) {
        GameObject* g = GameObject::Create("Wall");
        g->transform()->set_position(pos);
        g->AddComponent<engine::BoxCollider>()->set_size(Vector3(4, 4, 0.2f));
    }
    Character* Search() {
        // Colliders are created and moved without a frame in between, so their positions must be
        // pushed to physics before the rays are cast.
        engine::Physics::SyncTransforms();
        detection->DetectEnemies();
        return detection->NearestCharacter.get();
    }
    ItemGearWeapon* weapon = nullptr;
    PlayerRangeDetection* detection = nullptr;
    engine::Transform* node = nullptr;
};

// The margin stops the aim from flickering between two enemies at almost the same distance. With
// the current one at 10 the limit is 9.5: 9.6 does not take over, 9.4 does.
TEST_F(TargetingTest, TheCurrentTargetStaysUnlessAnotherIsClearlyNearer) {
    Enemy* current = AddEnemy({0, 0, 10});
    ASSERT_EQ(Search(), current);
    Enemy* other = AddEnemy({9.6f, 0, 0});
    EXPECT_EQ(Search(), current) << "9.6 is not below 0.95 x 10";
    other->transform()->set_position({9.4f, 0, 0});
    EXPECT_EQ(Search(), other);
}

TEST_F(TargetingTest, AVeryCloseEnemyNeedsNoClearShotAndHiddenOnesAreTheFallback) {
    // At 1.2 units the enemy is chosen through the wall, ahead of an open one at 5.
    Enemy* behindWall = AddEnemy({0, 0, 1.2f});
    Wall({0, 1, 0.6f});
    Enemy* open = AddEnemy({5, 0, 0});
    EXPECT_EQ(Search(), behindWall);
    // Removed at once, because no frame runs before the next search.
    engine::World::DestroyImmediate(open->gameObject());
    behindWall->transform()->set_position({0, 0, 3});
    // Forgets the target, so the next result comes from a new choice and not from the rule that
    // keeps the current one.
    detection->NearestCharacter = nullptr;
    EXPECT_EQ(Search(), behindWall) << "only unreachable enemies: the nearest by the fallback pass";
}

// The distances are 3 for the hidden enemy, 5 for the open one and 8 for the far one. A clear shot
// counts for more than distance: once the open enemy dies, the far one at 8 still beats the hidden
// one at 3, which is chosen only when nothing else is left.
TEST_F(TargetingTest, TheNearestReachableEnemyWinsWhicheverOrderTheyAreFoundIn) {
    Enemy* far = AddEnemy({0, 0, 8});
    Enemy* hidden = AddEnemy({0, 0, -3});
    Wall({0, 1, -1.5f});
    Enemy* open = AddEnemy({5, 0, 0});
    EXPECT_EQ(Search(), open);
    open->Alive = false;
    detection->NearestCharacter = nullptr;
    EXPECT_EQ(Search(), far);
    far->Alive = false;
    detection->NearestCharacter = nullptr;
    EXPECT_EQ(Search(), hidden);
}

TEST_F(TargetingTest, ABossIsACandidateInEverySceneModeWhileAliveAndTargetable) {
    // Unlike AddEnemy, this sets no Enemy tag, so the boss must be found without it.
    GameObject* g = GameObject::Create("Boss");
    g->set_layer(Layers::EnemyIndex);
    g->transform()->set_position({0, 0, 4});
    g->AddComponent<engine::SphereCollider>()->set_center(Vector3(0, 1, 0));
    auto* boss = g->AddComponent<QuestBoss>();
    boss->Alive = boss->Targetable = true;
    boss->m_hitTargetHeight = 1.f;
    // The arena modes have ranges of their own; the fixture sets only the open world one.
    detection->m_targetingRange_BattleArena = detection->m_targetingRange_QuestArena = 20.f;
    for (auto mode : {GameManager::SCENEMODE::Open, GameManager::SCENEMODE::Battle, GameManager::SCENEMODE::Quest}) {
        GameManager::SetSceneMode(mode);
        detection->NearestCharacter = nullptr;
        EXPECT_EQ(Search(), boss) << static_cast<int>(mode);
    }
    // Alive stays true, so the Targetable flag alone must rule the boss out.
    boss->Targetable = false;
    detection->NearestCharacter = nullptr;
    EXPECT_EQ(Search(), nullptr);
}

TEST_F(TargetingTest, OtherFloorsDeadEnemiesAndNoWeaponAreIgnored) {
    // The enemy is 5 units away, well within the range of 20, so it is the height difference of 4
    // that excludes it. Brought down to the hero's level, the same enemy is found.
    Enemy* above = AddEnemy({0, 4, 3});
    EXPECT_EQ(Search(), nullptr);
    above->transform()->set_position({0, 0, 3});
    Enemy* near = AddEnemy({0, 0, 2});
    near->Alive = false;
    EXPECT_EQ(Search(), above);
    // The search leaves the target alone when no weapon is equipped, so even a target that has
    // died since stays set.
    PlayerGear::EquippedWeapon = nullptr;
    above->Alive = false;
    EXPECT_EQ(Search(), above) << "without a weapon the target never changes";
}

// ---- camera ----

class CameraTest : public HeroTest {
protected:
    // The anchor is a child of the hero, 3 units ahead, and the camera follows that point rather
    // than the hero. Parameters and follow speed are filled in before Initialize, and the speed of
    // 4 is the one the camera later treats as its original.
    void SetUp() override {
        HeroTest::SetUp();
        GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
        hero = GameObject::Create("Hero")->AddComponent<PlayerIngame>();
        anchor = GameObject::Create("Anchor")->transform();
        anchor->SetParent(hero->transform(), false);
        anchor->set_localPosition(Vector3(0, 0, 3));
        hero->m_cameraLookAtNodeDefault = anchor;
        detection = hero->gameObject()->AddComponent<PlayerRangeDetection>();
        hero->Detection = detection;
        GameObject* g = GameObject::Create("Camera");
        g->AddComponent<engine::Camera>();
        camera = g->AddComponent<IngameCamera>();
        camera->m_followSpeed = 4.f;
        camera->m_openWorldParams.LocalPosition = Vector3(0, 10, -8);
        camera->CurrentParams = camera->m_openWorldParams;
        // Starts the camera at the offset its parameters ask for, so it has no way to travel
        // within the pivot.
        g->transform()->set_localPosition(Vector3(0, 10, -8));
        camera->Initialize();
    }
    PlayerIngame* hero = nullptr;
    engine::Transform* anchor = nullptr;
    PlayerRangeDetection* detection = nullptr;
    IngameCamera* camera = nullptr;
};

TEST_F(CameraTest, ThePivotFollowsTheAnchorAndFramesATargetAtAReducedRate) {
    // The camera hangs from a pivot: the pivot does the following, while the camera keeps its
    // local offset of 10 up and 8 back.
    ASSERT_TRUE(camera->m_parent);
    hero->transform()->set_position(Vector3(0, 0, 10));
    Player::Step(0.1);
    // Pivot eases from 0 toward the anchor at z 13 by dt x rate each frame.
    const float z = camera->m_parent->position().z;
    EXPECT_GT(z, 0.f);
    EXPECT_LT(z, 13.f);
    // Six seconds of small steps let the easing settle, so the end position can be checked
    // closely.
    for (int i = 0; i < 300; ++i) Player::Step(0.02);
    EXPECT_NEAR(camera->m_parent->position().z, 13.f, 0.01f);
    EXPECT_NEAR(camera->transform()->localPosition().y, 10.f, 0.01f);

    GameObject* t = GameObject::Create("Target");
    t->transform()->set_position(Vector3(10, 0, 10));
    Character* target = t->AddComponent<Enemy>();
    detection->NearestCharacter = target;
    // A value of 1 is below the reduced rate of 0.6 x 4 = 2.4, so the check proves that the rate
    // is assigned while a target is framed and not merely capped.
    camera->m_followSpeed = 1.f;
    Player::Step(0.02);
    EXPECT_FLOAT_EQ(camera->m_followSpeed, 0.6f * camera->m_origFollowSpeed);
    for (int i = 0; i < 400; ++i) Player::Step(0.02);
    // 40 % of the way from the hero to the target.
    EXPECT_NEAR(camera->m_parent->position().x, 4.f, 0.01f);
    detection->NearestCharacter = nullptr;
    Player::Step(0.2);
    // After the target is lost the rate climbs back by 1.5 per second instead of jumping to 4: 2.4
    // + 0.3 = 2.7 after 0.2 seconds.
    EXPECT_NEAR(camera->m_followSpeed, 0.6f * 4.f + 1.5f * 0.2f, 0.01f);
}

TEST_F(CameraTest, AShakeOffsetsTheCameraAndFadesOutAPausedOneStopsAfterOneStep) {
    // Lets the camera come to rest first; otherwise its own easing would be mistaken for the
    // shake.
    for (int i = 0; i < 300; ++i) Player::Step(0.02);
    const Vector3 rest = camera->transform()->localPosition();
    camera->Shake(0.5f, 0.4f);
    const float first = glm::distance(camera->transform()->localPosition(), rest);
    EXPECT_GT(first, 0.f);
    // Each axis may move by up to 0.5, so the longest possible offset is the cube's diagonal, 0.5
    // x sqrt(3) or about 0.87. The first offset is applied inside Shake, before another frame
    // runs.
    EXPECT_LE(first, 0.5f * std::sqrt(3.f) + 1e-4f);
    for (int i = 0; i < 400; ++i) Player::Step(0.02);
    EXPECT_NEAR(glm::distance(camera->transform()->localPosition(), rest), 0.f, 1e-3f);

    engine::Time::SetTimeScale(0.f);
    Player::Step(0.02);
    const size_t before = engine::RoutineScheduler::ActiveCount();
    camera->Shake(0.5f, 0.4f);
    // At time scale 0 a routine waiting for time to pass would never end, so the shake must leave
    // none running.
    EXPECT_EQ(engine::RoutineScheduler::ActiveCount(), before);
    engine::Time::SetTimeScale(1.f);
}

// ---- damage intake and movement ----

TEST_F(HeroTest, TheDebugFreeMovementSwitchGivesTheHeroTheFreeFlyController) {
    for (const bool free : {false, true}) {
        SCOPED_TRACE(free ? "free movement" : "joystick");
        // Set before Initialize, which picks the movement controller from this switch.
        Initializer::DebugFreeMovement = free;
        GameObject* g = GameObject::Create("Hero");
        g->AddComponent<engine::Rigidbody>();
        g->AddComponent<PlayerIngame>()->Initialize();
        EXPECT_EQ(g->GetComponent<PlayerIngameMovementWASD>() != nullptr, free);
        EXPECT_EQ(g->GetComponent<PlayerIngameMovementDefault>() != nullptr, !free);
        // Destroy takes effect with the following step, so the second hero starts without the
        // first one around.
        engine::World::Destroy(g);
        Player::Step();
    }
    // The switch is static and would give heroes in later tests the free-fly controller.
    Initializer::DebugFreeMovement = false;
}

class HeroDamageTest : public HeroTest {
protected:
    // Both timers count time since an event. Setting them to 10 puts the hero past the revive
    // grace and the hit cooldown, so the first hit of a test lands unless the test sets a timer
    // itself.
    void SetUp() override {
        HeroTest::SetUp();
        GameObject* g = GameObject::Create("Hero");
        body = g->AddComponent<engine::Rigidbody>();
        hero = g->AddComponent<PlayerIngame>();
        hero->Initialize();
        model = GameObject::Create("Model")->AddComponent<PlayerCharacterIngame>();
        hero->CharacterController = model;
        hero->SetHP(100.f, 100.f);
        hero->m_reviveTimer = 10.f;
        hero->m_damageTimer = 10.f;
    }
    AttackData Hit(float damage, DamageSourceType source = DamageSourceType::Generic) {
        AttackData d;
        d.Team = ::Team::Enemy;
        d.Damage = damage;
        d.DamageSourceType = source;
        return d;
    }
    engine::Rigidbody* body = nullptr;
    PlayerIngame* hero = nullptr;
    PlayerCharacterIngame* model = nullptr;
};

// The grace lasts until 3 seconds after a revive: at 2.9 even a forced hit is ignored, at 3.0 a
// normal one lands. The cooldown is weaker: at 0.3 seconds it refuses a normal hit but lets a
// forced one through, which then sets the timer back to 0.
TEST_F(HeroDamageTest, GraceAndCooldownGateHitsAndForcedHitsRestartTheCooldown) {
    hero->m_reviveTimer = 2.9f;
    hero->ReceiveDamage(Hit(10), true);
    EXPECT_FLOAT_EQ(hero->Health, 100.f) << "revive grace ignores even forced hits";
    hero->m_reviveTimer = 3.f;
    hero->ReceiveDamage(Hit(10), false);
    EXPECT_FLOAT_EQ(hero->Health, 90.f);
    hero->m_damageTimer = 0.3f;
    hero->ReceiveDamage(Hit(10), false);
    EXPECT_FLOAT_EQ(hero->Health, 90.f);
    hero->ReceiveDamage(Hit(10), true);
    EXPECT_FLOAT_EQ(hero->Health, 80.f);
    EXPECT_FLOAT_EQ(hero->m_damageTimer, 0.f);
}

TEST_F(HeroDamageTest, ResistancesApplyInOrderToTheHerosOwnCopy) {
    Attributes::DamageResistance = 50.f;
    Attributes::MeleeResistance = 50.f;
    Attributes::RangeResistance = 50.f;
    // The source carries both the melee and the ranged bit, so both of those resistances apply on
    // top of the general one: 80 becomes 40, then 20, then 10.
    const AttackData sent = Hit(80, static_cast<DamageSourceType>(static_cast<int>(DamageSourceType::Melee) |
                                                                 static_cast<int>(DamageSourceType::Ranged)));
    float received = -1.f;
    // Subscribers see the damage after the resistances, the same 10 that is taken from the health.
    hero->DamageReceived.Subscribe([&](const AttackData& d) { received = d.Damage; });
    hero->ReceiveDamage(sent, false);
    EXPECT_FLOAT_EQ(received, 10.f);
    EXPECT_FLOAT_EQ(hero->Health, 90.f);
    EXPECT_FLOAT_EQ(sent.Damage, 80.f) << "the sender's packet is untouched";
}

TEST_F(HeroDamageTest, ALethalHitLeavesSomeHealthAboveFortyAndImmortalityBlocksOnlyLethalHits) {
    hero->ReceiveDamage(Hit(500), false);
    // The survivor's health is checked as a range from 1 to 29 because the test relies on no exact
    // value.
    EXPECT_GE(hero->Health, 1.f);
    EXPECT_LE(hero->Health, 29.f);
    EXPECT_TRUE(hero->Alive);

    // Exactly 40 is not above the limit, so the same hit now kills. The damage timer has to be
    // moved on again because the previous hit restarted it.
    hero->SetHP(40.f, 100.f);
    hero->m_damageTimer = 10.f;
    hero->ReceiveDamage(Hit(500), false);
    EXPECT_FALSE(hero->Alive);
    EXPECT_EQ(model->State, PlayerCharacterIngame::STATE::Die);

    hero->OnRevive();
    // The revive begins a new grace period, which would swallow the hits below.
    hero->m_reviveTimer = hero->m_damageTimer = 10.f;
    Attributes::IsImmortal = true;
    hero->SetHP(50.f, 100.f);
    hero->ReceiveDamage(Hit(30), false);
    EXPECT_FLOAT_EQ(hero->Health, 20.f);
    // At 30 health a hit of 30 would be lethal, so it is dropped as a whole and the health stays
    // at 30 rather than falling to 1. The earlier 50 - 30 = 20 went through in full.
    hero->SetHP(30.f, 100.f);
    hero->m_damageTimer = 10.f;
    hero->ReceiveDamage(Hit(30), false);
    EXPECT_FLOAT_EQ(hero->Health, 30.f);
}

TEST_F(HeroDamageTest, TheJoystickHeadsAlongTheCameraYawAtTheStatSpeed) {
    Attributes::MovementSpeed = 5.f;
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<IngameCamera>();
    cam->transform()->set_eulerAngles(Vector3(0, 30, 0));
    // The heading is the camera's yaw plus the angle of the stick: forward gives 30 degrees, right
    // gives 30 + 90 = 120. A stick pushed only a tenth of the way still gives the full speed of 5,
    // as only its direction counts.
    struct { Vector2 input; float heading; } cases[] = {{{0, 1}, 30.f}, {{1, 0}, 120.f}, {{0, 0.1f}, 30.f}};
    for (const auto& c : cases) {
        hero->Move(c.input);
        EXPECT_EQ(model->State, PlayerCharacterIngame::STATE::Move);
        const Vector3 v = body->velocity();
        EXPECT_NEAR(glm::length(Vector3(v.x, 0, v.z)), 5.f, 1e-3f);
        // Measured from +z towards +x, like a yaw angle; a heading of 30 at speed 5 is a velocity
        // of x 2.5 and z 4.33.
        const float heading = glm::degrees(std::atan2(v.x, v.z));
        EXPECT_NEAR(heading, c.heading, 1e-2f);
    }
    hero->Stop();
    EXPECT_EQ(model->State, PlayerCharacterIngame::STATE::Idle);
    EXPECT_TRUE(hero->m_stateDetectionSequence);
    // The model turns idle at once, but the body's velocity is checked only after a frame.
    Player::Step(0.02);
    EXPECT_NEAR(body->velocity().x, 0.f, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 0.f, 1e-4f);
}

TEST_F(HeroDamageTest, ADeadHeroNeitherWalksNorStartsFootsteps) {
    hero->SystemKill();
    Attributes::MovementSpeed = 5.f;
    // The movement speed is set, so only the hero's death can explain a body that stays still.
    hero->Move({0, 1});
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-4f);
    EXPECT_NE(model->State, PlayerCharacterIngame::STATE::Move);
}

}  // namespace

namespace {

// The equipped weapon is a different object from the authored one, so comparing pointers would
// find nothing; the two share their object name.
TEST_F(HeroTest, TheModelFindsItsWeaponEntryForARegistryCopyOfTheAuthoredWeapon) {
    auto* authored = GameObject::Create("Weapon_Bow")->AddComponent<ItemGearWeapon>();
    auto* other = GameObject::Create("Weapon_Spear")->AddComponent<ItemGearWeapon>();
    auto* model = GameObject::Create("Model")->AddComponent<PlayerCharacterIngame>();
    PlayerCharacterIngame::WeaponSpecificParams spear, bow;
    spear.Weapon = other;
    bow.Weapon = authored;
    // The bow comes second, so the expected index 1 cannot be mistaken for a default of 0.
    model->m_animations.AttackParams = {spear, bow};
    // The menu model looks its entry up the same way.
    PlayerCharacterMenu::Animator menu;
    PlayerCharacterMenu::Animator::WeaponSpecificParams menuSpear, menuBow;
    menuSpear.Weapon = other;
    menuBow.Weapon = authored;
    menu.AttackParams = {menuSpear, menuBow};
    PlayerGear::EquippedWeapon = GameObject::Create("Weapon_Bow")->AddComponent<ItemGearWeapon>();  // the registry's copy
    EXPECT_EQ(model->InitializeWeapon(), 1);
    EXPECT_EQ(menu.InitializeWeapon(), &menu.AttackParams[1]);
    PlayerGear::EquippedWeapon = GameObject::Create("Weapon_Staff")->AddComponent<ItemGearWeapon>();
    // A weapon without an entry gives -1 here and a null pointer from the menu model, so callers
    // must check before they use the result.
    EXPECT_EQ(model->InitializeWeapon(), -1);
    EXPECT_EQ(menu.InitializeWeapon(), nullptr);
}

}  // namespace
