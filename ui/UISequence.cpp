/*
 * Keeps track of which overlay animations are running. A sequence finds its manager among its
 * parents on first use and reports its start and end there, while its own active flag changes even
 * without a manager. The manager is active while a live sequence is listed.
 */
#include "ui/UISequence.h"

#include <algorithm>

#include "engine/Log.h"

using namespace engine;

ENGINE_REGISTER(UISequence);
ENGINE_REGISTER(UISequenceManager);

UISequenceManager* UISequence::Manager() {
    if (!m_manager) m_manager = GetComponentInParent<UISequenceManager>(true);
    return m_manager.get();
}

void UISequence::StartSequence() {
    if (UISequenceManager* m = Manager()) m->OnSequenceStart(this);
    else Debug::LogError("UISequence on '" + gameObject()->name() + "' has no UISequenceManager above it");
    m_active = true;
}

void UISequence::EndSequence() {
    if (UISequenceManager* m = Manager()) m->OnSequenceEnd(this);
    m_active = false;
}

bool UISequenceManager::Active() const {
    // A sequence destroyed while running no longer counts.
    return std::any_of(m_sequences.begin(), m_sequences.end(), [](const Ref<UISequence>& s) { return bool(s); });
}

void UISequenceManager::OnSequenceStart(UISequence* seq) {
    std::erase_if(m_sequences, [](const Ref<UISequence>& s) { return !s; });
    if (!IsAlive(seq)) return;
    // A sequence started twice is listed once, so a single end is enough to clear it.
    if (std::find(m_sequences.begin(), m_sequences.end(), Ref<UISequence>(seq)) == m_sequences.end())
        m_sequences.emplace_back(seq);
}

void UISequenceManager::OnSequenceEnd(UISequence* seq) {
    std::erase_if(m_sequences, [seq](const Ref<UISequence>& s) { return !s || s.get() == seq; });
}
