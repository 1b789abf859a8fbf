#pragma once
// The first-time guidance of the menu scene: one sequence of taps at a time,
// shown by a tapping finger over the pending target. One per menu scene; the
// sequences are its descendants, the targets are collected from the menu and
// the overlay one frame after it starts (targets made later are not seen).
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class FTUEObject;
class FTUESequence;

class FTUEManager : public SingletonBehaviour<FTUEManager> {
    ENGINE_TYPE(FTUEManager, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<FTUEManager>& t);

    // Hierarchy order, collected when the manager wakes.
    std::vector<engine::Ref<FTUESequence>> FTUESequences;
    // The finger shown now, or null.
    engine::Ref<engine::GameObject> TappingFinger;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts the best triggered sequence (highest priority, then hierarchy order); a running
    // sequence is replaced, also by itself at its first step.
    void PollSequences();
    void OnFTUEObjectClicked(FTUEObject* target);
    // Moves the finger to the target, or removes it (null).
    void SetActiveFTUEObject(FTUEObject* target);
    void OnSequenceCompleted();
    FTUEObject* GetFTUEObjectByID(const std::string& id) const;
    FTUESequence* GetFTUESequenceByID(const std::string& id) const;
    void DuplicateFTUEObjectCheck() const;
    void DuplicateFTUESequenceCheck() const;

    void SetTutorialFingerTemplate(engine::GameObject* finger) { m_tutorialFingerTemplate = finger; }
    FTUESequence* CurrentSequence() const;
    bool Initialized() const { return m_initialized; }
    const std::vector<engine::Ref<FTUEObject>>& FTUEObjects() const { return m_FTUEObjects; }

private:
    engine::Routine CollectNextFrame();
    void CollectTargets();

    engine::Ref<FTUESequence> m_currentSequence;
    std::vector<engine::Ref<FTUEObject>> m_FTUEObjects;
    engine::Ref<engine::GameObject> m_tutorialFingerTemplate;
    engine::EventToken m_inventoryToken = 0;
    bool m_initialized = false;
};
