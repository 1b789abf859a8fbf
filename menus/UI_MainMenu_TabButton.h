#pragma once
// One tab of the main menu's tab bar, linked to one page. Its look follows the
// page: active, inactive, highlighted (something significant waits there) or
// the back look while the page shows an in-page view; active and back tabs are
// wider, and the width eases over 0.3 s.
#include <vector>

#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Layout.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"

class UI_MainMenu_Page;

class UI_MainMenu_TabButton : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_TabButton, engine::MonoBehaviour)
public:
    enum class STATE { Active = 0, Inactive = 1, Highlighted = 2, BackButton = 3 };
    static constexpr float kWidthAnimationTime = 0.3f;

    static void Reflect(engine::TypeBuilder<UI_MainMenu_TabButton>& t);

    engine::Ref<UI_MainMenu_Page> LinkedPage;

    void Initialize(UI_MainMenu_Page* page);
    void UpdateState();
    void SetState(STATE state);
    void OnClick();
    STATE State() const { return m_state; }
    float Width() const;
    float WidthOf(STATE state) const;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine AnimateWidth(float target);

    STATE m_state = STATE::Inactive;
    std::vector<engine::Ref<engine::Image>> m_mainIcons;
    std::vector<engine::Ref<engine::Text>> m_nameTexts;
    engine::Ref<engine::GameObject> m_contentActive, m_contentInactive, m_contentHighlight, m_contentBack;
    engine::Ref<engine::GameObject> m_notificationNew, m_notificationUpgrade;
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::LayoutElement> m_layoutElement;
    float m_inactiveWidth = 100.f;
    float m_activeWidth = 220.f;
    engine::RoutineHandle m_widthAnimation;
    engine::EventToken m_pageToken = 0;
};
