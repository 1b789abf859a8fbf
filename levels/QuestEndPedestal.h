/*
 * Declares the gem, which knows how to appear and be collected, and the pedestal, which decides
 * when both happen. The pedestal reads the gem's m_appeared flag directly before it lets a touch
 * end the level.
 */
#pragma once
// The level-end pedestal of the boss arena and the gem shown on it.
#include "foundation/AudioClipData.h"
#include "engine/InstanceRegistry.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class RewardRandom;
class VFX;

class QuestEndDiamond : public engine::MonoBehaviour {
    ENGINE_TYPE(QuestEndDiamond, engine::MonoBehaviour)
public:
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<VFX> m_collectVFX;
    AudioClipData m_collectSFX;
    bool m_appeared = false;

    void Start() override;
    void Appear();
    void OnCollect();
    static void Reflect(engine::TypeBuilder<QuestEndDiamond>& t);
};

class QuestEndPedestal : public engine::MonoBehaviour {
    ENGINE_TYPE(QuestEndPedestal, engine::MonoBehaviour)
public:
    // Constructor and destructor form a pair, so the registry lists a pedestal for exactly its
    // lifetime, even one that is built but never woken.
    QuestEndPedestal() { engine::InstanceRegistry<QuestEndPedestal>::Add(this); }
    ~QuestEndPedestal() override { engine::InstanceRegistry<QuestEndPedestal>::Remove(this); }
    static constexpr float kRewardWait = 0.5f;
    static constexpr float kCameraSpeed = 0.5f;
    static constexpr float kCameraWait = 1.3f;

    engine::Ref<RewardRandom> m_rewardTemplate;
    bool m_activated = false;
    // Null until OnBossDefeated finds a gem, which also keeps the trigger closed.
    engine::Ref<QuestEndDiamond> m_questEndDiamond;

    void OnBossDefeated();
    // The level end without any check.
    void Activate();
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<QuestEndPedestal>& t);

private:
    engine::Routine LevelEnd();
};
