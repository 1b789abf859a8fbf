/*
 * Start collects the pages and passes them to the pager, which answers through SetHorizontalTarget
 * and SetScrollEnabled. From then on LateUpdate moves the view toward the stored target and
 * forwards the resulting position to the village.
 */
#include "menus/UI_MainMenu_Pages_ScrollView.h"

#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "menus/MainMenu_VillageManager.h"
#include "menus/UI_MainMenu_Page.h"
#include "menus/UI_MainMenu_Pages.h"

using namespace engine;

void UI_MainMenu_Pages_ScrollView::Reflect(TypeBuilder<UI_MainMenu_Pages_ScrollView>& t) {
    t.field("m_pages", &UI_MainMenu_Pages_ScrollView::m_pages)
        .field("m_damping", &UI_MainMenu_Pages_ScrollView::m_damping)
        .field("m_pageParent", &UI_MainMenu_Pages_ScrollView::m_pageParent);
}
ENGINE_REGISTER(UI_MainMenu_Pages_ScrollView);

void UI_MainMenu_Pages_ScrollView::Awake() {
    ScrollRect = GetComponentInChildren<engine::ScrollRect>(true);
    if (RectMask2D* mask = GetComponent<RectMask2D>()) mask->set_enabled(true);
}

void UI_MainMenu_Pages_ScrollView::Start() {
    // The order found here becomes each page's index, and so its tab order and scroll target. The
    // pager enables scrolling during this call, which needs the ScrollRect found in Awake.
    if (UI_MainMenu_Pages* pages = m_pages.get()) pages->Initialize(GetComponentsInChildren<UI_MainMenu_Page>(true));
}

void UI_MainMenu_Pages_ScrollView::SetScrollEnabled(bool enabled) {
    if (engine::ScrollRect* view = ScrollRect.get()) view->set_enabled(enabled);
}

float UI_MainMenu_Pages_ScrollView::Position() const {
    const engine::ScrollRect* view = ScrollRect.get();
    return view ? view->horizontalNormalizedPosition() : 0.f;
}

void UI_MainMenu_Pages_ScrollView::LateUpdate() {
    engine::ScrollRect* view = ScrollRect.get();
    if (!view) return;
    // Each frame covers a fraction of the remaining distance: with damping 10 and a 0.02 s frame
    // that is 0.2, so from 0 toward 0.5 the view goes to 0.1, then 0.18.
    if (!Input::GetMouseButton(0))
        view->set_horizontalNormalizedPosition(Mathf::Lerp(view->horizontalNormalizedPosition(), m_targetPos, Time::deltaTime() * m_damping));
    // Held or not, the village camera moves with the pages.
    if (MainMenu_VillageManager* village = MainMenu_VillageManager::Instance())
        village->SetNormalizedPosition(view->horizontalNormalizedPosition());
}
