/*
 * Drives world effects from the hero's or the camera's position, once per Update. An update with
 * no position to follow returns early and leaves the object where it was. The two hero effects
 * keep m_fxActive as a latch: Play and Stop run only when it flips, not every frame, and the
 * object follows the hero only while it is set.
 */
#include "levels/WorldEffect.h"

#include "engine/Physics.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"

namespace {
engine::Transform* Hero() {
    PlayerIngame* hero = PlayerIngame::Instance();
    return hero ? hero->transform() : nullptr;
}
}  // namespace

void WorldEffect::Reflect(engine::TypeBuilder<WorldEffect>& t) { t.field("m_destroyOnQuest", &WorldEffect::m_destroyOnQuest); }

void WorldEffect::OnQuestSceneStart() {
    if (m_destroyOnQuest) engine::World::Destroy(gameObject());
}

void WorldEffect_ObjectPlacement::Reflect(engine::TypeBuilder<WorldEffect_ObjectPlacement>& t) {
    t.field("m_placement", &WorldEffect_ObjectPlacement::m_placement)
        .field("m_offset", &WorldEffect_ObjectPlacement::m_offset)
        .field("m_limitXAxis", &WorldEffect_ObjectPlacement::m_limitXAxis)
        .field("m_limitYAxis", &WorldEffect_ObjectPlacement::m_limitYAxis)
        .field("m_limitZAxis", &WorldEffect_ObjectPlacement::m_limitZAxis)
        .field("m_limits", &WorldEffect_ObjectPlacement::m_limits);
}

void WorldEffect_ObjectPlacement::Update() {
    engine::Transform* base = nullptr;
    // Every placement other than Player follows the camera.
    if (m_placement == Placement::Player) base = Hero();
    else if (IngameCamera* camera = IngameCamera::Instance()) base = camera->transform();
    if (!base) return;
    engine::Vector3 p = base->position() + m_offset;
    // A limit pins the axis to a fixed world coordinate; it does not clamp a range. With the base
    // at (2, 0, 30), offset (0, 5, 10), only m_limitXAxis set and m_limits.x = 0, the object lands
    // at (0, 5, 40).
    if (m_limitXAxis) p.x = m_limits.x;
    if (m_limitYAxis) p.y = m_limits.y;
    if (m_limitZAxis) p.z = m_limits.z;
    transform()->set_position(p);
}

void WorldEffect_PlayerFXAtHeight::Reflect(engine::TypeBuilder<WorldEffect_PlayerFXAtHeight>& t) {
    t.field("m_activationAltitude", &WorldEffect_PlayerFXAtHeight::m_activationAltitude)
        .field("m_VFX", &WorldEffect_PlayerFXAtHeight::m_VFX);
}

void WorldEffect_PlayerFXAtHeight::Update() {
    engine::Transform* hero = Hero();
    if (!hero) return;
    const engine::Vector3 h = hero->position();
    // Both comparisons are strict, so a hero exactly at the altitude keeps the current state. The
    // latch also flips without a VFX, and the object then still follows.
    if (h.y < m_activationAltitude && !m_fxActive) {
        if (m_VFX) m_VFX->Play();
        m_fxActive = true;
    } else if (h.y > m_activationAltitude && m_fxActive) {
        if (m_VFX) m_VFX->Stop();
        m_fxActive = false;
    }
    // Follows the hero in x and z but stays at the activation height, however far below it the
    // hero drops.
    if (m_fxActive) transform()->set_position({h.x, m_activationAltitude, h.z});
}

void WorldEffect_PlayerFXOnLayer::Reflect(engine::TypeBuilder<WorldEffect_PlayerFXOnLayer>& t) {
    t.field("m_activationLayer", &WorldEffect_PlayerFXOnLayer::m_activationLayer)
        .field("m_VFX", &WorldEffect_PlayerFXOnLayer::m_VFX)
        .field("m_heightOffset", &WorldEffect_PlayerFXOnLayer::m_heightOffset);
}

void WorldEffect_PlayerFXOnLayer::Update() {
    engine::Transform* hero = Hero();
    if (!hero) return;
    const engine::Vector3 h = hero->position();
    // The ray starts 1 above the hero's position and is 2 long, so it finds the layer from 1 above
    // to 1 below that point. Starting higher lets it hit ground that lies level with the position
    // or slightly over it.
    m_playerIsOnLayer = engine::Physics::Raycast(h + engine::Vector3(0.f, 1.f, 0.f), engine::Vector3(0.f, -1.f, 0.f), 2.f,
                                                 m_activationLayer, engine::QueryTriggerInteraction::Ignore);
    if (m_playerIsOnLayer && !m_fxActive) {
        if (m_VFX) m_VFX->Play();
        m_fxActive = true;
    } else if (!m_playerIsOnLayer && m_fxActive) {
        if (m_VFX) m_VFX->Stop();
        m_fxActive = false;
    }
    if (m_fxActive) transform()->set_position(h + engine::Vector3(0.f, m_heightOffset, 0.f));
}

ENGINE_REGISTER(WorldEffect);
ENGINE_REGISTER(WorldEffect_ObjectPlacement);
ENGINE_REGISTER(WorldEffect_PlayerFXAtHeight);
ENGINE_REGISTER(WorldEffect_PlayerFXOnLayer);
