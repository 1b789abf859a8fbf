#pragma once
// A modal screen: a root that stays active and a content child with the appear
// and disappear clips. Opened and closed only through its PopupManager.
#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class PopupManager;

class Popup : public engine::MonoBehaviour {
    ENGINE_TYPE(Popup, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Popup>& t);

    // True from Open until the close routine has finished.
    bool IsOpen() const { return m_isOpen; }
    // False until the popup has woken.
    virtual bool ReadyToOpen() const { return m_readyToOpen; }
    void SetReadiness(bool ready) { m_readyToOpen = ready; }

    void Awake() override;
    void OnDestroy() override;
    virtual void Open();
    virtual void Close();

    // Registers each given clip under its own name; a null clip keeps the stored one.
    void SetClips(engine::Animation* animator, engine::AnimationClip* appear, engine::AnimationClip* disappear);
    void PlayAnimation(engine::AnimationClip* clip);
    // Steps the clip by unscaled frame time (paused game).
    engine::Routine SampleAnimation(engine::AnimationClip* clip);
    engine::Routine OpenSequence();
    engine::Routine CloseSequence();
    void StopOnGoingRoutine();

    PopupManager* Manager() const;
    // The content object switched on while shown (the animator's object), or null.
    engine::GameObject* Content() const;
    bool Sampling() const { return m_sampling; }

protected:
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_appearAnimation;
    engine::Ref<engine::AnimationClip> m_disappearAnimation;

private:
    void SetActing(bool acting);
    bool Animating();
    // Runs on the manager; on the popup itself when there is none.
    engine::RoutineHandle StartOnHost(engine::Routine r);
    void StopOnHost(engine::RoutineHandle h);

    engine::Ref<PopupManager> m_popupManager;
    engine::RoutineHandle m_onGoingRoutine;
    engine::RoutineHandle m_samplingRoutine;
    bool m_isOpen = false;
    bool m_readyToOpen = false;
    bool m_sampling = false;
};
