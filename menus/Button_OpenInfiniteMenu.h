#pragma once
// The adventure page's button to the endless-mode view.
#include "engine/Reflection.h"

class Button_OpenInfiniteMenu : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_OpenInfiniteMenu, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_OpenInfiniteMenu>& t);
    void OnClick();
};
