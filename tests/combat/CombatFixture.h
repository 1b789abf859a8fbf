/*
 * Gives combat tests a clean set of attributes and ready-made actors. A test derives from the
 * fixture, builds a character with the component types it names, then advances game time and looks
 * at the result. The characters use animation clips that the fixture owns, so the clips must not
 * be used once the fixture is gone.
 */
#pragma once
// Builders for combat tests: actors made in code with clips owned by the fixture.
#include <memory>
#include <string>
#include <vector>

#include "combat/Character.h"
#include "combat/CharacterAnimator.h"
#include "combat/CharacterState.h"
#include "combat/CharacterStateController.h"
#include "economy/Attributes.h"
#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/Layers.h"
#include "support/EngineTest.h"

namespace combattest {

class CombatTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // Tests write to Attributes directly, so it is reset on both sides of a test to keep one
        // test's values out of the next. The engine comes up before the reset and goes down after
        // it.
        EngineTest::SetUp();
        Attributes::ResetState();
    }
    void TearDown() override {
        Attributes::ResetState();
        EngineTest::TearDown();
    }

    engine::AnimationClip* MakeClip(const std::string& name, float length, engine::WrapMode wrap) {
        auto clip = std::make_unique<engine::AnimationClip>();
        clip->set_name(name);
        clip->set_length(length);
        clip->set_wrapMode(wrap);
        m_clips.push_back(std::move(clip));
        // The clip lives on the heap, so this pointer stays valid when m_clips grows and moves its
        // entries.
        return m_clips.back().get();
    }

    // The hero's body as the enemies sense it: tagged "Player", a standing capsule on the player layer.
    static engine::GameObject* MakeHeroBody(const engine::Vector3& at) {
        engine::GameObject* g = engine::GameObject::Create("Player");
        g->set_tag("Player");
        g->set_layer(Layers::PlayerIndex);
        g->transform()->set_position(at);
        auto* c = g->AddComponent<engine::CapsuleCollider>();
        // With its centre at height 1 and a height of 2, the capsule reaches from 0 to 2 above
        // `at`, so `at` is where the feet stand.
        c->set_center({0, 1, 0});
        c->set_radius(0.4f);
        c->set_height(2.f);
        return g;
    }

    // Runs frames until `seconds` of game time have passed.
    void RunSeconds(float seconds) {
        // Time moves in whole frames, so the run can end slightly past the requested time. Checks
        // on timing need a margin for that.
        const float end = engine::Time::time() + seconds;
        engine::Player::RunUntil([&] { return engine::Time::time() >= end; }, 100000);
    }

    // A character with a model, four clips and the states listed; the root carries T.
    template <class T, class... States>
    T* MakeCharacter(const std::string& name = "Character") {
        T* actor = nullptr;
        engine::GameObject* root = nullptr;
        {
            engine::BuildScope scope;
            root = engine::GameObject::Create(name);
            engine::GameObject* model = engine::GameObject::Create("Model");
            model->transform()->SetParent(root->transform(), false);
            auto* anim = model->AddComponent<engine::Animation>();
            // With automatic play off, a clip seen playing was started by the code under test.
            anim->set_playAutomatically(false);
            auto* animator = root->AddComponent<CharacterAnimator>();
            animator->m_animator = anim;
            auto clip = [&](AnimationClipData& slot, const std::string& n, float len, engine::WrapMode w) {
                slot.Clip = MakeClip(name + "_" + n, len, w);
                anim->AddClip(slot.Clip.get());
            };
            // Tests time their runs against these lengths and wrap modes, notably Die at 0.5 s and
            // TakeDamage at 0.3 s, so changing them shifts what those tests see.
            clip(animator->m_clipIdle, "Idle", 1.f, engine::WrapMode::Loop);
            clip(animator->m_clipWalk, "Move", 0.8f, engine::WrapMode::Loop);
            clip(animator->m_clipAttack, "Attack", 0.9f, engine::WrapMode::Loop);
            clip(animator->m_clipDie, "Die", 0.5f, engine::WrapMode::Once);
            clip(animator->m_clipTakeDamage, "TakeDamage", 0.3f, engine::WrapMode::Once);
            clip(animator->m_clipAwake, "Awake", 0.7f, engine::WrapMode::Once);
            root->AddComponent<CharacterStateController>();
            actor = root->AddComponent<T>();
            (root->AddComponent<States>(), ...);
        }
        // Activation comes after the scope has closed, when the clips, controller, actor and
        // states are all attached and can find one another.
        engine::World::Activate(root);
        return actor;
    }

    std::vector<std::unique_ptr<engine::AnimationClip>> m_clips;
};

}  // namespace combattest
