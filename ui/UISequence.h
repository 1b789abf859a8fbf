#pragma once
// Overlay animations that are not popups (reveals, the toast, the tooltip) and
// the list of those running.
#include <vector>

#include "engine/Reflection.h"

class UISequenceManager;

class UISequence : public engine::MonoBehaviour {
    ENGINE_TYPE(UISequence, engine::MonoBehaviour)
public:
    bool Active() const { return m_active; }
    void StartSequence();
    void EndSequence();

private:
    UISequenceManager* Manager();
    engine::Ref<UISequenceManager> m_manager;
    bool m_active = false;
};

class UISequenceManager : public engine::MonoBehaviour {
    ENGINE_TYPE(UISequenceManager, engine::MonoBehaviour)
public:
    const std::vector<engine::Ref<UISequence>>& Sequences() const { return m_sequences; }
    // Some sequence has started and not yet ended.
    bool Active() const;
    void OnSequenceStart(UISequence* seq);
    void OnSequenceEnd(UISequence* seq);
    void Awake() override { m_sequences.clear(); }

private:
    std::vector<engine::Ref<UISequence>> m_sequences;
};
