/*
 * Finds the enemy that owns an entering collider and passes it to EnemyContact.
 */
#include "combat/TriggerOnEnemyContact.h"

#include "combat/Enemy.h"
#include "engine/Physics.h"

void TriggerOnEnemyContact::Reflect(engine::TypeBuilder<TriggerOnEnemyContact>& t) {
    t.field("m_triggerType", &TriggerOnEnemyContact::m_triggerType);
}
ENGINE_REGISTER(TriggerOnEnemyContact);

void TriggerOnEnemyContact::OnTriggerEnter(engine::Collider* other) {
    if (m_triggerType == TRIGGER_TYPE::Once && m_triggered) return;
    if (!other) return;
    Enemy* enemy = other->GetComponentInParent<Enemy>(true);
    if (!enemy) return;
    // Set before the event, so a Once trigger re-entered by a listener does not report again.
    m_triggered = true;
    EnemyContact.Invoke(enemy);
}
