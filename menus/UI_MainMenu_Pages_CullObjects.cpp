/*
 * Matches the listed objects to the pager's scroll position and the menu's popup stack in every
 * update. Update reaches the scroll view through the menu and its pager, asks Shown once per group
 * and applies that answer to all live objects of the group.
 */
#include "menus/UI_MainMenu_Pages_CullObjects.h"

#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Pages.h"
#include "menus/UI_MainMenu_Pages_ScrollView.h"
#include "ui/PopupManager.h"

using namespace engine;

void UI_MainMenu_Pages_CullObjects::Cullable::Reflect(TypeBuilder<Cullable>& t) {
    t.field("Objects", &Cullable::Objects)
        .field("ScrollRectMinMax", &Cullable::ScrollRectMinMax)
        .field("HideIfAnyPopupOpen", &Cullable::HideIfAnyPopupOpen);
}
ENGINE_REGISTER(UI_MainMenu_Pages_CullObjects::Cullable);

void UI_MainMenu_Pages_CullObjects::Reflect(TypeBuilder<UI_MainMenu_Pages_CullObjects>& t) {
    t.field("m_cullables", &UI_MainMenu_Pages_CullObjects::m_cullables);
}
ENGINE_REGISTER(UI_MainMenu_Pages_CullObjects);

bool UI_MainMenu_Pages_CullObjects::Shown(const Cullable& c, float p, bool menuPopupStacked) {
    // Both bounds are exclusive: with the default window of 0 to 1, a position of exactly 0 or 1
    // hides the group. A group meant for the first page needs a lower bound below 0.
    if (!(p > c.ScrollRectMinMax.x && p < c.ScrollRectMinMax.y)) return false;
    return !(c.HideIfAnyPopupOpen && menuPopupStacked);
}

void UI_MainMenu_Pages_CullObjects::Update() {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    UI_MainMenu_Pages* pages = menu ? menu->Pages.get() : nullptr;
    UI_MainMenu_Pages_ScrollView* view = pages ? pages->ScrollView.get() : nullptr;
    // Without a scroll view the objects keep their last state.
    if (!view) return;
    const float p = view->Position();
    const ::PopupManager* stack = menu->PopupManager.get();
    const bool stacked = stack && !stack->Popups().empty();
    for (const Cullable& c : m_cullables) {
        const bool on = Shown(c, p, stacked);
        for (const Ref<GameObject>& o : c.Objects)
            if (GameObject* g = o.get()) g->SetActive(on);
    }
}
