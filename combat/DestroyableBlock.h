#pragma once
// Breakable blocks: broken by a touch, they pay their reward and vanish.
#include "engine/Reflection.h"

class RewardRandom;
class SFX;
class VFX;

class DestroyableBlock : public engine::MonoBehaviour {
    ENGINE_TYPE(DestroyableBlock, engine::MonoBehaviour)
public:
    static constexpr float kDestroyDelay = 10.f;

    engine::Ref<VFX> m_vfx;
    engine::Ref<SFX> m_sfx;
    engine::Ref<engine::GameObject> m_destroyObject;
    engine::Ref<RewardRandom> m_rewardTemplate;
    engine::Ref<RewardRandom> m_reward;
    bool m_destroyed = false;

    void Start() override;
    // Once: removes the block, plays its effects and queues its reward.
    void Demolish();

    static void Reflect(engine::TypeBuilder<DestroyableBlock>& t);
};

// A trigger that demolishes every block whose collider enters it.
class DestroyBreakablesOnHit : public engine::MonoBehaviour {
    ENGINE_TYPE(DestroyBreakablesOnHit, engine::MonoBehaviour)
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<DestroyBreakablesOnHit>&) {}
};
