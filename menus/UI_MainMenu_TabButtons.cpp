/*
 * Builds one tab per page from a template and keeps their looks in step with the active page. The
 * pager calls Initialize and then SetActivePage; the pages' context menu events switch the active
 * tab to its back look and return it to normal. The back action and its key subscription are
 * static, shared by the back tab and the Android back key, and are set and dropped together.
 */
#include "menus/UI_MainMenu_TabButtons.h"

#include "engine/Log.h"
#include "engine/Player.h"
#include "menus/UI_MainMenu_Page.h"
#include "menus/UI_MainMenu_TabButton.h"
#include "ui/AndroidBackButton.h"

using namespace engine;

namespace {
// The comma expression registers the reset callback during static initialization; the constant
// exists only for that. The back action is static and would otherwise outlive a reset.
const bool kReset = (EngineReset::Register("UI_MainMenu_TabButtons", [] { UI_MainMenu_TabButtons::ClearBackButtonAction(); }),
                     true);
}

void UI_MainMenu_TabButtons::Reflect(TypeBuilder<UI_MainMenu_TabButtons>& t) {
    t.field("m_buttonParent", &UI_MainMenu_TabButtons::m_buttonParent)
        .field("m_tabButtonTemplate", &UI_MainMenu_TabButtons::m_tabButtonTemplate);
}
ENGINE_REGISTER(UI_MainMenu_TabButtons);

void UI_MainMenu_TabButtons::SetBackButtonAction(std::function<void()> action) {
    s_backButtonAction = std::move(action);
    // Token 0 means not subscribed. A second call before the action is used replaces the action
    // but keeps the one key subscription, so a key press runs it once.
    if (s_backKeyToken == 0)
        s_backKeyToken = AndroidBackButton::BackButtonPressed.Subscribe([](AndroidBackButton*) { OnBackButtonPressed(); });
}

void UI_MainMenu_TabButtons::OnBackButtonPressed() {
    // Taken first: the action closes a view, which clears the action on its way.
    std::function<void()> action = std::exchange(s_backButtonAction, nullptr);
    // The subscription also ends before the action runs. If the action sets a new back action,
    // that one gets its own fresh subscription, which nothing here removes afterwards.
    AndroidBackButton::BackButtonPressed.Unsubscribe(std::exchange(s_backKeyToken, 0));
    if (action) action();
}

void UI_MainMenu_TabButtons::ClearBackButtonAction() {
    s_backButtonAction = nullptr;
    AndroidBackButton::BackButtonPressed.Unsubscribe(std::exchange(s_backKeyToken, 0));
}

// Tabs are appended to the list, so this expects a single call per bar.
void UI_MainMenu_TabButtons::Initialize(const std::vector<UI_MainMenu_Page*>& pages) {
    GameObject* tmpl = m_tabButtonTemplate.get();
    if (!tmpl) {
        Debug::LogError("UI_MainMenu_TabButtons: no tab template");
        return;
    }
    Transform* parent = m_buttonParent.get() ? m_buttonParent.get() : transform();
    for (UI_MainMenu_Page* page : pages) {
        GameObject* g = engine::World::Instantiate(tmpl, parent);
        g->transform()->set_localScale(Vector3(1.f));
        UI_MainMenu_TabButton* tab = g->GetComponent<UI_MainMenu_TabButton>();
        if (!tab) {
            Debug::LogError("UI_MainMenu_TabButtons: the tab template has no UI_MainMenu_TabButton");
            // The unusable copy is removed and building stops, since each further copy would come
            // from the same template.
            engine::World::Destroy(g);
            return;
        }
        tab->Initialize(page);
        m_tabButtons.emplace_back(tab);
    }
}

UI_MainMenu_TabButton* UI_MainMenu_TabButtons::TabFor(const UI_MainMenu_Page* page) const {
    for (const Ref<UI_MainMenu_TabButton>& r : m_tabButtons)
        if (UI_MainMenu_TabButton* tab = r.get(); tab && tab->LinkedPage.get() == page) return tab;
    return nullptr;
}

void UI_MainMenu_TabButtons::SetActivePage(UI_MainMenu_Page* page) {
    m_activeButton = TabFor(page);
    for (const Ref<UI_MainMenu_TabButton>& r : m_tabButtons) {
        UI_MainMenu_TabButton* tab = r.get();
        if (!tab) continue;
        if (tab == m_activeButton.get()) tab->SetState(UI_MainMenu_TabButton::STATE::Active);
        else tab->UpdateState();
    }
    // Raised last, so listeners already find the new tab in ActiveButton and all looks updated.
    TabButtonPressed.Invoke();
}

void UI_MainMenu_TabButtons::OnEnable() {
    Ref<UI_MainMenu_TabButtons> self(this);
    m_opened = ScopedSubscription<>(UI_MainMenu_Page::ContextMenuOpened, [self] {
        if (UI_MainMenu_TabButtons* t = self.get()) t->OnContextMenuOpened();
    });
    m_closed = ScopedSubscription<>(UI_MainMenu_Page::ContextMenuClosed, [self] {
        if (UI_MainMenu_TabButtons* t = self.get()) t->OnContextMenuClosed();
    });
}

void UI_MainMenu_TabButtons::OnDisable() {
    m_opened.Reset();
    m_closed.Reset();
}

void UI_MainMenu_TabButtons::OnContextMenuOpened() {
    // This changes only the look; what the back tab does comes from SetBackButtonAction.
    if (UI_MainMenu_TabButton* tab = m_activeButton.get()) tab->SetState(UI_MainMenu_TabButton::STATE::BackButton);
}

void UI_MainMenu_TabButtons::OnContextMenuClosed() {
    ClearBackButtonAction();
    // UpdateState rather than SetState, because the badges hidden by the back look must be worked
    // out again too.
    if (UI_MainMenu_TabButton* tab = m_activeButton.get()) tab->UpdateState();
}

UI_MainMenu_TabButton* UI_MainMenu_TabButtons::ActiveButton() const { return m_activeButton.get(); }
