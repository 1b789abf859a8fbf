/*
 * Every way of changing the main menu's page, whether a flick, a released drag, a tab press or a
 * call by index, ends in SetActivePage(page). It records the page, gives the scroll view its new
 * target, closes the top menu popup and updates the tab bar. Initialize has to run first, because
 * the page list is empty until then. The static swipe flag gates both gesture handlers, and
 * SetSwipingEnabled passes the same value on to the scroll view.
 */
#include "menus/UI_MainMenu_Pages.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Log.h"
#include "hero/SwipeRecognition.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page.h"
#include "menus/UI_MainMenu_Pages_AspectRatio.h"
#include "menus/UI_MainMenu_Pages_ScrollView.h"
#include "menus/UI_MainMenu_TabButtons.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

using namespace engine;

void UI_MainMenu_Pages::Reflect(TypeBuilder<UI_MainMenu_Pages>& t) {
    t.field("m_tabButtons", &UI_MainMenu_Pages::m_tabButtons);
}
ENGINE_REGISTER(UI_MainMenu_Pages);

void UI_MainMenu_Pages::Initialize(const std::vector<UI_MainMenu_Page*>& pages) {
    ScrollView = GetComponentInChildren<UI_MainMenu_Pages_ScrollView>(true);
    m_pages.clear();
    for (UI_MainMenu_Page* p : pages) m_pages.emplace_back(p);
    // The screen's rectangle is known before the pages take its width.
    Canvas::ForceUpdateCanvases();
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->Initialize(static_cast<int>(i));
    if (auto* aspect = GetComponentInChildren<UI_MainMenu_Pages_AspectRatio>(true)) aspect->SetPages(pages);
    // The tabs must exist before the first SetActivePage below, because the bar looks up the
    // active tab among those it has created.
    if (UI_MainMenu_TabButtons* tabs = m_tabButtons.get()) tabs->Initialize(pages);
    // The third page opens first: with five pages that is the middle one, at scroll target 2 / 4 =
    // 0.5. With one or two pages the first one opens.
    if (m_pages.size() > 2) SetActivePage(m_pages[2].get());
    else if (!m_pages.empty()) SetActivePage(m_pages.front().get());
    SetSwipingEnabled(true);
}

void UI_MainMenu_Pages::SetActivePage(UI_MainMenu_Page* page) {
    if (!IsAlive(page)) return;
    ActivePage = page;
    if (UI_MainMenu_Pages_ScrollView* view = ScrollView.get()) {
        // The page index is divided by the last index to give the 0 to 1 scroll range: of five
        // pages, index 3 gives 3 / 4 = 0.75. A single page would divide by zero, so its target is
        // 0.
        const float last = static_cast<float>(m_pages.size()) - 1.f;
        view->SetHorizontalTarget(last > 0.f ? static_cast<float>(page->Index) / last : 0.f);
    }
    if (UI_MainMenu* menu = UI_MainMenu::Instance())
        if (::PopupManager* stack = menu->PopupManager.get()) stack->CloseTopPopup();
    // The tab bar raises TabButtonPressed at the end of its own SetActivePage, so the event is
    // invoked here only when there is no bar. Listeners hear it once per change either way.
    if (UI_MainMenu_TabButtons* tabs = m_tabButtons.get()) tabs->SetActivePage(page);
    else UI_MainMenu_TabButtons::TabButtonPressed.Invoke();
}

void UI_MainMenu_Pages::SetActivePage(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) {
        Debug::LogWarning("UI_MainMenu_Pages: no page " + std::to_string(index));
        return;
    }
    SetActivePage(m_pages[index].get());
}

void UI_MainMenu_Pages::SetSwipingEnabled(bool enabled) {
    m_swipeEnabled = enabled;
    if (UI_MainMenu_Pages_ScrollView* view = ScrollView.get()) view->SetScrollEnabled(enabled);
}

void UI_MainMenu_Pages::SetMenuSwipingEnabled(bool enabled) {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    if (UI_MainMenu_Pages* pages = menu ? menu->Pages.get() : nullptr) pages->SetSwipingEnabled(enabled);
    else m_swipeEnabled = enabled;
}

void UI_MainMenu_Pages::OnEnable() {
    Ref<UI_MainMenu_Pages> self(this);
    m_swipe = ScopedSubscription<SwipeDirection>(SwipeRecognition::OnSwipe, [self](SwipeDirection d) {
        if (UI_MainMenu_Pages* p = self.get()) p->OnSwipe(d);
    });
    m_up = ScopedSubscription<>(SwipeRecognition::OnUp, [self] {
        if (UI_MainMenu_Pages* p = self.get()) p->OnUp();
    });
}

void UI_MainMenu_Pages::OnDisable() {
    m_swipe.Reset();
    m_up.Reset();
}

namespace {
bool AnyPopupStacked() {
    if (UI_MainMenu* menu = UI_MainMenu::Instance())
        if (::PopupManager* stack = menu->PopupManager.get(); stack && !stack->Popups().empty()) return true;
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (::PopupManager* stack = overlay->PopupManager(); stack && !stack->Popups().empty()) return true;
    return false;
}
}  // namespace

void UI_MainMenu_Pages::OnSwipe(SwipeDirection direction) {
    if (!m_swipeEnabled || AnyPopupStacked() || m_pages.empty()) return;
    UI_MainMenu_Page* active = ActivePage.get();
    if (!active) return;
    int index = active->Index;
    if (direction == SwipeDirection::Right) ++index;
    else if (direction == SwipeDirection::Left) --index;
    else return;
    // A swipe past either end stays on the end page: from index 4 of five, Right gives 5, which is
    // clamped back to 4. SetActivePage still runs then and sets the same target again.
    index = std::clamp(index, 0, static_cast<int>(m_pages.size()) - 1);
    SetActivePage(m_pages[index].get());
}

void UI_MainMenu_Pages::OnUp() {
    if (!SwipeRecognition::HasSwiped || !m_swipeEnabled) return;
    UI_MainMenu_Page* nearest = nullptr;
    float best = 0.f;
    // The page whose x position is closest to 0 wins, so the centre of the view is taken to lie at
    // x = 0. With pages at -3 and 7 the first is chosen; on a tie the earlier page stays.
    for (const Ref<UI_MainMenu_Page>& r : m_pages) {
        UI_MainMenu_Page* p = r.get();
        if (!p) continue;
        const float d = std::abs(p->transform()->position().x);
        if (!nearest || d < best) {
            nearest = p;
            best = d;
        }
    }
    if (nearest) SetActivePage(nearest);
}

UI_MainMenu_TabButtons* UI_MainMenu_Pages::TabButtons() const { return m_tabButtons.get(); }
