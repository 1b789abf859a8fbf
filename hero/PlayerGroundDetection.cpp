/*
 * Watches the hero's height in three places. The Probe routine remembers the latest ground point
 * below the hero, Update returns the hero there after a fall, and FixedUpdate lifts it onto stairs
 * while it moves.
 */
#include "hero/PlayerGroundDetection.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "foundation/Layers.h"
#include "foundation/Tags.h"

void PlayerGroundDetection::Reflect(engine::TypeBuilder<PlayerGroundDetection>& t) {
    t.field("m_offset", &PlayerGroundDetection::m_offset)
        .field("m_maxStepHeight", &PlayerGroundDetection::m_maxStepHeight)
        .field("m_layer", &PlayerGroundDetection::m_layer);
}
ENGINE_REGISTER(PlayerGroundDetection);

void PlayerGroundDetection::Start() { StartRoutine(Probe()); }

engine::Routine PlayerGroundDetection::Probe() {
    co_await engine::WaitForSeconds(kProbeDelay);
    while (true) {
        engine::RaycastHit hit;
        // With a lift of 2 and a length of 3, the ray from a hero at y = 0 covers 2 down to -1. A
        // miss keeps the last point, so falling does not overwrite it.
        const engine::Vector3 from = transform()->position() + engine::Vector3(0.f, kProbeLift, 0.f);
        if (engine::Physics::Raycast(from, engine::Vector3(0, -1, 0), hit, kProbeLength, Layers::GroundMask,
                                     engine::QueryTriggerInteraction::Ignore))
            m_lastSafePosition = hit.point;
        co_await engine::NextFrame{};
    }
}

void PlayerGroundDetection::Update() {
    if (transform()->position().y < kFallHeight) transform()->set_position(m_lastSafePosition);
}

void PlayerGroundDetection::FixedUpdate() {
    engine::Vector3 pos = transform()->position();
    // Only horizontal movement counts, so a hero standing still costs no raycast.
    if (pos.x == m_prevPos.x && pos.z == m_prevPos.z) return;
    // The ray starts one step height up and is just as long, so it ends at the hero's own height:
    // at y = 1 with step 0.5 it covers 1.5 to 1.
    const engine::Vector3 from = pos + transform()->forward() * m_offset + engine::Vector3(0.f, m_maxStepHeight, 0.f);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(from, engine::Vector3(0, -1, 0), hit, m_maxStepHeight, m_layer,
                                 engine::QueryTriggerInteraction::Ignore) &&
        hit.collider && hit.collider->gameObject() && hit.collider->gameObject()->CompareTag(Tags::Stair)) {
        pos.y = hit.point.y;
        transform()->set_position(pos);
    }
    m_prevPos = engine::Vector3(pos.x, 0.f, pos.z);
}
