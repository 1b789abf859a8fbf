#pragma once
// The main menu's tab bar: one tab per page.
#include "engine/Event.h"
#include "engine/GameObject.h"

class UI_MainMenu_TabButtons : public engine::MonoBehaviour {
public:
    // Raised after every change of the active page.
    static engine::Event<> TabButtonPressed;
};
