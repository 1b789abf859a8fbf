#pragma once
// The main-menu pager.
#include "engine/GameObject.h"

class UI_MainMenu_Pages : public engine::MonoBehaviour {
public:
    void SetActivePage(int index);
    // Off while an in-page view scrolls sideways.
    void SetSwipingEnabled(bool enabled);
};
