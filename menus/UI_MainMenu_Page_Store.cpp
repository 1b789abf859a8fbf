/*
 * Shows the loot box tiles and scrolls the store list smoothly to a requested position. The tab
 * state follows the inventory: it is set at start and again on inventory events while the page is
 * enabled. Scrolling runs as a routine, and a new request replaces the one in progress.
 */
#include "menus/UI_MainMenu_Page_Store.h"

#include <algorithm>

#include "economy/PlayerInventory.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Time.h"
#include "menus/ScrollRectNested.h"
#include "menus/UI_LootBoxDisplay.h"

using namespace engine;

void UI_MainMenu_Page_Store::Reflect(TypeBuilder<UI_MainMenu_Page_Store>& t) {
    t.field("m_scrollRect", &UI_MainMenu_Page_Store::m_scrollRect)
        .field("m_scrollContent", &UI_MainMenu_Page_Store::m_scrollContent);
}
ENGINE_REGISTER(UI_MainMenu_Page_Store);

void UI_MainMenu_Page_Store::Start() { Initialize(); }

void UI_MainMenu_Page_Store::Initialize() {
    // Cleared first so that calling Initialize again does not list a tile twice.
    m_lootBoxDisplays.clear();
    for (UI_LootBoxDisplay* d : GetComponentsInChildren<UI_LootBoxDisplay>(true)) m_lootBoxDisplays.emplace_back(d);
    UpdateState();
}

void UI_MainMenu_Page_Store::OnEnable() {
    UI_MainMenu_Page::OnEnable();
    Ref<UI_MainMenu_Page_Store> self(this);
    m_inventoryToken = PlayerInventory::InventoryUpdated.Subscribe([self] {
        if (UI_MainMenu_Page_Store* p = self.get()) p->UpdateState();
    });
}

void UI_MainMenu_Page_Store::OnDisable() {
    UI_MainMenu_Page::OnDisable();
    PlayerInventory::InventoryUpdated.Unsubscribe(m_inventoryToken);
}

void UI_MainMenu_Page_Store::UpdateState() {
    SetState(PlayerInventory::LootBoxesInInventory() ? STATE::PendingSignificant : STATE::Default);
}

void UI_MainMenu_Page_Store::SetScrollRectVertical(float position) {
    // Two running scrolls would write different positions to the same list in one frame.
    RoutineScheduler::Stop(m_lerp);
    m_lerp = StartRoutine(LerpToPos(position));
}

Routine UI_MainMenu_Page_Store::LerpToPos(float vertical) {
    Ref<ScrollRectNested> scroll = m_scrollRect;
    if (!scroll) co_return;
    const float start = scroll->verticalNormalizedPosition();
    float t = 0.f;
    while (t < 1.f) {
        // Eases in and out: t of 0.25 gives about 0.16, and 0.5 gives 0.5. Going from 1 to 0.35,
        // the halfway position is 0.675.
        const float s = t * t * (3.f - 2.f * t);
        scroll->set_verticalNormalizedPosition(start + (vertical - start) * s);
        t += Time::deltaTime() / 0.2f;
        co_await NextFrame{};
        // The list may have been destroyed during the frame just waited for.
        if (!scroll) co_return;
    }
    // The loop ends without writing a position for t at or past 1, so this line lands exactly on
    // the target.
    scroll->set_verticalNormalizedPosition(vertical);
}
