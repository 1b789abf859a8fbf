#pragma once
// A looping tween of an object's position (offsets from where it started),
// rotation and scale through authored steps: each step eases (smoothstep) to
// the next one over its tween time, then holds for its delay. A sequence
// without steps stays idle; a tween time of 0 or less reaches the next step at
// once.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class TransformSequence : public engine::MonoBehaviour {
    ENGINE_TYPE(TransformSequence, engine::MonoBehaviour)
public:
    struct TransformData {
        ENGINE_RECORD(TransformData)
    public:
        engine::Vector3 Position{0.f};
        engine::Vector3 Rotation{0.f};
        engine::Vector3 Scale{1.f};
        static void Reflect(engine::TypeBuilder<TransformData>& t);
    };
    struct Step {
        ENGINE_RECORD(Step)
    public:
        std::string Name = "Step Name";
        TransformSequence::TransformData TransformData;
        float TweenTime = 1.f;
        float DelayAfter = 1.f;
        engine::PersistentEvent EventOnStart;
        static void Reflect(engine::TypeBuilder<Step>& t);
    };

    static void Reflect(engine::TypeBuilder<TransformSequence>& t);

    void SetSequence(std::vector<Step> steps, float initialDelay);
    bool Running() const { return m_running; }
    void Start() override;

private:
    engine::Routine Loop();
    void Apply(const TransformData& from, const TransformData& to, float s);

    float m_initialDelay = 0.f;
    std::vector<Step> m_sequence;
    engine::Vector3 m_startPos{0.f};
    bool m_running = false;
};

// Stretches the object horizontally with the screen width in pixels.
class ScaleWithScreenSize : public engine::MonoBehaviour {
    ENGINE_TYPE(ScaleWithScreenSize, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<ScaleWithScreenSize>& t);
    void Start() override;

private:
    float m_scaleFactor = 1.f;
};

// Shows or hides an upsell marker's content.
class TimedReward_UpsellVisual : public engine::MonoBehaviour {
    ENGINE_TYPE(TimedReward_UpsellVisual, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<TimedReward_UpsellVisual>& t);
    void SetActive(bool active);

private:
    std::string m_rewardID;
    engine::Ref<engine::GameObject> m_content;
};
