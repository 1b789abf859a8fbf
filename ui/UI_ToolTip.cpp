/*
 * Shows a text above a sender for a fixed time and then hides it. ShowTip places the widget and
 * starts TipRoutine, which switches the widget on, plays its appear clip, waits, plays the
 * disappear clip, waits again and switches it off. StartSequence and EndSequence bracket the whole
 * run.
 */
#include "ui/UI_ToolTip.h"

#include "engine/Log.h"

using namespace engine;

void UI_ToolTip::Reflect(TypeBuilder<UI_ToolTip>& t) {
    t.field("m_text", &UI_ToolTip::m_text)
        .field("m_animator", &UI_ToolTip::m_animator)
        .field("m_clipAppear", &UI_ToolTip::m_clipAppear)
        .field("m_clipDisappear", &UI_ToolTip::m_clipDisappear);
}
ENGINE_REGISTER(UI_ToolTip);
ENGINE_REGISTER(UI_ToolTipSequence);

void UI_ToolTip::PlayFromStart(AnimationClip* clip) {
    Animation* a = m_animator.get();
    if (!a || !clip) return;
    // Play takes a name, so the clip is added first if that name is absent or belongs to another
    // clip.
    if (a->GetClip(clip->name()) != clip) a->AddClip(clip, clip->name());
    // Stopping first makes a clip that is already playing begin again.
    a->Stop();
    a->Play(clip->name());
}

void UI_ToolTip::TipSequence(const std::string& text) {
    if (Text* t = m_text.get()) t->set_text(text);
    PlayFromStart(m_clipAppear.get());
}

void UI_ToolTip::Hide() { PlayFromStart(m_clipDisappear.get()); }

void UI_ToolTipSequence::Awake() {
    m_toolTip = GetComponentInChildren<UI_ToolTip>(true);
    if (UI_ToolTip* tip = m_toolTip.get()) tip->gameObject()->SetActive(false);
    else Debug::LogError("UI_ToolTipSequence on '" + gameObject()->name() + "' has no UI_ToolTip below it");
}

void UI_ToolTipSequence::ShowTip(const std::string& text, Transform* sender, float heightOffset) {
    StartSequence();
    UI_ToolTip* tip = m_toolTip.get();
    if (tip && IsAlive(sender)) tip->transform()->set_position(sender->position() + Vector3(0.f, heightOffset, 0.f));
    // Without this, a tip shown 1.5 s after another would be hidden by the older routine after
    // only 0.5 s.
    RoutineScheduler::Stop(m_sequence);
    m_sequence = StartRoutine(TipRoutine(text));
    if (!m_sequence.IsRunning() && !isActiveAndEnabled()) {
        // An inactive sequence cannot run its routine: do not leave it registered forever.
        Debug::LogError("UI_ToolTipSequence on '" + gameObject()->name() + "' is inactive; tooltip not shown");
        EndSequence();
    }
}

// The text is taken by value because the coroutine outlives the call to ShowTip, whose reference
// may no longer be valid after a wait.
Routine UI_ToolTipSequence::TipRoutine(std::string text) {
    if (UI_ToolTip* tip = m_toolTip.get()) {
        tip->gameObject()->SetActive(true);
        tip->TipSequence(text);
    }
    co_await WaitForSeconds(ShowSeconds);
    // The widget is looked up again after each wait, as it may have been destroyed meanwhile.
    if (UI_ToolTip* tip = m_toolTip.get()) tip->Hide();
    co_await WaitForSeconds(HideSeconds);
    if (UI_ToolTip* tip = m_toolTip.get()) tip->gameObject()->SetActive(false);
    EndSequence();
}
