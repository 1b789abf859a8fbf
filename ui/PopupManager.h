#pragma once
// The popup stack of one interface root.
#include "engine/GameObject.h"

class PopupManager : public engine::MonoBehaviour {
public:
    void CloseAllPopups();
};
