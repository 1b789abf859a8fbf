#pragma once
// Components the authored screens put beside a button: a press-and-release
// animation that keeps working while the game is paused (stepped by hand in
// real time at time scale 0), and the shared click sound on press.
#include "engine/Animation.h"
#include "engine/EventSystem.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"

class Button_Animation : public engine::MonoBehaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
    ENGINE_TYPE(Button_Animation, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Animation>& t);

    // Registers both clips on the animation component under their own names.
    void SetClips(engine::Animation* animator, engine::AnimationClip* down, engine::AnimationClip* up);
    engine::Routine SampleAnimation(engine::AnimationClip* clip);

    void Start() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    void Animate(engine::AnimationClip* clip);

    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_downClip, m_upClip;
    engine::RoutineHandle m_sampleRoutine;
};

class Button_Audio : public engine::MonoBehaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    ENGINE_TYPE(Button_Audio, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Audio>&) {}
    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData&) override {}

private:
    engine::Ref<engine::Button> m_button;
};
