#pragma once
// The main menu's root; exists only while the menu scene is loaded.
#include "foundation/SingletonBehaviour.h"

class UI_MainMenu : public SingletonBehaviour<UI_MainMenu> {};
