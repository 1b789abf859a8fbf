#pragma once
// The wide heads-up bar of a boss fight: one fill for the summed health of
// every boss of the fight.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"

class Destroyable;

class UI_BossHealthBar : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_BossHealthBar, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_BossHealthBar>& t);

    engine::GameObject* Visual() const;
    engine::Slider* Slider() const { return m_slider.get(); }
    engine::Text* TitleText() const { return m_textTopic.get(); }

    void Update() override;
    void InitializeBoss(const std::vector<engine::Ref<Destroyable>>& destroyables, const std::string& title);
    // Plays the disappear clip and hides the bar; the bosses stay held.
    void OnBossDeath();

private:
    engine::Routine Disappear();
    engine::Ref<engine::Text> m_textTopic;
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAppear;
    engine::Ref<engine::AnimationClip> m_clipDisappear;
    std::vector<engine::Ref<Destroyable>> m_destroyables;
    engine::RoutineHandle m_disappearSequence;
};
