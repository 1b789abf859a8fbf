// Characters: the animator's clips and the state machine's transitions.
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "combat/Destroyable.h"

namespace {

using combattest::CombatTest;
using STATE = CharacterStateController::STATE;

// A walk state that counts its starts, ends and updates.
class CountingWalk : public CharacterState_Walk {
public:
    // Both overrides count first and then hand over to the base, so this still behaves as a walk
    // state and the test can check the walk clip as well as the counts.
    int starts = 0, ends = 0;
    void OnStateStart() override { ++starts; CharacterState_Walk::OnStateStart(); }
    void OnStateEnd() override { ++ends; CharacterState_Walk::OnStateEnd(); }
};
// An idle state that counts its calls. OnStateStart goes on to the base, but ends, updates and
// fixed updates are counted and stop here, so the base's own work in those steps does not run.
class CountingIdle : public CharacterState_Idle {
public:
    int starts = 0, ends = 0, updates = 0, fixedUpdates = 0;
    void OnStateStart() override { ++starts; CharacterState_Idle::OnStateStart(); }
    void OnStateEnd() override { ++ends; }
    void OnStateUpdate() override { ++updates; }
    void OnStateFixedUpdate() override { ++fixedUpdates; }
};

class CharacterTest : public CombatTest {
protected:
    Character* Make() {
        Character* c = MakeCharacter<Character, CountingIdle, CountingWalk, CharacterState_Attack, CharacterState_Die>();
        // Team and ID are set before Initialize because an enemy's MaxHealth is looked up under
        // its ID at that point; setting them later would be too late for the lookup.
        c->Team = Team::Enemy;
        c->ID = "Enemy_Slime";
        c->Initialize(Team::Enemy, 0.f);
        c->m_states->Initialize();
        return c;
    }
    // The lookups go by the counting types, so they return null unless the character was built
    // with these states, as Make does.
    CountingIdle* Idle(Character* c) { return c->GetComponent<CountingIdle>(); }
    CountingWalk* Walk(Character* c) { return c->GetComponent<CountingWalk>(); }
    engine::Animation* Anim(Character* c) { return c->Animator->m_animator.get(); }
};

// A repeated request returns without touching the state, so the counts stay at one start and no
// end. With force set, the same state is ended and started again, giving two starts and one end.
TEST_F(CharacterTest, RequestingTheCurrentStateDoesNothingUnlessForced) {
    Character* c = Make();
    auto* states = c->m_states.get();
    states->SetState(STATE::Move);
    states->SetState(STATE::Move);
    EXPECT_EQ(Walk(c)->starts, 1);
    EXPECT_EQ(Walk(c)->ends, 0);
    EXPECT_TRUE(Anim(c)->IsPlaying(c->Animator->m_clipWalk.Clip->name()));
    states->SetState(STATE::Move, true);
    EXPECT_EQ(Walk(c)->starts, 2);
    EXPECT_EQ(Walk(c)->ends, 1);
    EXPECT_EQ(states->GetStateEnum(states->CurrentState.get()), STATE::Move);
}

// Make attaches Idle, Walk, Attack and Die states, so nothing can serve Appear and the controller
// falls back to Idle.
TEST_F(CharacterTest, AppearWithoutAnAppearStateStartsIdle) {
    Character* c = Make();
    c->m_states->SetState(STATE::Appear);
    EXPECT_EQ(c->m_states->CurrentState.get(), Idle(c));
    EXPECT_EQ(Idle(c)->starts, 1);
}

// None runs the end of the current state without replacing it, so CurrentState still points at
// Idle and keeps getting updates.
TEST_F(CharacterTest, NoneEndsTheStateButKeepsItCurrentAndUpdated) {
    Character* c = Make();
    auto* states = c->m_states.get();
    states->SetState(STATE::Idle);
    states->SetState(STATE::None);
    EXPECT_EQ(Idle(c)->ends, 1);
    EXPECT_EQ(states->CurrentState.get(), Idle(c));
    const int updates = Idle(c)->updates;
    RunSeconds(0.1f);
    EXPECT_GT(Idle(c)->updates, updates);
    EXPECT_GT(Idle(c)->fixedUpdates, 0);

    // Idle is still current after None, so a plain request counts as a repeat and starts nothing.
    // The forced one ends Idle a second time before restarting it, so a state can see two ends for
    // its first start.
    states->SetState(STATE::Idle);
    EXPECT_EQ(Idle(c)->starts, 1);
    states->SetState(STATE::Idle, true);
    EXPECT_EQ(Idle(c)->ends, 2);
    EXPECT_EQ(Idle(c)->starts, 2);
}

TEST_F(CharacterTest, UnknownStateValuesLogAndFallBack) {
    Character* c = Make();
    EXPECT_EQ(c->m_states->GetState(static_cast<STATE>(42)), nullptr);
    EXPECT_EQ(c->m_states->GetStateEnum(nullptr), STATE::Idle);
    // Both lookups above log one error. ASSERT stops the test here if they did not, so that
    // errors[0] is not read from an empty list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Couldn't find state for state 42");
}

TEST_F(CharacterTest, PlayingTheCurrentClipDoesNotRestartItUntilItHasEnded) {
    Character* c = Make();
    CharacterAnimator* animator = c->Animator.get();
    animator->PlayAnimation(&animator->m_clipDie, 0.f, false);
    RunSeconds(0.2f);
    engine::AnimationState* die = (*Anim(c))[animator->m_clipDie.Clip->name()];
    // The replay must leave this time untouched while the clip is running; a restart would put it
    // back near 0.
    const float t = die->time();
    EXPECT_GT(t, 0.1f);
    animator->PlayAnimation(&animator->m_clipDie, 0.f, false);
    EXPECT_FLOAT_EQ(die->time(), t);
    RunSeconds(0.6f);  // the clip (0.5 s, once) has ended
    EXPECT_FALSE(Anim(c)->isPlaying());
    animator->PlayAnimation(&animator->m_clipDie, 0.f, false);
    EXPECT_TRUE(Anim(c)->IsPlaying(animator->m_clipDie.Clip->name()));
    EXPECT_LT(die->time(), 0.05f);
}

// A clip's speed is its BaseSpeed times the multiplier, here 2 * 0.5 = 1. The multiplier is set
// after Walk, so it has to reach a clip that has already been started.
TEST_F(CharacterTest, SpeedMultiplierScalesEveryClipByItsBaseSpeed) {
    Character* c = Make();
    CharacterAnimator* animator = c->Animator.get();
    animator->m_clipWalk.BaseSpeed = 2.f;
    animator->Walk();
    animator->SetAnimSpeedMultiplier(0.5f);
    EXPECT_FLOAT_EQ((*Anim(c))[animator->m_clipWalk.Clip->name()]->speed(), 1.f);
}

TEST_F(CharacterTest, HitOutsideTheAttackStatePlaysTakeDamageThenResumesTheClip) {
    Character* c = Make();
    CharacterAnimator* animator = c->Animator.get();
    const std::string idle = animator->m_clipIdle.Clip->name();
    const std::string hurt = animator->m_clipTakeDamage.Clip->name();
    c->m_states->SetState(STATE::Idle);
    AttackData hit;
    // The character is on the Enemy side, so the hit comes from Ally; a hit from its own side
    // would be dropped.
    hit.Team = Team::Ally;
    hit.Damage = 5.f;
    c->ReceiveDamage(hit, false);
    EXPECT_TRUE(Anim(c)->IsPlaying(hurt));
    // The TakeDamage clip lasts 0.3 s and plays once, so 0.6 s is enough for it to end and for
    // idle to come back.
    RunSeconds(0.6f);
    EXPECT_FALSE(Anim(c)->IsPlaying(hurt));
    EXPECT_TRUE(Anim(c)->IsPlaying(idle));
    EXPECT_EQ(animator->CurrentClip.Clip.get(), animator->m_clipIdle.Clip.get());

    // In the Attack state the hit leaves the attack undisturbed by the hurt clip but still costs
    // health: two hits of 5 make the 10 checked below.
    c->m_states->SetState(STATE::Attack);
    c->ReceiveDamage(hit, false);
    EXPECT_FALSE(Anim(c)->IsPlaying(hurt));
    EXPECT_FLOAT_EQ(c->Health, c->MaxHealth - 10.f);
}

// Places a target a quarter turn away from the character and caps the turn rate at 90 degrees per
// second, so a full turn to the target takes about 1 s. The tests set the aim time before they
// enter the Attack state.
class AttackStateTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        c = Make();
        auto* g = engine::GameObject::Create("Target");
        g->transform()->set_position({10, 0, 0});  // to the right of a character facing +z
        target = g->AddComponent<Destroyable>();
        target->MaxHealth = 1.f;
        target->Initialize(Team::Ally, 0.f);
        attack = c->GetComponent<CharacterState_Attack>();
        attack->SetTarget(target);
        attack->m_maxRotationDegreesPerSecond = 90.f;
    }
    float Heading() const { return c->transform()->eulerAngles().y; }
    Character* c = nullptr;
    Destroyable* target = nullptr;
    CharacterState_Attack* attack = nullptr;
};

// The multiplier stops the attack's turning and its aim timer as well as the animation. The aim
// time of 5 s is far longer than the run, so the aim cannot simply have finished.
TEST_F(AttackStateTest, WithSpeedMultiplierZeroTheCharacterNeitherTurnsNorAims) {
    c->Animator->SetAnimSpeedMultiplier(0.f);
    attack->m_aimTime = 5.f;
    c->m_states->SetState(STATE::Attack);
    RunSeconds(0.5f);
    EXPECT_NEAR(Heading(), 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(attack->m_aimTimer, 0.f);
}

TEST_F(AttackStateTest, TurnsAtTheCappedRateUntilTheAimTimeAndThenHoldsTheHeading) {
    attack->m_aimTime = 0.5f;
    c->m_states->SetState(STATE::Attack);
    // At 90 degrees per second, 0.25 s gives about 22.5 degrees, the middle of the range below.
    RunSeconds(0.25f);
    const float early = Heading();
    EXPECT_GT(early, 15.f);
    EXPECT_LT(early, 30.f);  // at most 90 degrees per second
    // The turn stops after 0.5 s, at about 45 degrees. Had it gone on, this extra time would have
    // brought the heading to 90. The aim direction is the held heading, not the direction to the
    // target.
    RunSeconds(1.5f);
    const float held = Heading();
    EXPECT_LT(held, 60.f);  // frozen after 0.5 s
    EXPECT_NEAR(glm::dot(attack->m_aimDirection, c->transform()->forward()), 1.f, 1e-4f);
}

// An aim time of 0 means no freeze, not an immediate one. The 90 degree turn needs 1 s, and 2 s
// leaves room to finish it.
TEST_F(AttackStateTest, AimTimeZeroKeepsTurningUntilFacingTheTarget) {
    attack->m_aimTime = 0.f;
    c->m_states->SetState(STATE::Attack);
    RunSeconds(2.f);
    EXPECT_NEAR(Heading(), 90.f, 0.5f);
}

TEST_F(CharacterTest, DieStateDestroysTheCharacterAfterItsClipAndDelay) {
    Character* c = Make();
    c->GetComponent<CharacterState_Die>()->m_delayDestroy = 0.3f;
    // The Ref turns false once the character is destroyed, whereas the raw pointer c must not be
    // used after that.
    engine::Ref<Character> ref = c;
    c->m_states->SetState(STATE::Die);
    EXPECT_TRUE(Anim(c)->IsPlaying(c->Animator->m_clipDie.Clip->name()));
    // The delay starts after the clip, so destruction is due at 0.5 + 0.3 = 0.8 s. The character
    // is still there at 0.6 s and gone at 1.0 s.
    RunSeconds(0.6f);  // clip 0.5 s, then the delay runs
    EXPECT_TRUE(ref);
    RunSeconds(0.4f);
    EXPECT_FALSE(ref);
}

}  // namespace
