#pragma once
// The tooltip widget and the overlay sequence that shows it above a sender.
#include <string>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "ui/UISequence.h"

class UI_ToolTip : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ToolTip, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_ToolTip>& t);
    // Sets the text and plays the appear clip from its start.
    void TipSequence(const std::string& text);
    // Plays the disappear clip.
    void Hide();
    const engine::Text* TextField() const { return m_text.get(); }

private:
    void PlayFromStart(engine::AnimationClip* clip);
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAppear;
    engine::Ref<engine::AnimationClip> m_clipDisappear;
};

class UI_ToolTipSequence : public UISequence {
    ENGINE_TYPE(UI_ToolTipSequence, UISequence)
public:
    // Shown for 2 s of game time, then hidden over 0.5 s.
    static constexpr float ShowSeconds = 2.f;
    static constexpr float HideSeconds = 0.5f;

    void Awake() override;
    void ShowTip(const std::string& text, engine::Transform* sender, float heightOffset);
    UI_ToolTip* ToolTip() const { return m_toolTip.get(); }

private:
    engine::Routine TipRoutine(std::string text);
    engine::Ref<UI_ToolTip> m_toolTip;
    engine::RoutineHandle m_sequence;
};
