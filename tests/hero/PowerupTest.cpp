// Power-ups: existence by chance, pick-up by touch, firing by tap and the four kinds.
#include <gtest/gtest.h>

#include "ShotsFixture.h"
#include "combat/DestroyableBlock.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/TriggerOnEnemyContact.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Navigation.h"
#include "engine/Random.h"
#include <cmath>
#include "foundation/RandomUtils.h"
#include "foundation/Tags.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"
#include "hero/Powerup.h"
#include "hero/PowerupManager.h"
#include "hero/UserInput.h"
#include "engine/Resources.h"
#include "ui/UI_Ingame.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Player;
using engine::Vector3;

// Seconds advanced by each Player::Step call in this file; five of them, as in WalkTo, make 0.1 s.
constexpr double kStep = 0.02;

// Each test lays out pickups, moves the hero onto one and fires it with an injected mouse tap, so
// the path under test runs from trigger contact through the manager's single carried slot to the
// power-up's own action. The fixture builds that chain: an input reader, the manager, a hero with
// a carry node and an inactive marker that stands for the carried object. A step is needed after
// creating pickups and before walking, so that they have settled whether they exist.
class PowerupTest : public shotstest::ShotsTest {
protected:
    // The base set-up comes first because the objects made here need its world. The editor
    // platform and a fixed 1000 x 1000 screen go with the mouse input that Tap injects at the
    // centre.
    void SetUp() override {
        ShotsTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
        engine::Screen::SetResolution(1000, 1000, 300);
        GameObject::Create("Input")->AddComponent<UserInput>();
        manager = GameObject::Create("PowerupManager")->AddComponent<PowerupManager>();
        hero = MakeHero();
        marker = GameObject::Create("Marker");
        marker->SetActive(false);
        Player::Step(kStep);
    }
    void TearDown() override {
        // These events are static and outlive the test's objects. Clearing them keeps handlers of
        // one test from being called in the next.
        UserInput::OnDown.Clear(); UserInput::OnUp.Clear(); UserInput::OnClick.Clear(); UserInput::OnDrag.Clear();
        ShotsTest::TearDown();
    }

    // Builds a hero that starts at z = -20, away from the pickups near the origin, so that no
    // contact happens before a test walks it there. The body is kinematic: it moves when told to
    // and is not pushed by physics, but can still touch triggers.
    PlayerIngame* MakeHero() {
        GameObject* g = GameObject::Create("Hero");
        g->set_tag(Tags::Player);
        g->transform()->set_position(Vector3(0, 0, -20));
        g->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
        g->AddComponent<engine::CapsuleCollider>();
        auto* h = g->AddComponent<PlayerIngame>();
        h->Initialize();
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(g->transform(), false);
        auto* character = model->AddComponent<PlayerCharacterIngame>();
        GameObject* carry = GameObject::Create("Carry");
        carry->transform()->SetParent(model->transform(), false);
        // The carry node hangs 2 units above the model; the marker copy shown while carrying is
        // parented to it.
        carry->transform()->set_localPosition(Vector3(0, 2, 0));
        character->m_pickableObjectPos = carry->transform();
        h->CharacterController = character;
        h->SetHP(1000.f, 1000.f);
        return h;
    }
    // A pickup with a trigger sphere and a visible part, lying at `at`.
    template <class T>
    T* MakePickup(const Vector3& at, bool alwaysExist = true) {
        T* p = nullptr;
        GameObject* g = nullptr;
        {
            // Inside the scope the object is assembled without coming alive, so the component
            // finds its content, marker and existence flag already set when Activate is called
            // after the block.
            engine::BuildScope scope;
            g = GameObject::Create("Pickup");
            g->transform()->set_position(at);
            auto* c = g->AddComponent<engine::SphereCollider>();
            c->set_radius(0.5f);
            c->set_isTrigger(true);
            GameObject* content = GameObject::Create("Content");
            content->transform()->SetParent(g->transform(), false);
            p = g->AddComponent<T>();
            p->m_content = content;
            p->m_playerCarryObject = marker;
            p->m_alwaysExist = alwaysExist;
        }
        engine::World::Activate(g);
        return p;
    }
    // An ordinary enemy that takes hits, with an agent moving at 4.
    Enemy* MakeRealEnemy(const Vector3& at) {
        GameObject* g = GameObject::Create("Wolf");
        g->transform()->set_position(at);
        auto* rb = g->AddComponent<engine::Rigidbody>();
        // With no floor in these tests, gravity would pull the enemy out of range.
        rb->set_useGravity(false);
        g->AddComponent<engine::SphereCollider>()->set_radius(0.5f);
        auto* agent = g->AddComponent<engine::NavMeshAgent>();
        auto* e = g->AddComponent<Enemy>();
        auto* behaviour = g->AddComponent<EnemyBehaviour>();
        e->Team = Team::Enemy;
        e->Alive = true;
        e->Targetable = true;
        e->SetHP(1000.f, 1000.f);
        e->RB = rb;
        e->m_knockback = 10.f;
        behaviour->Agent = agent;
        // The speed of 4 is given to the behaviour state and to the agent alike, so both start
        // from the same value before any slow is applied.
        behaviour->HState.MoveSpeed = 4.f;
        behaviour->SetBehaviourEnabled(true);
        agent->set_speed(4.f);
        return e;
    }
    // Teleports instead of walking, so nothing between the two points is touched. Transform and
    // body are set together to keep physics from working with the old place, and the steps that
    // follow give the trigger contact time to be reported.
    void WalkTo(const Vector3& to) {
        hero->transform()->set_position(to);
        hero->GetComponent<engine::Rigidbody>()->set_position(to);
        for (int i = 0; i < 5; ++i) Player::Step(kStep);
    }
    // Press and release each get a step of their own, since both within one step could not be seen
    // as two changes. The position stays the same, so it reads as a tap and not as a drag.
    static void Tap() {
        Input::InjectMouse(0, true, {500, 500});
        Player::Step(kStep);
        Input::InjectMouse(0, false, {500, 500});
        Player::Step(kStep);
    }

    // Plain pointers to objects that live in the engine's world; SetUp fills them again for each
    // test, and nothing here deletes them.
    PowerupManager* manager = nullptr;
    PlayerIngame* hero = nullptr;
    GameObject* marker = nullptr;
};

TEST_F(PowerupTest, ExistenceFollowsTheChancePlusThePickupDropStat) {
    struct Case { bool always; float chance; float drop; float draw; bool exists; };
    // A pickup exists when the draw is below chance plus drop stat: 0.19 passes against 0.2, but
    // 0.2 itself does not. The always flag wins even over a draw of 1, and a sum of 1.2 also beats
    // that draw.
    const Case cases[] = {
        {false, 0.2f, 0.f, 0.19f, true}, {false, 0.2f, 0.f, 0.2f, false}, {true, 0.f, 0.f, 1.f, true},
        {false, 0.2f, 1.f, 1.f, true},   {false, 0.f, 0.5f, 0.4f, true},   {false, 0.f, 0.5f, 0.6f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Powerup::Exists(c.always, c.chance, c.drop, c.draw), c.exists) << c.chance << " " << c.drop << " " << c.draw;

    // A drop stat of 1 keeps every pickup; a chance of 0 keeps none but the blades.
    for (float drop : {1.f, 0.f}) {
        Attributes::PickupDrop = drop;
        std::vector<Powerup*> pickups;
        for (int i = 0; i < 8; ++i) {
            pickups.push_back(MakePickup<Powerup_BombExplosive>(Vector3(10.f + 2.f * i, 0, 0), false));
            // Set after activation but before the next step, which works because the existence
            // roll is made no earlier than that step.
            pickups.back()->m_chanceOfExist = 0.f;
        }
        auto* blades = MakePickup<Powerup_OrbitingObjects>(Vector3(-10, 0, 0), false);
        blades->m_chanceOfExist = 0.f;
        Player::Step(kStep);
        for (Powerup* p : pickups) EXPECT_EQ(p->gameObject()->activeSelf(), drop >= 1.f) << drop;
        EXPECT_TRUE(blades->gameObject()->activeSelf());
        // Both sets are removed before the second round so that the pickups of the first do not
        // linger in the world.
        for (Powerup* p : pickups) engine::World::Destroy(p->gameObject());
        engine::World::Destroy(blades->gameObject());
        Player::Step(kStep);
    }
}

TEST_F(PowerupTest, TheHeroCarriesOneAtATimeAndASecondPickupWaitsForANewContact) {
    // The second pickup lies 5 units away, outside the reach of the first contact, so the order of
    // pick-up is fixed by the walks below.
    auto* first = MakePickup<Powerup_BombExplosive>(Vector3(0, 0, 0));
    auto* second = MakePickup<Powerup_BombFreeze>(Vector3(0, 0, 5));
    Player::Step(kStep);
    WalkTo(Vector3(0, 0, 0));
    ASSERT_EQ(manager->CurrentPowerup.get(), first);
    EXPECT_TRUE(first->Used);
    EXPECT_FALSE(first->m_content->activeSelf());
    EXPECT_EQ(first->transform()->parent(), hero->transform());
    // The carried pickup now moves with the hero and must not set off further contacts, so its
    // colliders are gone; passing true makes the search include inactive children as well.
    EXPECT_TRUE(first->GetComponentsInChildren<engine::Collider>(true).empty());
    ASSERT_TRUE(manager->m_carryObject);
    EXPECT_EQ(manager->m_carryObject->transform()->parent(), hero->Carrynode());

    // Carrying: the second one stays where it lies.
    WalkTo(Vector3(0, 0, 5));
    EXPECT_EQ(manager->CurrentPowerup.get(), first);
    EXPECT_FALSE(second->Used);
    EXPECT_TRUE(second->m_content->activeSelf());
    EXPECT_EQ(second->transform()->parent(), nullptr);

    // Fired by a tap; the marker goes; a new contact takes the second.
    engine::Ref<GameObject> carried = manager->m_carryObject;
    // A Ref turns empty when its object is destroyed, which is what the check on carried relies
    // on. A raw pointer would only dangle.
    Tap();
    EXPECT_FALSE(manager->CurrentPowerup);
    EXPECT_FALSE(carried);
    // The hero is already inside the second pickup's trigger, and freeing the slot does not by
    // itself pick it up. Stepping out to z = -5 and back produces the new contact.
    WalkTo(Vector3(0, 0, -5));
    WalkTo(Vector3(0, 0, 5));
    EXPECT_EQ(manager->CurrentPowerup.get(), second);
    EXPECT_TRUE(second->Used);
}

TEST_F(PowerupTest, OnlyTheHerosTaggedColliderPicksUp) {
    auto* p = MakePickup<Powerup_BombExplosive>(Vector3(0, 0, 0));
    GameObject* stranger = GameObject::Create("Stranger");
    // The tag alone is not enough: the collider must also belong to the hero, who is still waiting
    // at z = -20 here.
    stranger->set_tag(Tags::Player);  // tagged but not the hero
    stranger->transform()->set_position(Vector3(0, 0, 0));
    stranger->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
    stranger->AddComponent<engine::SphereCollider>()->set_radius(0.3f);
    for (int i = 0; i < 5; ++i) Player::Step(kStep);
    EXPECT_FALSE(p->Used);
    EXPECT_FALSE(manager->CurrentPowerup);
}

TEST_F(PowerupTest, ATapWhileThePopupStackIsBusyKeepsThePowerupCarried) {
    engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/UI_Ingame"));
    ASSERT_TRUE(UI_Ingame::Instance() && UI_Ingame::Instance()->PopupManager());
    PopupManager* popups = UI_Ingame::Instance()->PopupManager();
    auto* bomb = MakePickup<Powerup_BombExplosive>(Vector3(0, 0, 0));
    Player::Step(kStep);
    WalkTo(Vector3(0, 0, 0));
    ASSERT_EQ(manager->CurrentPowerup.get(), bomb);
    // While a popup is animating, a tap must not reach the carried power-up. The same tap is
    // repeated after the flag is cleared, to show that the block was temporary and the power-up
    // was not lost.
    popups->SetPopupActing(true);  // a popup animating
    Tap();
    EXPECT_EQ(manager->CurrentPowerup.get(), bomb);
    popups->SetPopupActing(false);
    Tap();
    EXPECT_FALSE(manager->CurrentPowerup);
}

TEST_F(PowerupTest, TheExplosiveBombHitsEnemiesAndBossesAndBreaksBlocksInItsRadius) {
    Attributes::Damage = 100.f;
    Attributes::PowerupBoost = 20.f;
    auto* bomb = MakePickup<Powerup_BombExplosive>(Vector3(0, 0, 0));
    bomb->m_explosionRadius = 4.f;
    Player::Step(kStep);
    WalkTo(Vector3(0, 0, 0));
    ASSERT_EQ(manager->CurrentPowerup.get(), bomb);

    // Targets are placed after the pick-up around a radius of 4: near at 2, boss at 3 and crate at
    // 2 are inside, far at 9 is outside. The boss is a plain Destroyable without enemy behaviour,
    // so it covers the path for targets that are not an Enemy.
    Enemy* near = MakeRealEnemy(Vector3(2, 0, 0));
    Enemy* far = MakeRealEnemy(Vector3(9, 0, 0));
    Destroyable* boss = MakeEnemy(Vector3(0, 0, 3));
    GameObject* blockObject = GameObject::Create("Crate");
    blockObject->transform()->set_position(Vector3(-2, 0, 0));
    blockObject->AddComponent<engine::BoxCollider>();
    auto* block = blockObject->AddComponent<DestroyableBlock>();
    Player::Step(kStep);

    Tap();
    // Damage stat x bomb factor x boost: 100 x 1.5 x 1.2 = 180, so the targets in range end at
    // 820. A boost of 20 means plus 20 percent.
    const float expected = 100.f * 1.5f * 1.2f;
    EXPECT_FLOAT_EQ(near->Health, 1000.f - expected);
    EXPECT_FLOAT_EQ(far->Health, 1000.f);
    EXPECT_FLOAT_EQ(boss->Health, 1000.f - expected);
    EXPECT_TRUE(block->m_destroyed);
    // The hero stands at the centre of its own blast and must take nothing.
    EXPECT_FLOAT_EQ(hero->Health, 1000.f);
    // Pushed away from the blast.
    Player::Step(kStep);
    EXPECT_GT(near->transform()->position().x, 2.f);
    // The bomb object stays for about 5 s after firing, so it is still there at 4.8 s and gone at
    // 5.1 s. Its actions can finish in that time.
    const engine::Ref<GameObject> bombRef(bomb->gameObject());
    RunSeconds(4.8f);
    EXPECT_TRUE(bombRef);
    RunSeconds(0.3f);
    EXPECT_FALSE(bombRef);
}

TEST_F(PowerupTest, TheFreezeBombSlowsOnlyEnemiesForItsBoostedTime) {
    Attributes::PowerupBoost = 50.f;
    auto* bomb = MakePickup<Powerup_BombFreeze>(Vector3(0, 0, 0));
    bomb->m_radius = 4.f;
    Player::Step(kStep);
    WalkTo(Vector3(0, 0, 0));
    Enemy* near = MakeRealEnemy(Vector3(2, 0, 0));
    Enemy* far = MakeRealEnemy(Vector3(9, 0, 0));
    Destroyable* boss = MakeEnemy(Vector3(0, 0, 3));
    GameObject* blockObject = GameObject::Create("Crate");
    blockObject->transform()->set_position(Vector3(-2, 0, 0));
    blockObject->AddComponent<engine::BoxCollider>();
    auto* block = blockObject->AddComponent<DestroyableBlock>();
    Player::Step(kStep);

    Tap();
    // Half of 4. The check reads the behaviour's effective speed, so it shows the slow itself and
    // not how far the wolf has moved.
    EXPECT_FLOAT_EQ(near->Behaviour()->GetMoveSpeed(), 2.f);
    EXPECT_FLOAT_EQ(far->Behaviour()->GetMoveSpeed(), 4.f);
    // The freeze bomb does no damage: the wolf and the boss keep full health and the crate, though
    // in range, stays whole.
    EXPECT_FLOAT_EQ(near->Health, 1000.f);
    EXPECT_FLOAT_EQ(boss->Health, 1000.f);
    EXPECT_FALSE(block->m_destroyed);
    // 3 x 1.5 = 4.5 s, so the two checks at 4.4 s and 4.6 s bracket the end. Without the boost,
    // the slow would already be over at the first one.
    RunSeconds(4.4f);  // 3 s x 1.5
    EXPECT_FLOAT_EQ(near->Behaviour()->GetMoveSpeed(), 2.f);
    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(near->Behaviour()->GetMoveSpeed(), 4.f);
}

TEST_F(PowerupTest, WithAFiftyPercentBoostTheMissileDealsThreeTimesTheDamageStat) {
    Attributes::Damage = 100.f;
    Attributes::PowerupBoost = 50.f;
    auto* missile = MakePickup<Powerup_Missile>(Vector3(0, 0, 0));
    // The missile fires the fixture's shot template, so the damage arrives through the ordinary
    // projectile hit.
    missile->m_projectile = m_template;
    Player::Step(kStep);
    WalkTo(Vector3(0, 0, 0));
    ASSERT_EQ(manager->CurrentPowerup.get(), missile);
    Destroyable* target = MakeEnemy(Vector3(0, 0, 8));
    std::vector<float> hits;
    // Recording the hits shows that the missile lands exactly once; the health total alone could
    // not tell one hit of 300 from several smaller ones.
    target->DamageReceived.Subscribe([&](const AttackData& d) { hits.push_back(d.Damage); });
    const engine::Ref<GameObject> missileRef(missile->gameObject());
    Tap();
    RunSeconds(1.f);
    ASSERT_EQ(hits.size(), 1u);
    // The missile's own factor is 2 and the boost multiplies it by 1.5: 100 x 2 x 1.5 = 300.
    EXPECT_FLOAT_EQ(hits[0], 300.f);
    EXPECT_FALSE(missileRef);
}

TEST_F(PowerupTest, TheBladesCircleTheHeroHittingEnemiesUntilTheirTimeRunsOut) {
    Attributes::Damage = 100.f;
    GameObject* g = nullptr;
    Powerup_OrbitingObjects* ring = nullptr;
    {
        // Built by hand because the ring needs a blade hierarchy that MakePickup does not make.
        // The sword parent must be set before activation, since the blades' triggers are collected
        // from it.
        engine::BuildScope scope;
        g = GameObject::Create("Ring");
        g->transform()->set_position(Vector3(0, 0, 0));
        auto* c = g->AddComponent<engine::SphereCollider>();
        c->set_radius(0.5f);
        c->set_isTrigger(true);
        GameObject* swords = GameObject::Create("Swords");
        swords->transform()->SetParent(g->transform(), false);
        GameObject* blade = GameObject::Create("Blade");
        blade->transform()->SetParent(swords->transform(), false);
        blade->transform()->set_localPosition(Vector3(2, 0, 0));
        auto* bc = blade->AddComponent<engine::SphereCollider>();
        bc->set_radius(0.4f);
        bc->set_isTrigger(true);
        blade->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
        // Repeatable lets a blade hit the same enemy again on a later pass.
        blade->AddComponent<TriggerOnEnemyContact>()->m_triggerType = TriggerOnEnemyContact::TRIGGER_TYPE::Repeatable;
        ring = g->AddComponent<Powerup_OrbitingObjects>();
        ring->m_swordsParent = swords->transform();
        ring->m_playerCarryObject = marker;
        // A zero chance without the always flag would remove another kind of pickup; the blades
        // are exempt and still lie there to be taken.
        ring->m_chanceOfExist = 0.f;
    }
    engine::World::Activate(g);
    const engine::Ref<GameObject> ringRef(g);
    Player::Step(kStep);
    ASSERT_EQ(ring->m_triggers.size(), 1u);
    engine::Ref<engine::Transform> swords = ring->m_swordsParent;
    EXPECT_FALSE(swords->gameObject()->activeSelf());
    WalkTo(Vector3(0, 0, 0));
    ASSERT_EQ(manager->CurrentPowerup.get(), ring);
    // The hidden blades keep their colliders.
    EXPECT_EQ(swords->GetComponentsInChildren<engine::Collider>(true).size(), 1u);

    // The blade starts at (2, 0, 0) and the wolf stands at (0, 0, 2), a quarter turn away on the
    // same circle of radius 2.
    Enemy* wolf = MakeRealEnemy(Vector3(0, 0, 2));
    Tap();
    EXPECT_TRUE(swords->gameObject()->activeSelf());
    // Once fired, the swords leave the hierarchy and follow the hero by position, as the later
    // position check confirms, so the hero's own turning does not add to their spin.
    EXPECT_EQ(swords->parent(), nullptr);
    RunSeconds(1.f);  // a quarter turn and more: the blade sweeps past the wolf
    EXPECT_LT(wolf->Health, 1000.f);
    // A blade hit deals half the damage stat, 50 here. The number of passes depends on timing, so
    // the test asks for a whole multiple: two hits cost 100, and 100 mod 50 is 0.
    EXPECT_FLOAT_EQ(std::fmod(1000.f - wolf->Health, 50.f), 0.f);
    EXPECT_EQ(swords->position(), hero->transform()->position());
    // By about 3.1 s after the tap the blades' time is over, and both the detached swords and the
    // pickup itself must be destroyed; since the swords no longer have a parent, they do not
    // vanish along with it.
    RunSeconds(2.1f);
    EXPECT_FALSE(swords);
    EXPECT_FALSE(ringRef);
}

}  // namespace
