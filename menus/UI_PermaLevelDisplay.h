#pragma once
// The account-level bar of the menus and of the level-end summary: the level
// and the experience between this level's requirement and the next. On the
// level-end summary it animates the run's experience for one second and
// triggers at most one account level-up.
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"

class UI_PermaLevelDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_PermaLevelDisplay, engine::MonoBehaviour)
public:
    static constexpr float kAnimationTime = 1.f;

    static void Reflect(engine::TypeBuilder<UI_PermaLevelDisplay>& t);
    // The bar at the experience of the run's start.
    void SetToStart();
    // Fills the bar from the run's start to the current experience.
    void Animate();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowLevelAndRange();
    void OnLevelUp();
    engine::Routine AnimateSequence();

    engine::Ref<engine::Text> m_textLevel;
    engine::Ref<engine::Slider> m_slider;
    engine::ScopedSubscription<> m_levelUp;
};
