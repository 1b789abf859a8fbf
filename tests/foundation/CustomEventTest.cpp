// Scene-wired events: the manager's delays, the delayed and character-watched events,
// the hero trigger and the small components authored events call.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "foundation/CustomEvent.h"
#include "foundation/CustomEventManager.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "foundation/Tags.h"

namespace {

using engine::GameObject;
using engine::Player;
using engine::Vector3;
using STATE = CharacterStateController::STATE;

// Frame length in seconds for all timed checks. Delays are tested a little before and a little
// after their end, so they do not depend on one exact frame.
constexpr double kStep = 0.02;

// Adds a live event manager to the combat fixture, since delayed events cannot run without one.
class CustomEventTest : public combattest::CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        manager = GameObject::Create("CustomEventManager")->AddComponent<CustomEventManager>();
        // The scene mode is static, so it is set here and again in TearDown to keep a test that
        // switches it from affecting others.
        GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
    }
    void TearDown() override {
        GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
        CombatTest::TearDown();
    }
    // An event that counts its firings.
    void Count(engine::PersistentEvent& e) { e.AddListener([this] { ++fired; }); }
    // Adding 0.5 rounds to the nearest frame count. A quotient such as 0.46 / 0.02 may land just
    // under 23, and plain truncation would lose a frame.
    void RunFor(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) Player::Step(kStep);
    }
    CustomEventManager* manager = nullptr;
    // Raised by every event passed to Count; tests that loop over cases reset it themselves.
    int fired = 0;
};

TEST_F(CustomEventTest, ADelayedEventFiresAfterItsGameTimeDelayAndKeepsItsFirstDelay) {
    auto* e = GameObject::Create("Event")->AddComponent<CustomEvent>();
    Count(e->m_event);
    // No delay: in the same call.
    e->DoEvent();
    EXPECT_EQ(fired, 1);

    e->m_delay = 1.f;
    // A Delay of zero marks it as not yet filled, so the next DoEvent copies m_delay into it.
    e->Delay = 0.f;
    e->DoEvent();
    EXPECT_FLOAT_EQ(e->Delay, 1.f);
    RunFor(0.5);
    // A pause holds the wait.
    engine::Time::SetTimeScale(0.f);
    RunFor(2.0);
    engine::Time::SetTimeScale(1.f);
    // Unpaused time is now 0.5 + 0.46 = 0.96 s, just short of the 1 s delay. The 2 s of paused
    // frames count for nothing, and the next 0.06 s completes the wait.
    RunFor(0.46);
    EXPECT_EQ(fired, 1);
    RunFor(0.06);
    EXPECT_EQ(fired, 2);

    // Filled once: a later change of the authored delay does not count; a set one does.
    e->m_delay = 5.f;
    e->DoEvent();
    // Delay still holds 1, so the event fires within 1.04 s although m_delay now says 5.
    RunFor(1.04);
    EXPECT_EQ(fired, 3);
    e->SetDelay(0.2f);
    e->DoEvent();
    RunFor(0.24);
    EXPECT_EQ(fired, 4);
}

TEST_F(CustomEventTest, PendingEventsDieWithTheirManagerAndOutliveTheirOwner) {
    auto* owner = GameObject::Create("Owner")->AddComponent<CustomEvent>();
    int ownerFired = 0;
    owner->m_event.AddListener([&] { ++ownerFired; });
    owner->m_delay = 0.5f;
    owner->DoEvent();
    // The owner is destroyed while its event waits. The event must still reach its listeners, so
    // the pending entry cannot depend on the owner being alive.
    engine::World::Destroy(owner->gameObject());
    RunFor(0.6);
    EXPECT_EQ(ownerFired, 1);

    engine::PersistentEvent e;
    Count(e);
    CustomEventManager::DoEvent(e, 0.5f);
    // Removing the manager drops what it was waiting on: twice the delay passes and nothing fires.
    engine::World::Destroy(manager->gameObject());
    RunFor(1.0);
    EXPECT_EQ(fired, 0);
    // Without a manager a delayed event is refused with an error.
    CustomEventManager::DoEvent(e, 0.5f);
    RunFor(1.0);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(errors.empty());
    // An immediate one needs none.
    CustomEventManager::DoEvent(e, 0.f);
    EXPECT_EQ(fired, 1);
}

TEST_F(CustomEventTest, ACharacterEventFiresOnlyIfItsCharacterHeldTheStateInEveryFrame) {
    // otherFrame is the frame spent in Attack. Zero means only during the DoEvent call itself,
    // before any frame has run.
    struct Case { int otherFrame; bool fires; };  // -1: never leaves the state
    for (const Case c : {Case{-1, true}, Case{20, false}, Case{0, false}}) {
        fired = 0;
        Character* ch = MakeCharacter<Character, CharacterState_Idle, CharacterState_Attack>("Knight");
        ch->m_states->Initialize();
        ch->m_states->SetState(STATE::Idle);
        GameObject* child = GameObject::Create("Phase");
        // The event sits on a child of the character. After one frame its Character field must
        // point to that parent.
        child->transform()->SetParent(ch->transform(), false);
        auto* e = child->AddComponent<CustomEvent_Character>();
        e->m_requiredState = STATE::Idle;
        e->m_delay = 1.f;
        Count(e->m_event);
        Player::Step(kStep);
        ASSERT_EQ(e->Character.get(), ch);

        // The state is wrong only while DoEvent runs and is right again before the first frame.
        // The event must still be cancelled, so the moment of the call counts as part of the
        // watch.
        if (c.otherFrame == 0) ch->m_states->SetState(STATE::Attack);
        e->DoEvent();
        if (c.otherFrame == 0) ch->m_states->SetState(STATE::Idle);
        for (int frame = 1; frame <= 60; ++frame) {
            if (frame == c.otherFrame) ch->m_states->SetState(STATE::Attack);
            Player::Step(kStep);
            if (frame == c.otherFrame) ch->m_states->SetState(STATE::Idle);
            // Frame 48 is 0.96 s, before the 1 s delay ends; the loop's end at frame 60 is 1.2 s,
            // safely after it.
            if (frame == 48) {
                EXPECT_EQ(fired, 0) << c.otherFrame;
            }
        }
        EXPECT_EQ(fired, c.fires ? 1 : 0) << c.otherFrame;
        engine::World::Destroy(ch->gameObject());
        Player::Step(kStep);
    }
}

TEST_F(CustomEventTest, AHeroTriggerFiresForPlayerTaggedCollidersOnlyAndOnceUnlessReplayable) {
    for (bool replayable : {false, true}) {
        fired = 0;
        GameObject* g = GameObject::Create("Trigger");
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->set_size(Vector3(2.f));
        box->set_isTrigger(true);
        auto* trigger = g->AddComponent<OnTriggerEvent>();
        trigger->m_multiplayable = replayable;
        Count(trigger->m_event);
        // Bodies start 10 units away, well outside the box, which reaches 1 unit from its centre.
        // Each one therefore has to enter the trigger to be noticed.
        auto body = [](const char* name, const char* tag, int layer) {
            GameObject* b = GameObject::Create(name);
            b->set_tag(tag);
            b->set_layer(layer);
            b->transform()->set_position(Vector3(10, 0, 0));
            b->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
            b->AddComponent<engine::SphereCollider>()->set_radius(0.3f);
            return b;
        };
        GameObject* enemy = body("Enemy", Tags::Enemy, Layers::EnemyIndex);
        // Shares the hero's layer but not the tag. It passes the layer filter, so only the tag
        // check can reject it.
        GameObject* stranger = body("Stranger", Tags::Untagged, Layers::PlayerIndex);
        GameObject* hero = body("Hero", Tags::Player, Layers::PlayerIndex);
        Player::Step(kStep);
        // The trigger moves itself to this layer; the test never sets it.
        EXPECT_EQ(g->layer(), Layers::CollidePlayerOnlyIndex);
        // One full entry and exit. Body and transform are moved together so that neither puts the
        // object back, and five frames on each side give physics time to report the change.
        auto visit = [&](GameObject* b) {
            b->GetComponent<engine::Rigidbody>()->set_position(Vector3(0, 0, 0));
            b->transform()->set_position(Vector3(0, 0, 0));
            RunFor(0.1);
            b->GetComponent<engine::Rigidbody>()->set_position(Vector3(10, 0, 0));
            b->transform()->set_position(Vector3(10, 0, 0));
            RunFor(0.1);
        };
        visit(enemy);
        visit(stranger);
        EXPECT_EQ(fired, 0);
        visit(hero);
        // The second visit is what tells the two modes apart: one firing in total for a single-use
        // trigger, two for a replayable one.
        visit(hero);
        EXPECT_EQ(fired, replayable ? 2 : 1) << replayable;
        // Everything is removed before the next round, so the old trigger cannot add to the count.
        for (GameObject* o : {g, enemy, stranger, hero}) engine::World::Destroy(o);
        Player::Step(kStep);
    }
}

TEST_F(CustomEventTest, AnAuthoredCallSwitchesTheSceneModeAfterItsDelay) {
    GameObject* g = GameObject::Create("Switch");
    g->AddComponent<ChangeGameMode>()->m_mode = GameManager::SCENEMODE::Battle;
    auto* e = g->AddComponent<CustomEvent>();
    engine::PersistentCall call;
    // The call is bound by component and method name, as in authored data. Validate returns an
    // empty text when both names resolve, so a misspelled name fails here and not as a silent
    // missing call.
    call.target = g;
    call.component = "ChangeGameMode";
    call.method = "Change";
    e->m_event.calls.push_back(call);
    EXPECT_TRUE(e->m_event.Validate().empty()) << e->m_event.Validate();
    e->m_delay = 0.5f;
    e->DoEvent();
    RunFor(0.3);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Open);
    // The checks at 0.3 s and 0.6 s lie on either side of the 0.5 s delay.
    RunFor(0.3);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Battle);
}

TEST_F(CustomEventTest, ALogicSpawnerMakesNamedChildrenInTemplateOrder) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->SetActive(false);
    b->SetActive(false);
    GameObject* g = nullptr;
    {
        // The spawner is built inside the scope and activated afterwards, so its template list is
        // already filled when it starts spawning.
        engine::BuildScope scope;
        g = GameObject::Create("Spawner");
        g->AddComponent<LogicSpawner>()->m_logicTemplates = {a, b, nullptr};
    }
    engine::World::Activate(g);
    // Three entries give two children: the null one is skipped without leaving a gap, and the
    // copies carry the plain template names.
    ASSERT_EQ(g->transform()->childCount(), 2);
    EXPECT_EQ(g->transform()->GetChild(0)->gameObject()->name(), "A");
    EXPECT_EQ(g->transform()->GetChild(1)->gameObject()->name(), "B");
}

}  // namespace
