/*
 * Shows and hides markers in the world. The target marker is moved and switched by its callers,
 * while the two arena markers turn their animated object on at Start and later play a disappear
 * clip. One does so when told that the battle starts, the other when something enters its trigger.
 */
#include "ui/IngameMarkers.h"

#include "levels/WorldManager.h"
#include "ui/UIAnimations.h"

using namespace engine;

void TargetIndicator::Reflect(TypeBuilder<TargetIndicator>& t) { t.field("m_content", &TargetIndicator::m_content); }
ENGINE_REGISTER(TargetIndicator);

// The point is passed through ToGround, so callers can give a position above the floor.
void TargetIndicator::SetPosition(const Vector3& pos) { transform()->set_position(WorldManager::ToGround(pos)); }

void TargetIndicator::Show() {
    if (GameObject* c = m_content.get()) c->SetActive(true);
}

void TargetIndicator::Hide() {
    if (GameObject* c = m_content.get()) c->SetActive(false);
}

namespace {
// The object may be saved switched off, so Start turns it on.
void ShowAnimatorObject(Animation* animator) {
    if (animator) animator->gameObject()->SetActive(true);
}
}  // namespace

void BattleArenaIndicator::Reflect(TypeBuilder<BattleArenaIndicator>& t) {
    t.field("m_animator", &BattleArenaIndicator::m_animator).field("m_clipDisappear", &BattleArenaIndicator::m_clipDisappear);
}
ENGINE_REGISTER(BattleArenaIndicator);

void BattleArenaIndicator::Start() { ShowAnimatorObject(m_animator.get()); }
void BattleArenaIndicator::OnBattleArenaStart() { uianim::Play(m_animator.get(), m_clipDisappear.get()); }

void HordeArenaIndicator::Reflect(TypeBuilder<HordeArenaIndicator>& t) {
    t.field("m_animator", &HordeArenaIndicator::m_animator).field("m_clipDisappear", &HordeArenaIndicator::m_clipDisappear);
}
ENGINE_REGISTER(HordeArenaIndicator);

void HordeArenaIndicator::Start() { ShowAnimatorObject(m_animator.get()); }

void HordeArenaIndicator::OnTriggerEnter(Collider*) {
    // Only the first entry counts; later ones would restart the clip.
    if (m_triggered) return;
    m_triggered = true;
    uianim::Play(m_animator.get(), m_clipDisappear.get());
}

ENGINE_REGISTER(UI_SpecialAreaIndicator);
ENGINE_REGISTER(UI_SpecialAreaIndicatorManager);
