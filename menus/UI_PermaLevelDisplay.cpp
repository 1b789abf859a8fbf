/*
 * Shows the account level and its experience on a slider whose ends are the requirements of this
 * level and the next. Awake shows the current values, while a summary calls SetToStart and then
 * Animate to replay the gain. A level-up reached by the animation goes through PermaLevels and
 * comes back to OnLevelUp by event.
 */
#include "menus/UI_PermaLevelDisplay.h"

#include "economy/PermaLevels.h"
#include "engine/Time.h"

using namespace engine;

void UI_PermaLevelDisplay::Reflect(TypeBuilder<UI_PermaLevelDisplay>& t) {
    t.field("m_textLevel", &UI_PermaLevelDisplay::m_textLevel).field("m_slider", &UI_PermaLevelDisplay::m_slider);
}
ENGINE_REGISTER(UI_PermaLevelDisplay);

void UI_PermaLevelDisplay::ShowLevelAndRange() {
    const int level = PermaLevels::PermaLevel();
    if (Text* t = m_textLevel.get()) t->set_text(std::to_string(level));
    // With requirements of 100 and 250, an experience of 175 stands at half the bar. Callers set
    // the value after this, once the range fits it.
    if (Slider* bar = m_slider.get()) {
        bar->set_minValue(PermaLevels::GetXPRequirementAtLevel(level));
        bar->set_maxValue(PermaLevels::GetXPRequirementAtLevel(level + 1));
    }
}

void UI_PermaLevelDisplay::Awake() {
    ShowLevelAndRange();
    if (Slider* bar = m_slider.get()) bar->set_value(static_cast<float>(PermaLevels::PermaXP()));
}

void UI_PermaLevelDisplay::OnEnable() {
    Ref<UI_PermaLevelDisplay> self(this);
    m_levelUp = ScopedSubscription<>(PermaLevels::_OnLevelUp, [self] {
        if (UI_PermaLevelDisplay* d = self.get()) d->OnLevelUp();
    });
}

void UI_PermaLevelDisplay::OnDisable() { m_levelUp.Reset(); }

void UI_PermaLevelDisplay::OnLevelUp() {
    if (Text* t = m_textLevel.get()) t->set_text(std::to_string(PermaLevels::PermaLevel()));
    if (Slider* bar = m_slider.get()) bar->set_value(0.f);
}

void UI_PermaLevelDisplay::SetToStart() {
    ShowLevelAndRange();
    if (Slider* bar = m_slider.get()) bar->set_value(static_cast<float>(PermaLevels::GameStartXP));
}

void UI_PermaLevelDisplay::Animate() { StartRoutine(AnimateSequence()); }

Routine UI_PermaLevelDisplay::AnimateSequence() {
    Ref<UI_PermaLevelDisplay> self(this);
    // Start, end and threshold are read once, so later changes do not disturb a running animation.
    const float start = static_cast<float>(PermaLevels::GameStartXP);
    const float end = static_cast<float>(PermaLevels::CurrentXP());
    const float next = PermaLevels::GetXPRequirementAtLevel(PermaLevels::PermaLevel() + 1);
    float t = 0.f;
    while (t <= 1.f) {
        const float value = Mathf::Lerp(start, end, t);
        if (Slider* bar = m_slider.get()) bar->set_value(value);
        // Going from 80 to 130 with the next level at 100, the threshold is met at t = 0.4; the
        // level-up fires and the routine ends, so it cannot fire twice.
        if (value >= next) {
            PermaLevels::OnLevelUp();
            co_return;
        }
        t += Time::deltaTime() / kAnimationTime;
        co_await NextFrame{};
        // The display may be destroyed during the wait, so this is checked before its members are
        // used again.
        if (!self) co_return;
    }
}
