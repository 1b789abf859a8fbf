#pragma once
// A friendly character of a room (healer, salesman, wizard): exists with a
// chance, looks scared while an enemy is the hero's target, and when the hero
// comes within its radius with no target it halts the hero, fires its scene
// event (wired to the offer screen), waits for the popups to close and leaves.
#include "engine/Animation.h"
#include "engine/Object.h"
#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Ally : public engine::MonoBehaviour {
    ENGINE_TYPE(Ally, engine::MonoBehaviour)
public:
    static constexpr float kCrossFade = 0.3f;

    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipIdle;
    engine::Ref<engine::AnimationClip> m_clipIdleScared;
    engine::Ref<engine::AnimationClip> m_clipActivate;
    engine::Ref<engine::AnimationClip> m_clipDisappear;
    float m_activationRadius = 3.f;
    engine::PersistentEvent m_activationEvent;
    bool m_activated = false;
    float m_chanceOfExisting = 1.f;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    // Starts the sequence without any check (for scene-wired events).
    void Activate();
    bool Leaving() const { return m_sequence.IsRunning(); }

    static void Reflect(engine::TypeBuilder<Ally>& t);

private:
    engine::Routine AllySequence();
    // Plays or fades to a clip by its name, registering it on the animator first.
    bool PlayClip(engine::AnimationClip* clip, bool crossFade);
    bool ClipPlaying(engine::AnimationClip* clip);
    engine::RoutineHandle m_sequence;
};
