/*
 * Shows the village's totals, keeps a speech bubble above the tapped villager and opens the
 * gauntlet view. A tap creates the bubble if needed and stores the villager; Update then moves the
 * bubble to that villager frame by frame. Positions pass from the village camera's screen space
 * into the bubble parent's local space. A flag records whether the gauntlet view is open, so that
 * the tab bar and the back button can each finish closing it correctly.
 */
#include "menus/UI_MainMenu_Page_Village.h"

#include "economy/Progress.h"
#include "engine/Canvas.h"
#include "foundation/MetaData.h"
#include "menus/MainMenu_VillageManager.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_TabButtons.h"
#include "menus/UI_VillagerSpeechBubble.h"
#include "menus/Villager.h"
#include "ui/PopupManager.h"

using namespace engine;

void UI_MainMenu_Page_Village::Reflect(TypeBuilder<UI_MainMenu_Page_Village>& t) {
    t.field("m_textVillagerCount", &UI_MainMenu_Page_Village::m_textVillagerCount)
        .field("m_textIncomePerHour", &UI_MainMenu_Page_Village::m_textIncomePerHour)
        .field("m_speechBubbleParent", &UI_MainMenu_Page_Village::m_speechBubbleParent)
        .field("m_speechBubbleTemplate", &UI_MainMenu_Page_Village::m_speechBubbleTemplate)
        .field("m_speechBubbleYOffset", &UI_MainMenu_Page_Village::m_speechBubbleYOffset)
        .op("OpenGauntletView", &UI_MainMenu_Page_Village::OpenGauntletView)
        .op("CloseGauntletView", &UI_MainMenu_Page_Village::CloseGauntletView);
}
ENGINE_REGISTER(UI_MainMenu_Page_Village);

UI_VillagerSpeechBubble* UI_MainMenu_Page_Village::SpeechBubble() const { return m_speechBubble.get(); }
Villager* UI_MainMenu_Page_Village::ActiveVillager() const { return m_activeVillager.get(); }

void UI_MainMenu_Page_Village::Start() {
    // Both labels are filled once, at start, from the same count. With 12 villagers saved and 5
    // coins per hour for each, the income label reads "60/h".
    const int saved = Progress::VillagersSaved();
    if (Text* t = m_textVillagerCount.get()) t->set_text(std::to_string(saved));
    if (Text* t = m_textIncomePerHour.get()) t->set_text(std::to_string(MetaData::CoinsPerHourPerVillager() * saved) + "/h");
}

void UI_MainMenu_Page_Village::OnVillagerTapped(Villager* villager) {
    RectTransform* parent = m_speechBubbleParent.get();
    // The bubble is created at the first tap and reused later, so tapping another villager moves
    // the existing bubble.
    if (!m_speechBubble && m_speechBubbleTemplate && parent) {
        GameObject* g = engine::World::Instantiate(m_speechBubbleTemplate.get(), parent->transform(), false);
        g->transform()->set_localScale(Vector3(1.f));
        m_speechBubble = g->GetComponent<UI_VillagerSpeechBubble>();
    }
    if (UI_VillagerSpeechBubble* bubble = m_speechBubble.get()) bubble->DoSpeech();
    // Stored even when no bubble could be made; Update does nothing until both are present.
    m_activeVillager = villager;
}

Vector3 UI_MainMenu_Page_Village::BubblePosition(const Vector3& world) const {
    const MainMenu_VillageManager* village = MainMenu_VillageManager::Instance();
    const Camera* villageCamera = village ? village->Camera.get() : nullptr;
    RectTransform* parent = m_speechBubbleParent.get();
    // Without a village camera or a parent there is nothing to convert, so the result is the
    // parent's local origin, without the vertical offset.
    if (!villageCamera || !parent) return Vector3(0.f);
    // The village has its own camera, so the villager's position must go through screen space
    // before it means anything to the menu's canvas.
    const Vector3 screen = villageCamera->WorldToScreenPoint(world);
    // The menu's camera: the one its canvas renders with (none for an overlay canvas).
    const Canvas* canvas = parent->GetComponentInParent<Canvas>(true);
    Vector2 local(0.f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, Vector2(screen.x, screen.y),
                                                      canvas ? canvas->worldCamera() : nullptr, local);
    // The offset is in the parent's local units: a local point of (40, 100) with an offset of 80
    // places the bubble at (40, 180).
    return Vector3(local.x, local.y + m_speechBubbleYOffset, 0.f);
}

void UI_MainMenu_Page_Village::Update() {
    const Villager* villager = m_activeVillager.get();
    UI_VillagerSpeechBubble* bubble = m_speechBubble.get();
    if (!villager || !bubble) return;
    // BubblePosition returns a point local to the bubble's parent, so it must be set as a local
    // position, not a world one.
    bubble->transform()->set_localPosition(BubblePosition(villager->transform()->position()));
}

void UI_MainMenu_Page_Village::OpenGauntletView() {
    // The view is shown through the menu root rather than by this page, so the page keeps its own
    // record for OnTabButtonPressed.
    m_gauntletViewOpen = true;
    OnContextMenuOpened();
    Ref<UI_MainMenu_Page_Village> self(this);
    UI_MainMenu_TabButtons::SetBackButtonAction([self] {
        if (UI_MainMenu_Page_Village* p = self.get()) p->CloseGauntletView();
    });
    if (UI_MainMenu* menu = UI_MainMenu::Instance()) menu->OpenGauntletView();
}

void UI_MainMenu_Page_Village::CloseGauntletView() {
    m_gauntletViewOpen = false;
    OnContextMenuClosed();
    // Closes whatever is on top of the menu's popup stack, so this must be called while the
    // gauntlet view is the top popup.
    if (UI_MainMenu* menu = UI_MainMenu::Instance())
        if (::PopupManager* stack = menu->PopupManager.get()) stack->CloseTopPopup();
}

void UI_MainMenu_Page_Village::OnTabButtonPressed() {
    if (!m_gauntletViewOpen) return;
    // The pager has closed the view itself.
    m_gauntletViewOpen = false;
    // Only the event is raised here; calling CloseGauntletView would close a second popup.
    OnContextMenuClosed();
}
