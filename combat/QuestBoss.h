#pragma once
// The boss of a boss arena: a character driven by a looping phase sequence.
#include <vector>

#include "combat/Character.h"
#include "engine/Animation.h"
#include "engine/InstanceRegistry.h"
#include "engine/PersistentEvent.h"
#include "engine/Routine.h"

class BossAttack;
class QuestArena;
class QuestBossBehaviourSequence;
class RewardRandom;

class QuestBoss : public Character {
    ENGINE_TYPE(QuestBoss, Character)
public:
    QuestBoss() { engine::InstanceRegistry<QuestBoss>::Add(this); }
    ~QuestBoss() override { engine::InstanceRegistry<QuestBoss>::Remove(this); }
    engine::Ref<QuestBossBehaviourSequence> BehaviourSequence;
    engine::Ref<RewardRandom> m_rewardOnDeathTemplate;
    engine::Ref<RewardRandom> m_rewardOnDeath;

    // Once: health from the sheet, the sequence bound, the death reward made; untargetable until it appears.
    void Initialize(::Team team, float initDelay) override;
    void Activate();
    void OnDeath() override;

    static void Reflect(engine::TypeBuilder<QuestBoss>& t);

private:
    QuestArena* FindArena();
};

// One phase: a timed list of animation steps whose events start the boss's actions.
class QuestBossBehaviourSequence_State : public engine::MonoBehaviour {
    ENGINE_TYPE(QuestBossBehaviourSequence_State, engine::MonoBehaviour)
public:
    struct AnimationSequence {
        ENGINE_RECORD(AnimationSequence)
    public:
        float Duration = 0.f;
        engine::Ref<engine::AnimationClip> Clip;
        engine::PersistentEvent Event;
        static void Reflect(engine::TypeBuilder<AnimationSequence>& t);
    };

    static constexpr float kCrossFade = 0.15f;

    engine::Ref<engine::Animation> m_animator;
    std::vector<AnimationSequence> m_animationSequence;
    float m_eventFireTime = 0.f;
    engine::PersistentEvent m_event;
    engine::PersistentEvent m_onSequenceEnd;

    engine::Routine Sequence();

    static void Reflect(engine::TypeBuilder<QuestBossBehaviourSequence_State>& t);
};

// The boss's phase cycle: awakening, then the phases in a loop until death.
class QuestBossBehaviourSequence : public engine::MonoBehaviour {
    ENGINE_TYPE(QuestBossBehaviourSequence, engine::MonoBehaviour)
public:
    bool m_hideBossAtStart = true;
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAwake;
    engine::Ref<engine::AnimationClip> m_clipDie;
    std::vector<engine::Ref<QuestBossBehaviourSequence_State>> m_sequence;
    int m_sequenceIndex = 0;
    engine::PersistentEvent m_eventOnAwake;
    engine::PersistentEvent m_eventOnDeath;
    engine::RoutineHandle m_behaviourSequence;
    engine::RoutineHandle m_activeStateSequence;
    engine::Ref<QuestBoss> m_boss;
    std::vector<engine::Ref<BossAttack>> m_bossAttacks;
    bool m_active = false;

    void Awake() override;
    void Initialize(QuestBoss* boss);
    void Activate();
    void OnDeath();

    static void Reflect(engine::TypeBuilder<QuestBossBehaviourSequence>& t);

private:
    engine::Routine Cycle();
};

// Fires an authored event: at once without a delay, else through the event manager.
void FireBossEvent(engine::PersistentEvent& event, float delay);
// Plays a clip on a legacy animation component, registering it first when needed.
bool PlayBossClip(engine::Animation* animator, engine::AnimationClip* clip, float crossFade = 0.f);
