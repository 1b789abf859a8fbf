#pragma once
// The account-level bar of the menus and of the level-end summary.
#include "engine/Reflection.h"

class UI_PermaLevelDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_PermaLevelDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_PermaLevelDisplay>&) {}
    void SetToStart();
    void Animate();
};
