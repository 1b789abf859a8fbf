/*
 * Carries what the menu pages share: static events for an in-page view opening and closing, a
 * state with a change event on the page itself, and a tab bar subscription held while the page is
 * enabled. The static events outlive a single page, so a reset hook registered at start-up empties
 * them. A derived page that overrides OnEnable or OnDisable must call the base version, or its
 * OnTabButtonPressed stops being reached.
 */
#include "menus/UI_MainMenu_Page.h"

#include "engine/Canvas.h"
#include "engine/Layout.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "menus/UI_MainMenu_TabButtons.h"

using namespace engine;

Event<> UI_MainMenu_Page::ContextMenuOpened;
Event<> UI_MainMenu_Page::ContextMenuClosed;
Event<> UI_MainMenu_TabButtons::TabButtonPressed;

namespace {
// The comma expression runs Register for its side effect during static initialisation, then yields
// true as the value of the constant.
const bool kReset = (EngineReset::Register("UI_MainMenu_Page",
                                           [] {
                                               UI_MainMenu_Page::ContextMenuOpened.Clear();
                                               UI_MainMenu_Page::ContextMenuClosed.Clear();
                                               UI_MainMenu_TabButtons::TabButtonPressed.Clear();
                                           }),
                     true);
}

void UI_MainMenu_Page::PageData::Reflect(TypeBuilder<PageData>& t) {
    t.field("Name", &PageData::Name).field("Icon", &PageData::Icon);
}
ENGINE_REGISTER(UI_MainMenu_Page::PageData);

void UI_MainMenu_Page::Reflect(TypeBuilder<UI_MainMenu_Page>& t) {
    t.field("m_pageData", &UI_MainMenu_Page::m_pageData)
        .field("m_scaler", &UI_MainMenu_Page::m_scaler)
        .field("m_layoutElement", &UI_MainMenu_Page::m_layoutElement);
}
ENGINE_REGISTER(UI_MainMenu_Page);

void UI_MainMenu_Page::Initialize(int index) {
    Index = index;
    // A page authored without them takes the scaler above it and its own layout element.
    if (!m_scaler) m_scaler = GetComponentInParent<CanvasScaler>(true);
    if (!m_layoutElement) m_layoutElement = GetComponent<LayoutElement>();
    CanvasScaler* scaler = m_scaler.get();
    LayoutElement* layout = m_layoutElement.get();
    // Without a scaler or layout element the index is still set, but the width stays as authored.
    if (!scaler || !layout) return;
    if (RectTransform* rt = RectTransform::Of(scaler->gameObject())) layout->set_preferredWidth(rt->rect().width);
}

void UI_MainMenu_Page::SetState(STATE state) {
    // Stored before the event is raised, so listeners that read State see the new value. Setting
    // the same state again still raises the event.
    State = state;
    OnStateUpdated.Invoke();
}

void UI_MainMenu_Page::OnContextMenuOpened() { ContextMenuOpened.Invoke(); }
void UI_MainMenu_Page::OnContextMenuClosed() { ContextMenuClosed.Invoke(); }

void UI_MainMenu_Page::OnEnable() {
    // A token of 0 means not subscribed, which keeps a repeated enable from adding a second
    // handler.
    if (m_tabToken == 0) m_tabToken = UI_MainMenu_TabButtons::TabButtonPressed.Subscribe([r = Ref<UI_MainMenu_Page>(this)] {
        if (UI_MainMenu_Page* p = r.get()) p->OnTabButtonPressed();
    });
}

void UI_MainMenu_Page::OnDisable() {
    UI_MainMenu_TabButtons::TabButtonPressed.Unsubscribe(m_tabToken);
    m_tabToken = 0;
}
