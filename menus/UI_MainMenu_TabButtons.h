#pragma once
// The main menu's tab bar: one tab per page, built when the pager starts. The
// active tab turns into a back button while its page shows an in-page view;
// the view's closing operation is the one-shot back action, run by that tab or
// by the device back key. A view closed any other way (its own button, a page
// change) clears the action and its back-key subscription with it.
#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class AndroidBackButton;
class UI_MainMenu_Page;
class UI_MainMenu_TabButton;

class UI_MainMenu_TabButtons : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_TabButtons, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_TabButtons>& t);

    // Raised after every change of the active page.
    static engine::Event<> TabButtonPressed;

    // Stores the one-shot back action; the back key runs it from now on (one subscription at a time).
    static void SetBackButtonAction(std::function<void()> action);
    // Runs and clears the back action and leaves the back key.
    static void OnBackButtonPressed();
    // Drops the back action and leaves the back key without running it.
    static void ClearBackButtonAction();
    static bool HasBackButtonAction() { return static_cast<bool>(s_backButtonAction); }

    // One tab per page, in order, under the button parent.
    void Initialize(const std::vector<UI_MainMenu_Page*>& pages);
    void SetActivePage(UI_MainMenu_Page* page);
    const std::vector<engine::Ref<UI_MainMenu_TabButton>>& Tabs() const { return m_tabButtons; }
    UI_MainMenu_TabButton* ActiveButton() const;
    UI_MainMenu_TabButton* TabFor(const UI_MainMenu_Page* page) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnContextMenuOpened();
    void OnContextMenuClosed();

    engine::Ref<engine::Transform> m_buttonParent;
    engine::Ref<engine::GameObject> m_tabButtonTemplate;
    std::vector<engine::Ref<UI_MainMenu_TabButton>> m_tabButtons;
    engine::Ref<UI_MainMenu_TabButton> m_activeButton;
    engine::ScopedSubscription<> m_opened, m_closed;

    static inline std::function<void()> s_backButtonAction;
    static inline engine::EventToken s_backKeyToken = 0;
};
