#pragma once
// Optional areas of a room: each exists with a chance decided once at room
// set-up and triggers once when the hero walks in.
#include "engine/Object.h"
#include "engine/Reflection.h"

class RewardRandom;
class VFX;

class SpecialArea : public engine::MonoBehaviour {
    ENGINE_TYPE(SpecialArea, engine::MonoBehaviour)
public:
    bool m_triggered = false;
    // Authored, not read.
    engine::Ref<engine::GameObject> m_content;
    float m_spawnChance = 1.f;

    // Switches the area off when a uniform draw in [0, 1] is at least the chance; run by the room set-up.
    virtual void Initialize();
    void OnTriggerEnter(engine::Collider* other) override;
    virtual void OnTriggered();

    static void Reflect(engine::TypeBuilder<SpecialArea>& t);
};

// A villager to rescue: counted, announced and paid once.
class RescueArea : public SpecialArea {
    ENGINE_TYPE(RescueArea, SpecialArea)
public:
    engine::Ref<VFX> m_activationVFX;
    engine::Ref<RewardRandom> m_rewardRescueTemplate;
    engine::Ref<RewardRandom> m_rewardRescue;

    void Start() override;
    void OnTriggered() override;

    static void Reflect(engine::TypeBuilder<RescueArea>& t);
};
