#pragma once
// The adventure page of the main menu.
#include "foundation/SingletonBehaviour.h"

class World;

class UI_MainMenu_Page_Adventure : public SingletonBehaviour<UI_MainMenu_Page_Adventure> {
public:
    // Shows the world and makes it current with its next locked level.
    void InitializeWorld(World* world);
};
