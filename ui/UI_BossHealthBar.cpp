/*
 * Shows one health bar for a group of bosses. InitializeBoss sets the title, shows the bar and
 * fixes its maximum, Update then refreshes the summed health, and OnBossDeath plays the disappear
 * clip and hides the bar afterwards.
 */
#include "ui/UI_BossHealthBar.h"

#include <algorithm>

#include "combat/Destroyable.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_BossHealthBar::Reflect(TypeBuilder<UI_BossHealthBar>& t) {
    t.field("m_textTopic", &UI_BossHealthBar::m_textTopic)
        .field("m_slider", &UI_BossHealthBar::m_slider)
        .field("m_animator", &UI_BossHealthBar::m_animator)
        .field("m_clipAppear", &UI_BossHealthBar::m_clipAppear)
        .field("m_clipDisappear", &UI_BossHealthBar::m_clipDisappear);
}
ENGINE_REGISTER(UI_BossHealthBar);

GameObject* UI_BossHealthBar::Visual() const {
    const Animation* a = m_animator.get();
    return a ? a->gameObject() : nullptr;
}

void UI_BossHealthBar::InitializeBoss(const std::vector<Ref<Destroyable>>& destroyables, const std::string& title) {
    // A bar still disappearing from an earlier fight would otherwise hide the new one when its
    // routine ends.
    if (m_disappearSequence) StopRoutine(m_disappearSequence);
    if (Text* t = m_textTopic.get()) t->set_text(title);
    if (GameObject* v = Visual()) v->SetActive(true);
    uianim::Play(m_animator.get(), m_clipAppear.get());
    m_destroyables = destroyables;
    // The maximum is summed once, so a lost boss lowers only the value. Bosses of 100 and 50 give
    // 150; with the second gone and the first at 80, the bar reads 80 of 150.
    float max = 0.f;
    for (const Ref<Destroyable>& d : m_destroyables)
        if (d) max += d->MaxHealth;
    if (engine::Slider* s = m_slider.get()) s->set_maxValue(max);
    Update();
}

void UI_BossHealthBar::Update() {
    if (m_destroyables.empty()) return;
    // A boss whose health fell below zero (or that is gone) adds nothing, so it never
    // takes away from the others.
    float sum = 0.f;
    for (const Ref<Destroyable>& d : m_destroyables)
        if (d) sum += std::max(d->Health, 0.f);
    if (engine::Slider* s = m_slider.get()) s->set_value(sum);
}

void UI_BossHealthBar::OnBossDeath() {
    // A repeated call restarts the disappearance instead of running two at once.
    if (m_disappearSequence) StopRoutine(m_disappearSequence);
    m_disappearSequence = StartRoutine(Disappear());
}

Routine UI_BossHealthBar::Disappear() {
    Ref<Animation> animator = m_animator;
    uianim::Play(animator.get(), m_clipDisappear.get());
    co_await uianim::WhilePlaying(animator);
    if (GameObject* v = Visual()) v->SetActive(false);
}
