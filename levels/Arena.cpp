/*
 * Sets an arena up and hands it to ArenaManager when the hero walks into its start trigger.
 * Initialize links the trigger to its arena only in the Pending state, so an arena set up as
 * completed is not armed here. Once entered, the trigger requests the start and removes itself.
 */
#include "levels/Arena.h"

#include "engine/Physics.h"
#include "foundation/Layers.h"
#include "hero/PlayerIngame.h"
#include "levels/ArenaManager.h"

void Arena::Initialize(STATE state) {
    CameraLimits = GetComponentInChildren<Arena_CameraLimits>(true);
    if (state != STATE::Pending) return;
    if (auto* trigger = GetComponentInChildren<Arena_StartTrigger>(true)) trigger->Initialize(this);
}

void Arena_StartTrigger::Initialize(Arena* arena) {
    m_arena = arena;
    gameObject()->set_layer(Layers::IgnoreRaycastIndex);
}

void Arena_StartTrigger::OnTriggerEnter(engine::Collider* other) {
    if (m_activated || !other || !other->gameObject() || !other->gameObject()->GetComponentInParent<PlayerIngame>(true))
        return;
    if (ArenaManager* arenas = ArenaManager::Instance()) arenas->StartArena(m_arena.get());
    m_activated = true;
    // The whole object goes, not just this component.
    engine::World::Destroy(gameObject());
}

void Arena_StartTrigger::Reflect(engine::TypeBuilder<Arena_StartTrigger>& t) {
    t.field("m_arena", &Arena_StartTrigger::m_arena);
}

engine::Vector2 Arena_CameraLimits::GetLimits() const {
    const engine::Vector3 s = transform()->localScale();
    // The y of the box is depth, hence s.z: 5 by 5 at scale (2, 1, 3) gives (10, 15).
    return {m_boxArea.x * s.x, m_boxArea.y * s.z};
}

void Arena_CameraLimits::Reflect(engine::TypeBuilder<Arena_CameraLimits>& t) {
    t.field("m_boxArea", &Arena_CameraLimits::m_boxArea);
}

ENGINE_REGISTER(Arena);
ENGINE_REGISTER(Arena_StartTrigger);
ENGINE_REGISTER(Arena_CameraLimits);
