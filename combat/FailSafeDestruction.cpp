/*
 * Damages an actor at short intervals once it has gone unhurt for m_timeToDamage seconds. Damage
 * events reset the idle timer, while Update advances it only with a living hero and a targetable
 * actor; otherwise it pauses.
 */
#include "combat/FailSafeDestruction.h"

#include "combat/Destroyable.h"
#include "engine/Time.h"
#include "hero/PlayerIngame.h"

void FailSafeDestruction::Reflect(engine::TypeBuilder<FailSafeDestruction>& t) {
    t.field("m_timeToDamage", &FailSafeDestruction::m_timeToDamage);
}
ENGINE_REGISTER(FailSafeDestruction);

void FailSafeDestruction::Awake() { m_destroyable = GetComponent<Destroyable>(); }

void FailSafeDestruction::Start() {
    if (!m_destroyable) return;
    // The handler captures this, so OnDestroy has to unsubscribe with the stored token.
    m_damageToken = m_destroyable->DamageReceived.Subscribe([this](const AttackData& d) { ResetTimer(d); });
}

void FailSafeDestruction::OnDestroy() {
    if (m_destroyable) m_destroyable->DamageReceived.Unsubscribe(m_damageToken);
    m_damageToken = 0;
}

void FailSafeDestruction::ResetTimer(const AttackData&) { m_idleTimer = 0.f; }

void FailSafeDestruction::Update() {
    Destroyable* actor = m_destroyable.get();
    const PlayerIngame* hero = PlayerIngame::Instance();
    if (!actor || !actor->Targetable || !hero || !hero->Alive) return;
    m_idleTimer += engine::Time::deltaTime();
    if (m_idleTimer <= m_timeToDamage) return;
    m_damageTimer += engine::Time::deltaTime();
    if (m_damageTimer > kTickInterval) Damage();
}

void FailSafeDestruction::Damage() {
    Destroyable* actor = m_destroyable.get();
    const AttackData hit(::Team::Ally, kDamageFraction * actor->MaxHealth, HitType::Default, DamageSourceType::System,
                         0.f, DamageElement::Neutral);
    actor->ReceiveDamage(hit, false);
    // Set after the hit, because a DamageReceived event from it would zero the timer. Ticks thus
    // continue about every 0.2 seconds, 5% of maximum health each.
    m_idleTimer = m_timeToDamage;
    m_damageTimer = 0.f;
}
