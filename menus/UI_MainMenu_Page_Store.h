#pragma once
// The store page of the main menu.
#include "engine/GameObject.h"

class UI_MainMenu_Page_Store : public engine::MonoBehaviour {
public:
    // Normalised vertical position: 0 bottom, 1 top.
    void SetScrollRectVertical(float position);
};
