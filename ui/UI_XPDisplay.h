/*
 * Declares a bar that listens to XPLevels while enabled and keeps one fill routine at a time.
 * OnLevelUp, OnXPLevelSet and OnXPReceived are the handlers for those events.
 */
#pragma once
// The run's level and experience bar. Its fill animation drives the run's
// level-ups: each bound the fill passes calls XPLevels::OnLevelUp.
#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"

class UI_XPDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_XPDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_XPDisplay>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnLevelUp();
    void OnXPLevelSet();
    void OnXPReceived();
    // Covers the appear clip, the pauses and the disappear clip as well as the fill itself.
    bool Receiving() const { return m_receiveXPSequence.IsRunning(); }

private:
    engine::Routine ReceiveXPSequence();
    void SetLevelText();
    void SetBounds();

    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAppear;
    engine::Ref<engine::AnimationClip> m_clipDisappear;

    engine::RoutineHandle m_receiveXPSequence;
    float m_previousValue = 0.f;
    // Kept as members so that the subscriptions last beyond OnEnable, until OnDisable resets them.
    engine::ScopedSubscription<> m_levelUp, m_received, m_levelSet;
};
