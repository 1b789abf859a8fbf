/*
 * Damages the hero at intervals while he stands in a primed trap. The trigger callbacks only
 * record whether he is inside; Update combines that with the primed flag and the timer, and calls
 * Activate to deal the hit and play the animation.
 */
#include "combat/Trap.h"

#include "combat/AttackData.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "foundation/Tags.h"
#include "hero/PlayerIngame.h"
#include "levels/WorldManager.h"

void Trap::Reflect(engine::TypeBuilder<Trap>& t) { t.field("DamageType", &Trap::DamageType); }
ENGINE_REGISTER(Trap);

void TrapStationary::Reflect(engine::TypeBuilder<TrapStationary>& t) {
    t.field("m_alignToGround", &TrapStationary::m_alignToGround)
        .field("m_damage", &TrapStationary::m_damage)
        .field("m_interval", &TrapStationary::m_interval)
        .field("m_animator", &TrapStationary::m_animator)
        .op("Activate", &TrapStationary::Activate)
        .op("SetPrimed", &TrapStationary::SetPrimed);
}
ENGINE_REGISTER(TrapStationary);

void TrapStationary::Start() { StartRoutine(AlignToGround()); }

engine::Routine TrapStationary::AlignToGround() {
    co_await engine::WaitForSeconds(1.f);
    if (m_alignToGround) transform()->set_position(WorldManager::ToGround(transform()->position()));
}

void TrapStationary::Update() {
    m_timer += engine::Time::deltaTime();
    // The timer also runs while the area is empty, so a hero who enters after a long pause is hit
    // on the next update instead of waiting a full interval.
    if (m_playerInArea && m_primed && m_timer > m_interval) {
        Activate();
        m_timer = 0.f;
    }
}

void TrapStationary::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag(Tags::Player)) m_playerInArea = true;
}

void TrapStationary::OnTriggerExit(engine::Collider* other) {
    if (other && other->CompareTag(Tags::Player)) m_playerInArea = false;
}

// Does not check the area, primed flag or timer, so a direct call hits the hero wherever he is.
void TrapStationary::Activate() {
    if (PlayerIngame* hero = PlayerIngame::Instance())
        hero->ReceiveDamage(AttackData::GetData(::Team::Enemy, m_damage, 0.f, DamageType), false);
    if (m_animator) m_animator->Play();
}
