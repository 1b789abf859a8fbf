/*
 * Shows one toast at a time as a sequence: Notify registers it, sets the text and starts a routine
 * that plays the clip and then ends the sequence.
 */
#include "ui/UI_GenericNotification.h"

#include "engine/Log.h"

using namespace engine;

void UI_GenericNotification::Reflect(TypeBuilder<UI_GenericNotification>& t) {
    t.field("m_text", &UI_GenericNotification::m_text).field("m_animation", &UI_GenericNotification::m_animation);
}
ENGINE_REGISTER(UI_GenericNotification);

void UI_GenericNotification::Notify(const std::string& str) {
    StartSequence();
    if (Text* t = m_text.get()) t->set_text(str);
    RoutineScheduler::Stop(m_sequence);
    m_sequence = StartRoutine(ToastRoutine());
    // Both tests are needed: on an active object a routine that is no longer running has already
    // reached its own EndSequence.
    if (!m_sequence.IsRunning() && !isActiveAndEnabled()) {
        // An inactive sequence cannot run its routine: do not leave it registered forever.
        Debug::LogError("UI_GenericNotification on '" + gameObject()->name() + "' is inactive; toast not shown");
        EndSequence();
    }
}

Routine UI_GenericNotification::ToastRoutine() {
    Ref<Animation> anim(m_animation.get());
    if (Animation* a = anim.get()) {
        a->gameObject()->SetActive(true);
        a->Stop();  // a toast already showing starts over
        if (!a->Play()) Debug::LogWarning("UI_GenericNotification on '" + gameObject()->name() + "' has no clip");
    }
    while (anim && anim->isPlaying()) co_await NextFrame{};
    // If the animation sits on this very object it stays active; switching it off would keep the
    // next toast from running.
    if (Animation* a = anim.get(); a && a->gameObject() != gameObject()) a->gameObject()->SetActive(false);
    EndSequence();
}
