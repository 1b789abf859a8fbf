/*
 * Hands each combat event to the next indicator of a fixed ring, so no objects are created during
 * play once the ring stands. Start builds the ring, and GetNext builds it on demand if an event
 * comes first. Dodges and heals pass on the bar's local position, while damage passes the bar
 * itself so the number can follow it.
 */
#include "ui/UI_DamageIndicatorManager.h"

#include "engine/Log.h"
#include "ui/UI_DamageIndicator.h"
#include "ui/UI_HealthBar.h"

using namespace engine;

void UI_DamageIndicatorManager::Reflect(TypeBuilder<UI_DamageIndicatorManager>& t) {
    t.field("m_damageIndicatorTemplate", &UI_DamageIndicatorManager::m_damageIndicatorTemplate);
}
ENGINE_REGISTER(UI_DamageIndicatorManager);

void UI_DamageIndicatorManager::Start() { MakeRing(); }

void UI_DamageIndicatorManager::MakeRing() {
    // Makes repeated calls harmless: Start may run after GetNext has already built the ring.
    if (!m_indicators.empty()) return;
    m_parent = GetComponent<RectTransform>();
    const GameObject* original = m_damageIndicatorTemplate.get();
    if (!original || !original->GetComponent<UI_DamageIndicator>()) {
        Debug::LogError("UI_DamageIndicatorManager on '" + gameObject()->name() +
                        "': no indicator template with a UI_DamageIndicator");
        return;
    }
    Transform* parent = m_parent ? m_parent->transform() : transform();
    for (int i = 0; i < kIndicatorCount; ++i) {
        GameObject* g = World::Instantiate(original, transform()->position(), Quat::Identity(), parent);
        if (!g) continue;
        g->transform()->set_localScale(Vector3(1.f));
        m_indicators.emplace_back(g->GetComponent<UI_DamageIndicator>());
    }
}

UI_DamageIndicator* UI_DamageIndicatorManager::GetNext() {
    if (m_indicators.empty()) MakeRing();
    if (m_indicators.empty()) return nullptr;
    // Advances before reading and wraps at the real size, since failed copies are skipped. With 20
    // indicators the calls give 1, 2, ... 19, 0, 1, so the 21st show reuses the first one handed
    // out.
    m_currentIndicatorIndex = (m_currentIndicatorIndex + 1) % static_cast<int>(m_indicators.size());
    return m_indicators[static_cast<size_t>(m_currentIndicatorIndex)].get();
}

void UI_DamageIndicatorManager::OnDamageReceived(const AttackData& aData, UI_HealthBar* source) {
    if (UI_DamageIndicator* next = GetNext()) next->OnDamageReceived(aData, source);
}

void UI_DamageIndicatorManager::OnDodged(UI_HealthBar* receiver) {
    if (!receiver) return;
    if (UI_DamageIndicator* next = GetNext()) next->OnDodged(receiver->transform()->localPosition());
}

void UI_DamageIndicatorManager::OnHealthReceived(float health, UI_HealthBar* receiver) {
    if (!receiver) return;
    if (UI_DamageIndicator* next = GetNext()) next->OnHealthReceived(health, receiver->transform()->localPosition());
}
