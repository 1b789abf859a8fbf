/*
 * Fires one-time actions when the hero enters a trigger: opening a gate, waking a room's enemies
 * or creating the next room. Each trigger keeps its own flag, set before the room actions run so
 * that a further contact does nothing.
 */
#include "levels/LevelTriggers.h"

#include "engine/Physics.h"
#include "foundation/Layers.h"
#include "foundation/GameManager.h"
#include "foundation/Tags.h"
#include "hero/PlayerIngame.h"
#include "levels/LevelGate.h"
#include "levels/LevelManager.h"
#include "levels/LevelRoom.h"

namespace {
bool IsHero(const engine::Collider* other) {
    return other && other->gameObject() && other->gameObject()->GetComponentInParent<PlayerIngame>(true);
}
}  // namespace

void LevelGate_OpenTrigger::TryOpen(engine::Collider* other) {
    // A contact during battle is ignored without setting the flag, so a hero who stays in the
    // trigger opens the gate once the battle is over.
    if (m_triggered || GameManager::SceneMode() == GameManager::SCENEMODE::Battle) return;
    if (!other || !other->CompareTag(Tags::Player)) return;
    if (LevelGate* gate = GetComponentInParent<LevelGate>(true)) gate->OpenGate();
    m_triggered = true;
}

void Trigger_ActivateRoom::Start() {
    m_room = GetComponentInParent<LevelRoom>(true);
    gameObject()->set_layer(Layers::CollidePlayerOnlyIndex);
}

void Trigger_ActivateRoom::OnTriggerEnter(engine::Collider* other) {
    if (m_activated || !IsHero(other)) return;
    m_activated = true;
    if (m_room) m_room->ActivateOpenWorldEnemies();
}

void Trigger_GenerateNextRoom::Start() { gameObject()->set_layer(Layers::CollidePlayerOnlyIndex); }

void Trigger_GenerateNextRoom::OnTriggerEnter(engine::Collider* other) {
    if (m_activated || !IsHero(other)) return;
    m_activated = true;
    LevelManager::CreateNextRoom();
}

ENGINE_REGISTER(Trigger_ActivateRoom);
ENGINE_REGISTER(Trigger_GenerateNextRoom);
