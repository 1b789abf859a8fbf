/*
 * Turns one combat result into a short coloured text, places it and plays a clip, after which the
 * visual is switched off. The public shows all end in ShowAtScreenPos, which drops the follow
 * target, writes text and colour and restarts ShowSequence. Damage also projects the actor's world
 * position first and sets a follow target afterwards, so that Update keeps the number beside the
 * health bar.
 */
#include "ui/UI_DamageIndicator.h"

#include "combat/Destroyable.h"
#include "engine/TextFormat.h"
#include "foundation/RandomUtils.h"
#include "ui/IngameProjection.h"
#include "ui/UIAnimations.h"
#include "ui/UI_HealthBar.h"
#include "ui/UI_HealthBarManager.h"

using namespace engine;

void UI_DamageIndicator::Reflect(TypeBuilder<UI_DamageIndicator>& t) {
    t.field("m_textDamage", &UI_DamageIndicator::m_textDamage).field("m_animator", &UI_DamageIndicator::m_animator);
}
ENGINE_REGISTER(UI_DamageIndicator);

GameObject* UI_DamageIndicator::Visual() const {
    const Animation* a = m_animator.get();
    return a ? a->gameObject() : nullptr;
}

std::string UI_DamageIndicator::GetDamageText(const AttackData& aData) {
    if (aData.Type == HitType::Headshot) return "HEADSHOT!";
    return "-" + NumberFormat::N(aData.Damage, 0);
}

// The order of the tests settles mixed hits: a poison headshot gets the poison colour, a dark
// critical is black, but a dark headshot is already red by the second test.
Color UI_DamageIndicator::GetDamageColor(const AttackData& aData) {
    if (aData.Element == DamageElement::Poison) return kPoison;
    if (aData.Element == DamageElement::Fire || aData.Type == HitType::Headshot) return kRed;
    if (aData.Type == HitType::Critical) return aData.Element == DamageElement::Dark ? Color::black() : kRed;
    return Color::white();
}

void UI_DamageIndicator::OnDamageReceived(const AttackData& aData, UI_HealthBar* source) {
    if (aData.Type == HitType::SystemKill) return;
    const Vector3 offset(RandomUtils::Range(-kSpread, kSpread), kRise, 0.f);
    const ::Destroyable* actor = source ? source->Destroyable() : nullptr;
    if (!actor) return;
    ShowAtWorldPos(actor->transform()->position(), GetDamageText(aData), GetDamageColor(aData));
    // Has to follow ShowAtWorldPos, which clears the follow target; set earlier, the number would
    // not ride with the bar.
    SetFollowTarget(source, offset);
}

void UI_DamageIndicator::SetFollowTarget(UI_HealthBar* source, const Vector3& offset) {
    m_source = source;
    m_offset = offset;
}

void UI_DamageIndicator::Update() {
    const UI_HealthBar* bar = m_source.get();
    if (!bar) return;
    const ::Destroyable* actor = bar->Destroyable();
    // Once the actor is dead the number keeps its last position while the clip plays out.
    if (!actor || !actor->Alive) return;
    transform()->set_position(bar->transform()->position() + m_offset);
}

void UI_DamageIndicator::ShowAtWorldPos(const Vector3& worldPos, const std::string& text, const Color& color) {
    SetFollowTarget(nullptr, Vector3(0.f));
    UI_HealthBarManager* bars = UI_HealthBarManager::Instance();
    const auto local = ingameui::WorldToLocal(worldPos, bars ? bars->Parent() : nullptr);
    // When the projection yields no position, the indicator stays where it already is.
    ShowAtScreenPos(local.value_or(transform()->localPosition()), text, color);
}

void UI_DamageIndicator::ShowAtScreenPos(const Vector3& screenPos, const std::string& text, const Color& color) {
    // Every show without a follow target stays where it is put.
    SetFollowTarget(nullptr, Vector3(0.f));
    transform()->set_localPosition(screenPos);
    if (m_showSequence) StopRoutine(m_showSequence);
    if (Text* t = m_textDamage.get()) {
        t->set_text(text);
        t->set_color(color);
    }
    m_showSequence = StartRoutine(ShowSequence());
}

void UI_DamageIndicator::OnDodged(const Vector3& pos) { ShowAtScreenPos(pos + Vector3(0.f, kRise, 0.f), "DODGED", kYellow); }

void UI_DamageIndicator::OnHealthReceived(float health, const Vector3& pos) {
    // Shifts the text sideways at random: r = 0.5 moves it by 0.5 * 0.15 = 0.075.
    const float r = RandomUtils::Range(-1.f, 1.f);
    ShowAtScreenPos(pos + Vector3(r * kSpread, kRise, 0.f), "+" + NumberFormat::N(health, 0), kGreen);
}

Routine UI_DamageIndicator::ShowSequence() {
    Ref<Animation> animator = m_animator;
    if (!animator) co_return;
    animator->gameObject()->SetActive(true);
    // A recycled indicator starts its clip again from the beginning.
    animator->Stop();
    animator->Play();
    co_await uianim::WhilePlaying(animator);
    // Tested again because the animation can be destroyed while the routine waits.
    if (animator) animator->gameObject()->SetActive(false);
}
