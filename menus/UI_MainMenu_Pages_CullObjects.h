#pragma once
// Switches groups of objects on only while the pager's position lies inside
// each group's open window (and, where asked, no menu popup is stacked).
// Runs every frame.
#include <vector>

#include "engine/Math.h"
#include "engine/Reflection.h"

class UI_MainMenu_Pages_CullObjects : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_Pages_CullObjects, engine::MonoBehaviour)
public:
    struct Cullable {
        ENGINE_RECORD(Cullable)
    public:
        std::vector<engine::Ref<engine::GameObject>> Objects;
        engine::Vector2 ScrollRectMinMax{0.f, 1.f};
        bool HideIfAnyPopupOpen = false;
        static void Reflect(engine::TypeBuilder<Cullable>& t);
    };

    static void Reflect(engine::TypeBuilder<UI_MainMenu_Pages_CullObjects>& t);
    // Whether a group is shown at pager position p.
    static bool Shown(const Cullable& c, float p, bool menuPopupStacked);
    void Update() override;

private:
    std::vector<Cullable> m_cullables;
};
