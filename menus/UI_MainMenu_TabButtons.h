#pragma once
// The main menu's tab bar: one tab per page.
#include <functional>

#include "engine/Event.h"
#include "engine/GameObject.h"

class UI_MainMenu_TabButtons : public engine::MonoBehaviour {
public:
    // Raised after every change of the active page.
    static engine::Event<> TabButtonPressed;
    // The one-shot action of the back tab and the back key while an in-page view is open.
    static void SetBackButtonAction(std::function<void()> action);
};
