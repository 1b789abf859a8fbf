#pragma once
// The pager's scroll view: while the pointer is up it eases the engine scroll
// view toward the active page (0 = first page, 1 = last page); while held the
// view follows the finger. Either way it hands the menu village the position.
// Hands the pager its pages when it starts.
#include "engine/Reflection.h"
#include "engine/ScrollRect.h"

class UI_MainMenu_Pages;

class UI_MainMenu_Pages_ScrollView : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_Pages_ScrollView, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Pages_ScrollView>& t);

    engine::Ref<engine::ScrollRect> ScrollRect;

    void SetHorizontalTarget(float target) { m_targetPos = target; }
    float HorizontalTarget() const { return m_targetPos; }
    void SetScrollEnabled(bool enabled);
    // The pager's current normalized position; 0 without a scroll view.
    float Position() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<UI_MainMenu_Pages> m_pages;
    float m_damping = 10.f;
    float m_targetPos = 0.f;
    engine::Ref<engine::Transform> m_pageParent;
};
