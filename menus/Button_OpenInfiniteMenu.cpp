/*
 * Forwards a click to the adventure page, preferring the page above the button and falling back to
 * the page's shared instance when the button sits elsewhere.
 */
#include "menus/Button_OpenInfiniteMenu.h"

#include "menus/UI_MainMenu_Page_Adventure.h"

void Button_OpenInfiniteMenu::Reflect(engine::TypeBuilder<Button_OpenInfiniteMenu>& t) {
    t.op("OnClick", &Button_OpenInfiniteMenu::OnClick);
}
ENGINE_REGISTER(Button_OpenInfiniteMenu);

void Button_OpenInfiniteMenu::OnClick() {
    UI_MainMenu_Page_Adventure* page = GetComponentInParent<UI_MainMenu_Page_Adventure>(true);
    if (!page) page = UI_MainMenu_Page_Adventure::Instance();
    if (page) page->OpenInfiniteMenu();
}
