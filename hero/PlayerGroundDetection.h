/*
 * Holds the probe limits, the stair settings and the positions remembered between frames; Start
 * must launch the probe, as nothing else updates m_lastSafePosition.
 */
#pragma once
// Keeps the hero on stairs and brings it back to safe ground after a fall.
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class PlayerGroundDetection : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerGroundDetection, engine::MonoBehaviour)
public:
    static constexpr float kProbeDelay = 0.5f;
    static constexpr float kProbeLift = 2.f;
    static constexpr float kProbeLength = 3.f;
    static constexpr float kFallHeight = -15.f;

    float m_offset = 0.f;
    // Used both as the stair ray's start height above the hero and as its length.
    float m_maxStepHeight = 0.f;
    uint32_t m_layer = 0;
    engine::Vector3 m_prevPos{0.f};
    engine::Vector3 m_lastSafePosition{0.f};

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<PlayerGroundDetection>& t);

private:
    engine::Routine Probe();
};
