/*
 * Draws one tab from two inputs, the pager's active page and the linked page's own state, and
 * turns clicks into page changes or back actions. Initialize links the page and subscribes to its
 * state event, which leads to UpdateState; that picks a look and hands it to SetState, which swaps
 * the content objects and starts the width change. The tab bar also calls SetState directly for
 * the active and back looks. OnClick acts on the look last set.
 */
#include "menus/UI_MainMenu_TabButton.h"

#include "engine/Time.h"
#include "foundation/GenericSFX.h"
#include "menus/FTUEObject.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page.h"
#include "menus/UI_MainMenu_Pages.h"
#include "menus/UI_MainMenu_TabButtons.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_MainMenu_TabButton::Reflect(TypeBuilder<UI_MainMenu_TabButton>& t) {
    t.field("m_mainIcons", &UI_MainMenu_TabButton::m_mainIcons)
        .field("m_nameTexts", &UI_MainMenu_TabButton::m_nameTexts)
        .field("m_contentActive", &UI_MainMenu_TabButton::m_contentActive)
        .field("m_contentInactive", &UI_MainMenu_TabButton::m_contentInactive)
        .field("m_contentHighlight", &UI_MainMenu_TabButton::m_contentHighlight)
        .field("m_contentBack", &UI_MainMenu_TabButton::m_contentBack)
        .field("m_notificationNew", &UI_MainMenu_TabButton::m_notificationNew)
        .field("m_notificationUpgrade", &UI_MainMenu_TabButton::m_notificationUpgrade)
        .field("m_button", &UI_MainMenu_TabButton::m_button)
        .field("m_inactiveWidth", &UI_MainMenu_TabButton::m_inactiveWidth)
        .field("m_activeWidth", &UI_MainMenu_TabButton::m_activeWidth)
        .op("OnClick", &UI_MainMenu_TabButton::OnClick);
}
ENGINE_REGISTER(UI_MainMenu_TabButton);

namespace {
using uianim::Show;
UI_MainMenu_Pages* Pager() {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    return menu ? menu->Pages.get() : nullptr;
}
}  // namespace

void UI_MainMenu_TabButton::Awake() {
    m_layoutElement = GetComponent<LayoutElement>();
    // The width is read and written through the layout element, so one is added when the object
    // has none.
    if (!m_layoutElement) m_layoutElement = gameObject()->AddComponent<LayoutElement>();
}

void UI_MainMenu_TabButton::OnDestroy() {
    // Ends the subscription made in Initialize, provided the page is still alive.
    if (UI_MainMenu_Page* page = LinkedPage.get()) page->OnStateUpdated.Unsubscribe(m_pageToken);
}

void UI_MainMenu_TabButton::Initialize(UI_MainMenu_Page* page) {
    if (!IsAlive(page)) return;
    LinkedPage = page;
    gameObject()->set_name("Tab_" + page->Data().Name);
    FTUEObject* target = gameObject()->AddComponent<FTUEObject>();
    // The ID is built from the page's name: a page named "Shop" gives "MainMenuTabButtonShop".
    // Renaming a page therefore changes the ID that lookups must use.
    target->ID = "MainMenuTabButton" + page->Data().Name;
    for (const Ref<Image>& icon : m_mainIcons)
        if (Image* i = icon.get()) i->set_sprite(page->Data().Icon.get());
    for (const Ref<Text>& name : m_nameTexts)
        if (Text* t = name.get()) t->set_text(page->Data().Name);
    Ref<UI_MainMenu_TabButton> self(this);
    m_pageToken = page->OnStateUpdated.Subscribe([self] {
        if (UI_MainMenu_TabButton* tab = self.get()) tab->UpdateState();
    });
}

void UI_MainMenu_TabButton::UpdateState() {
    // Both badges are cleared first, so at most one is shown afterwards, and none when the page is
    // gone.
    Show(m_notificationNew, false);
    Show(m_notificationUpgrade, false);
    UI_MainMenu_Page* page = LinkedPage.get();
    if (!page) return;
    UI_MainMenu_Pages* pager = Pager();
    STATE state = STATE::Inactive;
    // Being active outranks a pending significant state, so an open page is not highlighted. The
    // badges below are chosen separately: an active page with PendingUpgrade has the active look
    // and the upgrade badge together.
    if (pager && pager->ActivePage.get() == page) state = STATE::Active;
    else if (page->State == UI_MainMenu_Page::STATE::PendingSignificant) state = STATE::Highlighted;
    if (page->State == UI_MainMenu_Page::STATE::PendingUpgrade) Show(m_notificationUpgrade, true);
    else if (page->State == UI_MainMenu_Page::STATE::PendingNew) Show(m_notificationNew, true);
    SetState(state);
}

float UI_MainMenu_TabButton::WidthOf(STATE state) const {
    return state == STATE::Active || state == STATE::BackButton ? m_activeWidth : m_inactiveWidth;
}

float UI_MainMenu_TabButton::Width() const {
    const LayoutElement* layout = m_layoutElement.get();
    return layout ? layout->preferredWidth() : 0.f;
}

void UI_MainMenu_TabButton::SetState(STATE state) {
    m_state = state;
    Show(m_contentActive, state == STATE::Active);
    Show(m_contentInactive, state == STATE::Inactive);
    Show(m_contentHighlight, state == STATE::Highlighted);
    Show(m_contentBack, state == STATE::BackButton);
    // A running animation is stopped first, otherwise two routines would write the same width. The
    // new one starts from the width reached so far.
    StopRoutine(m_widthAnimation);
    // The back look carries no badges. UpdateState works them out again when the in-page view
    // closes.
    if (state == STATE::BackButton) {
        Show(m_notificationNew, false);
        Show(m_notificationUpgrade, false);
    }
    // An inactive object cannot run the routine, so its width is set at once.
    if (gameObject()->activeInHierarchy()) m_widthAnimation = StartRoutine(AnimateWidth(WidthOf(state)));
    else if (LayoutElement* layout = m_layoutElement.get()) layout->set_preferredWidth(WidthOf(state));
}

Routine UI_MainMenu_TabButton::AnimateWidth(float target) {
    Ref<LayoutElement> layout = m_layoutElement;
    if (!layout) co_return;
    // A negative preferred width means none has been set yet; starting at the target then shows no
    // movement.
    const float start = layout->preferredWidth() < 0.f ? target : layout->preferredWidth();
    float t = 0.f;
    while (t <= 1.f) {
        if (!layout) co_return;
        // SmoothStep eases both ends: from 100 to 220, t = 0.25 gives 0.15625 and a width of
        // 118.75, while t = 0.5 gives 160.
        layout->set_preferredWidth(Mathf::LerpUnclamped(start, target, Mathf::SmoothStep(0.f, 1.f, t)));
        t += Time::deltaTime() / kWidthAnimationTime;
        co_await NextFrame{};
    }
    // The loop ends once t exceeds 1, and its last write may fall short of the target, so the
    // exact width is set here.
    if (layout) layout->set_preferredWidth(target);
}

void UI_MainMenu_TabButton::OnClick() {
    if (!UI_MainMenu::PlayerInputAllowed()) return;
    switch (m_state) {
        case STATE::Inactive:
        case STATE::Highlighted:
            uianim::PlayGenericSFX(&GenericSFX::ButtonDown, false);
            if (UI_MainMenu_Pages* pager = Pager()) pager->SetActivePage(LinkedPage.get());
            break;
        case STATE::BackButton:
            uianim::PlayGenericSFX(&GenericSFX::ButtonDown, false);
            UI_MainMenu_TabButtons::OnBackButtonPressed();
            break;
        case STATE::Active:
            break;
    }
}
