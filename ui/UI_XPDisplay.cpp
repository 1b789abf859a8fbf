/*
 * Animates an experience bar towards the current XP and raises the level whenever the fill passes
 * the upper bound. Events from XPLevels drive it while it is enabled: received XP restarts
 * ReceiveXPSequence, and a directly set level only moves the starting point. m_previousValue
 * carries that starting point from one fill to the next.
 */
#include "ui/UI_XPDisplay.h"

#include <algorithm>
#include <string>

#include "economy/XPLevels.h"
#include "engine/Time.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_XPDisplay::Reflect(TypeBuilder<UI_XPDisplay>& t) {
    t.field("m_content", &UI_XPDisplay::m_content)
        .field("m_slider", &UI_XPDisplay::m_slider)
        .field("m_text", &UI_XPDisplay::m_text)
        .field("m_animator", &UI_XPDisplay::m_animator)
        .field("m_clipAppear", &UI_XPDisplay::m_clipAppear)
        .field("m_clipDisappear", &UI_XPDisplay::m_clipDisappear);
}
ENGINE_REGISTER(UI_XPDisplay);

void UI_XPDisplay::OnEnable() {
    // The handlers capture this reference instead of a raw this and test it before each call.
    Ref<UI_XPDisplay> self(this);
    OnDisable();
    m_levelUp = engine::ScopedSubscription<>(XPLevels::_OnLevelUp, [self] {
        if (UI_XPDisplay* d = self.get()) d->OnLevelUp();
    });
    m_received = engine::ScopedSubscription<>(XPLevels::_OnXPReceived, [self] {
        if (UI_XPDisplay* d = self.get()) d->OnXPReceived();
    });
    m_levelSet = engine::ScopedSubscription<>(XPLevels::_OnXPLevelSet, [self] {
        if (UI_XPDisplay* d = self.get()) d->OnXPLevelSet();
    });
}

void UI_XPDisplay::OnDisable() {
    m_levelUp.Reset();
    m_received.Reset();
    m_levelSet.Reset();
}

void UI_XPDisplay::Start() {
    if (GameObject* c = m_content.get()) c->SetActive(false);
    if (Slider* s = m_slider.get()) s->set_value(0.f);
    // Reuses the level-up path to set the bounds and text, which also covers a start at the
    // maximum level.
    OnLevelUp();
}

void UI_XPDisplay::SetLevelText() {
    const XPLevels* xp = XPLevels::Instance();
    // CurrentLevelIndex counts from zero, so index 4 reads "Level 5", and a missing XPLevels reads
    // "Level 1".
    if (Text* t = m_text.get()) t->set_text("Level " + std::to_string((xp ? xp->CurrentLevelIndex : 0) + 1));
}

void UI_XPDisplay::SetBounds() {
    const XPLevels* xp = XPLevels::Instance();
    Slider* s = m_slider.get();
    if (!xp || !s) return;
    s->set_minValue(xp->MinValue);
    s->set_maxValue(xp->MaxValue);
}

void UI_XPDisplay::OnLevelUp() {
    if (XPLevels::MaxLevelReached()) {
        if (Slider* s = m_slider.get()) {
            // The minimum goes down first so that the value 0 lies inside the slider's range.
            s->set_minValue(0.f);
            s->set_value(0.f);
        }
        if (Text* t = m_text.get()) t->set_text("Max Level");
        return;
    }
    SetBounds();
    SetLevelText();
}

void UI_XPDisplay::OnXPLevelSet() {
    if (const XPLevels* xp = XPLevels::Instance()) m_previousValue = xp->XP;
}

void UI_XPDisplay::OnXPReceived() {
    SetLevelText();
    SetBounds();
    // Only one fill may run, since two would both move the slider and raise levels. The new one
    // starts from m_previousValue, which is the last bound passed or the last finished total, not
    // the point where the old fill stopped.
    StopRoutine(m_receiveXPSequence);
    m_receiveXPSequence = {};
    m_receiveXPSequence = StartRoutine(ReceiveXPSequence());
}

Routine UI_XPDisplay::ReceiveXPSequence() {
    Ref<UI_XPDisplay> self(this);
    if (GameObject* c = m_content.get()) c->SetActive(true);
    uianim::Play(m_animator.get(), m_clipAppear.get());
    if (Slider* s = m_slider.get()) s->set_value(m_previousValue);
    while (uianim::Playing(m_animator.get())) {
        co_await NextFrame{};
        // The component may be destroyed during any wait, so self is tested before a member is
        // touched again.
        if (!self) co_return;
    }
    co_await WaitForSeconds(0.3f);
    if (!self) co_return;

    // Lerp from the last shown value; each bound passed is one level-up, at most one a frame.
    // The last step always lands on t = 1, so a total just past a bound is never missed.
    float t = 0.f;
    for (;;) {
        XPLevels* xp = XPLevels::Instance();
        if (!xp) break;
        // From 80 to an XP of 130 with MaxValue 100, t = 0.5 gives 105 and triggers a level-up. If
        // the new MinValue is 100, the same t then gives 115, because t runs on and only the
        // starting point moves.
        const float value = m_previousValue + (xp->XP - m_previousValue) * std::clamp(t, 0.f, 1.f);
        if (Slider* s = m_slider.get()) s->set_value(value);
        // The comparison is strict, so a value equal to MaxValue stays on the current level.
        if (value > xp->MaxValue && !XPLevels::MaxLevelReached()) {
            XPLevels::OnLevelUp();
            m_previousValue = xp->MinValue;
        }
        if (t >= 1.f) break;
        // Adding twice the frame time makes the fill last half a second: frames of 0.02 s add 0.04
        // each and need 25 steps.
        t = std::min(1.f, t + 2.f * Time::deltaTime());
        co_await NextFrame{};
        if (!self) co_return;
    }
    // The next fill starts from the total reached here, even if the last starting point was a
    // level bound.
    if (const XPLevels* xp = XPLevels::Instance()) m_previousValue = xp->XP;
    co_await WaitForSeconds(0.3f);
    if (!self) co_return;
    uianim::Play(m_animator.get(), m_clipDisappear.get());
    while (uianim::Playing(m_animator.get())) {
        co_await NextFrame{};
        if (!self) co_return;
    }
    if (GameObject* c = m_content.get()) c->SetActive(false);
    m_receiveXPSequence = {};
}
