/*
 * Keeps references to the pager's pages, replacing the earlier list at each call.
 */
#include "menus/UI_MainMenu_Pages_AspectRatio.h"

#include "menus/UI_MainMenu_Page.h"

ENGINE_REGISTER(UI_MainMenu_Pages_AspectRatio);

void UI_MainMenu_Pages_AspectRatio::SetPages(const std::vector<UI_MainMenu_Page*>& pages) {
    m_pages.assign(pages.begin(), pages.end());
}
