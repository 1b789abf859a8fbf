#pragma once
// The run's interface root.
#include "foundation/SingletonBehaviour.h"

class UI_Ingame : public SingletonBehaviour<UI_Ingame> {
public:
    void OpenPausePopup();
};
