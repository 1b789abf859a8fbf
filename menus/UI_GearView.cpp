/*
 * Drives the gear screen: equipment slots, a grid of unequipped gear and the animation that swaps
 * a tile between them. Equipping and unequipping change and save PlayerGear straight away, while
 * slots and grid are redrawn from it in EndMove, once the animation is over or cut short. An
 * accessory takes an extra step, as its tile waits until a slot is pressed. Weapon and armor slots
 * and grid tiles ignore presses during a move. A separate button shows badges for new or
 * upgradeable gear.
 */
#include "menus/UI_GearView.h"

#include <algorithm>

#include "economy/Attributes.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/TextFormat.h"
#include "engine/Time.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"
#include "ui/UI_Notification.h"

using namespace engine;
using TapFunction = UI_ItemDisplay::TapFunction;
using QuantityInfo = UI_ItemDisplay::QuantityInfo;

// ---- slot ----

void UI_GearSlot::Reflect(TypeBuilder<UI_GearSlot>& t) {
    t.field("m_gearType", &UI_GearSlot::m_gearType)
        .field("m_gearIndex", &UI_GearSlot::m_gearIndex)
        .field("m_iconWeapon", &UI_GearSlot::m_iconWeapon)
        .field("m_iconArmor", &UI_GearSlot::m_iconArmor)
        .field("m_iconAccessory", &UI_GearSlot::m_iconAccessory)
        .field("m_itemDisplay", &UI_GearSlot::m_itemDisplay)
        .field("m_highlighter", &UI_GearSlot::m_highlighter)
        .op("OnPress", &UI_GearSlot::OnPress);
}
ENGINE_REGISTER(UI_GearSlot);

void UI_GearSlot::Start() {
    if (UI_ItemDisplay* d = m_itemDisplay.get()) d->SetTapFunction(TapFunction::OpenItemCard_PlayerGear);
    // Each icon is active just for its own gear type, whatever state it was authored in.
    if (GameObject* g = m_iconWeapon.get()) g->SetActive(m_gearType == ItemGear::GearType::Weapon);
    if (GameObject* g = m_iconArmor.get()) g->SetActive(m_gearType == ItemGear::GearType::Armor);
    if (GameObject* g = m_iconAccessory.get()) g->SetActive(m_gearType == ItemGear::GearType::Accessory);
}

void UI_GearSlot::OnEnable() {
    if (UI_ItemDisplay* d = m_itemDisplay.get()) {
        d->UpdateValues();
        // The move animation shifts tiles in world space; zeroing the local position brings the
        // tile back to its parent's origin whenever the slot is enabled.
        d->transform()->set_localPosition(Vector3(0.f));
    }
}

void UI_GearSlot::SetHighlightVisible(bool visible) {
    if (GameObject* h = m_highlighter.get()) h->SetActive(visible);
}

// Reads the highlighter's own flag, so it can be true under an inactive parent; without a
// highlighter it is false.
bool UI_GearSlot::HighlightVisible() const { return m_highlighter && m_highlighter->activeSelf(); }

void UI_GearSlot::OnPress() {
    if (!m_canPress) return;
    UI_MainMenu* menu = UI_MainMenu::Instance();
    UI_MainMenu_Page_Hero* page = menu ? menu->PageHero.get() : nullptr;
    UI_GearView* view = page ? page->GearView.get() : nullptr;
    // While an equip is in progress the press chooses this slot as the target instead of opening
    // the item card, and m_gearIndex becomes the accessory index.
    if (view && view->EquipInProgress()) {
        view->OnGearSlotSelected(m_gearIndex);
        return;
    }
    if (UI_ItemDisplay* d = m_itemDisplay.get()) d->OnPress();
}

// ---- grid ----

void UI_InventoryDisplay::Reflect(TypeBuilder<UI_InventoryDisplay>& t) {
    t.field("m_contents", &UI_InventoryDisplay::m_contents)
        .field("m_displayTemplate", &UI_InventoryDisplay::m_displayTemplate)
        .field("m_inventoryParent", &UI_InventoryDisplay::m_inventoryParent);
}
ENGINE_REGISTER(UI_InventoryDisplay);

Transform* UI_InventoryDisplay::InventoryParent() const {
    return m_inventoryParent ? m_inventoryParent->transform() : nullptr;
}

std::vector<UI_ItemDisplay*> UI_InventoryDisplay::Displays() const {
    std::vector<UI_ItemDisplay*> out;
    // A tile marked for destruction can still resolve through its Ref, so it is filtered out along
    // with the null ones.
    for (const Ref<UI_ItemDisplay>& d : m_itemDisplays)
        if (UI_ItemDisplay* x = d.get(); x && !x->destroyPending()) out.push_back(x);
    return out;
}

// Brings the grid in line with PlayerGear while reusing tiles, which are matched by item pointer.
// If sword A replaces sword B, A's tile is destroyed, B gets a new one and the remaining tiles are
// initialised again in place.
void UI_InventoryDisplay::UpdateInventory() {
    // Tiles destroyed elsewhere drop out of the list first.
    std::erase_if(m_itemDisplays, [](const Ref<UI_ItemDisplay>& d) { return !d || d->destroyPending(); });
    // Uses the tile without a null check, which is possible only because the purge above has run.
    const auto itemOf = [](const UI_ItemDisplay* d) { return d->ItemData().Item.get(); };
    for (ItemGear* equipped : PlayerGear::EquippedItems()) {
        if (!equipped) continue;
        auto it = std::find_if(m_itemDisplays.begin(), m_itemDisplays.end(),
                               [&](const Ref<UI_ItemDisplay>& d) { return itemOf(d.get()) == equipped; });
        if (it == m_itemDisplays.end()) continue;
        engine::World::Destroy((*it)->gameObject());
        // Erased at once, so the searches below cannot find a tile that is on its way out.
        m_itemDisplays.erase(it);
    }
    for (const ItemData& record : PlayerGear::UnequippedItems()) {
        // Records without an item or without a gear component get no tile.
        if (!record.Item || !record.Item->GetComponent<ItemGear>()) continue;
        auto it = std::find_if(m_itemDisplays.begin(), m_itemDisplays.end(),
                               [&](const Ref<UI_ItemDisplay>& d) { return itemOf(d.get()) == record.Item.get(); });
        if (it != m_itemDisplays.end()) (*it)->Initialize(record, QuantityInfo::FromInventory, false, true, true, false);
        else InstantiateItem(record);
    }
    // Child order by gear type; the list keeps creation order.
    for (ItemGear::GearType type : {ItemGear::GearType::Weapon, ItemGear::GearType::Armor, ItemGear::GearType::Accessory})
        for (const Ref<UI_ItemDisplay>& d : m_itemDisplays) {
            const auto* gear = itemOf(d.get()) ? itemOf(d.get())->GetComponent<ItemGear>() : nullptr;
            // Each pass sends its type to the end, so the last pass ends up last. A list of armor
            // 1, weapon 1, accessory 1, weapon 2 gives the child order weapon 1, weapon 2, armor
            // 1, accessory 1.
            if (gear && gear->Type == type) d->transform()->SetAsLastSibling();
        }
}

UI_ItemDisplay* UI_InventoryDisplay::InstantiateItem(const ItemData& data) {
    Transform* parent = InventoryParent();
    // Without a parent or a template nothing is created, and the item stays without a tile.
    if (!parent || !m_displayTemplate) return nullptr;
    GameObject* g = engine::World::Instantiate(m_displayTemplate.get(), parent);
    // Set after instantiating under the parent, so the template's own scale does not carry over.
    g->transform()->set_localScale(Vector3(1.f));
    auto* tile = g->GetComponent<UI_ItemDisplay>();
    if (!tile) return nullptr;
    tile->Initialize(data, QuantityInfo::FromInventory, false, true, true, false);
    tile->SetTapFunction(TapFunction::OpenItemCard_PlayerGear);
    // Being in this list is what lets the next UpdateInventory find the tile instead of creating a
    // second one.
    m_itemDisplays.emplace_back(tile);
    return tile;
}

void UI_InventoryDisplay::SetVisible(bool visible) {
    for (const Ref<GameObject>& g : m_contents)
        if (GameObject* o = g.get()) o->SetActive(visible);
}

bool UI_InventoryDisplay::Visible() const {
    // Missing entries are skipped, so an empty list counts as visible.
    return std::all_of(m_contents.begin(), m_contents.end(), [](const Ref<GameObject>& g) { return !g || g->activeSelf(); });
}

void UI_InventoryDisplay::SetDisplaysPressable(bool pressable) {
    // Grid tiles are blocked by taking away their tap function, and unblocking gives back the one
    // InstantiateItem sets.
    for (UI_ItemDisplay* d : Displays()) d->SetTapFunction(pressable ? TapFunction::OpenItemCard_PlayerGear : TapFunction::None);
}

// ---- view ----

void UI_GearView::Reflect(TypeBuilder<UI_GearView>& t) {
    t.field("WeaponSlot", &UI_GearView::WeaponSlot)
        .field("ArmorSlot", &UI_GearView::ArmorSlot)
        .field("AccessorySlots", &UI_GearView::AccessorySlots)
        .field("m_unequipDestination", &UI_GearView::m_unequipDestination)
        .field("m_readyToEquipDestination", &UI_GearView::m_readyToEquipDestination)
        .field("m_inventoryDisplay", &UI_GearView::m_inventoryDisplay)
        .field("m_tempDisplayParent", &UI_GearView::m_tempDisplayParent)
        .field("m_textStats", &UI_GearView::m_textStats)
        .op("OnClose", &UI_GearView::OnClose);
}
ENGINE_REGISTER(UI_GearView);

bool UI_GearView::OverlayAnimating() {
    const UI_Generic* overlay = UI_Generic::Instance();
    const ::PopupManager* m = overlay ? overlay->PopupManager() : nullptr;
    // Without an overlay or popup manager this is false, so equipping still works there.
    return m && m->PopupActing();
}

void UI_GearView::CloseOverlayTop() {
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (::PopupManager* m = overlay->PopupManager()) m->CloseTopPopup();
}

void UI_GearView::Start() { UpdateGearSlots(); }

// Deactivation stops the move's routine; its end still has to run.
void UI_GearView::OnDisable() { EndMove(); }

// Redraws the slots from PlayerGear rather than from the tiles. A slot tile that took part in a
// move therefore gets its new item here, not during the animation.
void UI_GearView::UpdateGearSlots() {
    const auto show = [](const Ref<UI_GearSlot>& slot, Item* item) {
        UI_GearSlot* s = slot.get();
        UI_ItemDisplay* d = s ? s->ItemDisplay() : nullptr;
        if (d) d->Initialize(ItemData(item, 1), QuantityInfo::FromInventory, false, true, true, false);
        // An empty entry leaves the tile blank over the slot's type icon.
        if (d && !item) {
            d->SetItemData(ItemData{});
            d->UpdateValues();
        }
    };
    show(WeaponSlot, PlayerGear::EquippedWeapon.get());
    show(ArmorSlot, PlayerGear::EquippedArmor.get());
    // Stops at the shorter list: three equipped entries on a view with two slots show the first
    // two.
    for (size_t i = 0; i < AccessorySlots.size() && i < PlayerGear::EquippedAccessories.size(); ++i)
        show(AccessorySlots[i], PlayerGear::EquippedAccessories[i].get());
    if (Text* t = m_textStats.get())
        t->set_text("Attack: " + NumberFormat::N(Attributes::DPS, 0) + " Max HP: " + NumberFormat::N(Attributes::MaxHP, 0));
}

void UI_GearView::OnClose() {
    // The routine has to stop before EndMove, or it could move the tiles again after they were put
    // back. EndMove does nothing when no move is active, hence the separate slot update
    // afterwards.
    StopRoutine(m_moveSequence);
    EndMove();
    UpdateGearSlots();
}

void UI_GearView::EquipItem(UI_ItemDisplay* display) {
    // A press while a popup is animating is dropped as a whole, so neither the popup nor the gear
    // changes.
    if (OverlayAnimating()) return;
    // Closed ahead of the checks below, so the popup goes away even if the display turns out to
    // hold no gear.
    CloseOverlayTop();
    if (!display || !display->ItemData().Valid()) return;
    auto* gear = display->ItemData().Item->GetComponent<ItemGear>();
    if (!gear) return;
    if (gear->Type == ItemGear::GearType::Accessory) {
        // Several slots can take an accessory, so nothing is equipped yet; OnGearSlotSelected
        // finishes the job.
        OnAccessoryEquipStarted(gear, display);
        return;
    }
    UI_GearSlot* slot = (gear->Type == ItemGear::GearType::Weapon ? WeaponSlot : ArmorSlot).get();
    UI_ItemDisplay* slotTile = slot ? slot->ItemDisplay() : nullptr;
    // The wait of 0.35 seconds and the animation run on in the routine, while the gear below is
    // changed and saved in this same call.
    StartMove(0.35f, display->transform(), slotTile ? slotTile->transform() : nullptr);
    PlayerGear::EquipGear(gear, 0);
    PlayerGear::SaveEquippedGear();
}

void UI_GearView::OnAccessoryEquipStarted(ItemGear* gear, UI_ItemDisplay* display) {
    // These two fields carry the choice over to OnGearSlotSelected, and EndMove clears them.
    m_pendingGear = gear;
    m_pendingDisplay = display;
    display->SetTapFunction(TapFunction::None);
    if (Transform* ready = m_readyToEquipDestination.get()) display->transform()->set_position(ready->position());
    // Taken out of the grid's parent before the grid is hidden, so the waiting tile need not
    // vanish with it.
    if (Transform* temp = m_tempDisplayParent.get()) display->transform()->SetParent(temp, true);
    if (UI_InventoryDisplay* grid = m_inventoryDisplay.get()) grid->SetVisible(false);
    SetAccessoryHighlights(true);
}

void UI_GearView::OnGearSlotSelected(int index) {
    UI_ItemDisplay* waiting = m_pendingDisplay.get();
    ItemGear* gear = m_pendingGear.get();
    // A slot press with nothing waiting changes nothing.
    if (!waiting || !gear) return;
    // Lifts the block set while the tile was waiting. StartMove then turns taps off for the grid's
    // tiles, and EndMove turns them on again.
    waiting->SetTapFunction(TapFunction::OpenItemCard_PlayerGear);
    // An index outside the list gives no target tile, and the move then runs without animation.
    UI_GearSlot* slot = index >= 0 && index < static_cast<int>(AccessorySlots.size()) ? AccessorySlots[index].get() : nullptr;
    UI_ItemDisplay* slotTile = slot ? slot->ItemDisplay() : nullptr;
    StartMove(0.f, waiting->transform(), slotTile ? slotTile->transform() : nullptr);
    PlayerGear::EquipGear(gear, index);
    PlayerGear::SaveEquippedGear();
    if (UI_InventoryDisplay* grid = m_inventoryDisplay.get()) grid->SetVisible(true);
    SetAccessoryHighlights(false);
}

void UI_GearView::UnequipItem(UI_ItemDisplay* display, int index) {
    if (OverlayAnimating()) return;
    if (!display || !display->ItemData().Valid()) return;
    PlayerGear::UnequipGear(display->ItemData().Item->GetComponent<ItemGear>(), index);
    PlayerGear::SaveEquippedGear();
    CloseOverlayTop();
    // The destination takes the other half of the swap, so it travels too until EndMove puts it
    // back.
    StartMove(0.2f, display->transform(), m_unequipDestination.get());
}

void UI_GearView::SetAccessoryHighlights(bool shown) {
    for (const Ref<UI_GearSlot>& s : AccessorySlots)
        if (UI_GearSlot* slot = s.get()) slot->SetHighlightVisible(shown);
}

// Slots are blocked by a flag and grid tiles by their tap function. StartMove switches both off
// and EndMove switches them on, so a path that starts a move has to reach EndMove.
void UI_GearView::SetPressable(bool pressable) {
    for (const Ref<UI_GearSlot>* s : {&WeaponSlot, &ArmorSlot})
        if (UI_GearSlot* slot = s->get()) slot->SetCanPress(pressable);
    if (UI_InventoryDisplay* grid = m_inventoryDisplay.get()) grid->SetDisplaysPressable(pressable);
}

// Records where both tiles stand, frees them from layout, blocks presses and starts the routine.
// Either transform may be null: no tile is animated then, but the delay and EndMove still take
// place.
void UI_GearView::StartMove(float delay, Transform* t1, Transform* t2) {
    StopRoutine(m_moveSequence);
    // A move cut short by the next one still puts its tiles back.
    if (m_move.active) {
        // Has to happen before the new positions are read below, or a tile caught in mid-flight
        // would take that point as its resting place.
        if (Transform* a = m_move.t1.get()) a->set_position(m_move.p1);
        if (Transform* b = m_move.t2.get()) b->set_position(m_move.p2);
        for (const Ref<LayoutElement>& e : m_move.freed)
            if (LayoutElement* x = e.get()) x->set_ignoreLayout(false);
    }
    m_move.active = true;
    m_move.t1 = t1;
    m_move.t2 = t2;
    m_move.p1 = t1 ? t1->position() : Vector3(0.f);
    m_move.p2 = t2 ? t2->position() : Vector3(0.f);
    for (Transform* t : {t1, t2})
        if (LayoutElement* e = t ? t->gameObject()->GetComponent<LayoutElement>() : nullptr; e && !e->ignoreLayout()) {
            // Layout would otherwise pull the tile back while it moves. Elements that already
            // ignored layout are not listed, so EndMove does not switch layout on for them.
            e->set_ignoreLayout(true);
            m_move.freed.emplace_back(e);
        }
    SetPressable(false);
    // An inactive object cannot run the routine, so the move ends here and presses do not stay
    // blocked.
    if (!gameObject()->activeInHierarchy()) {
        EndMove();
        return;
    }
    m_moveSequence = StartRoutine(MoveSequence(delay));
}

Routine UI_GearView::MoveSequence(float delay) {
    co_await WaitForSeconds(delay);
    float s = 0.f;
    // The progress s grows by frame time over 0.3 seconds. With frames of 0.12 seconds it takes
    // the values 0, 0.4 and 0.8, and 1.2 ends the loop. No frame has to land exactly on 1, because
    // EndMove sets the final state.
    while (s <= 1.f) {
        Transform* t1 = m_move.t1.get();
        Transform* t2 = m_move.t2.get();
        // Looked up again each frame, since a tile may be destroyed between two of them. The break
        // still leads to EndMove.
        if (!t1 || !t2 || t1->destroyPending() || t2->destroyPending()) break;
        const float e = Mathf::SmoothStep(0.f, 1.f, s);
        // The tiles cross on one line with eased progress. At s = 0.25 the smoothstep gives 0.156,
        // so between x = 0 and x = 100 the first tile is at 15.6 and the second at 84.4.
        t1->set_position(glm::mix(m_move.p1, m_move.p2, e));
        t2->set_position(glm::mix(m_move.p2, m_move.p1, e));
        s += Time::deltaTime() / 0.3f;
        co_await NextFrame{};
    }
    EndMove();
}

// The common end of a move, reached from the routine, from OnClose, from OnDisable and from
// StartMove on an inactive object.
void UI_GearView::EndMove() {
    if (!m_move.active) return;
    // Cleared first, so a further call returns at once and the steps below run once per move.
    m_move.active = false;
    // The tiles return to where they began instead of staying swapped; the redraw below changes
    // what they show, which completes the exchange.
    if (Transform* a = m_move.t1.get()) a->set_position(m_move.p1);
    if (Transform* b = m_move.t2.get()) b->set_position(m_move.p2);
    for (const Ref<LayoutElement>& e : m_move.freed)
        if (LayoutElement* x = e.get()) x->set_ignoreLayout(false);
    // Reset only after the positions and layout flags are restored, as it drops the references
    // they need.
    m_move = Move{};
    // A waiting accessory tile goes back under the grid before UpdateInventory runs, which then
    // destroys it if its item is equipped or puts it in order if not.
    if (UI_ItemDisplay* waiting = m_pendingDisplay.get()) {
        if (UI_InventoryDisplay* grid = m_inventoryDisplay.get(); grid && grid->InventoryParent())
            waiting->transform()->SetParent(grid->InventoryParent(), true);
    }
    m_pendingDisplay = nullptr;
    m_pendingGear = nullptr;
    UpdateGearSlots();
    if (UI_InventoryDisplay* grid = m_inventoryDisplay.get()) grid->UpdateInventory();
    // Comes last, so presses return once slots and grid have been redrawn.
    SetPressable(true);
}

// ---- gear button ----

void Button_Gear::Reflect(TypeBuilder<Button_Gear>& t) {
    t.field("m_notificationIndicatorNew", &Button_Gear::m_notificationIndicatorNew)
        .field("m_notificationIndicatorUpgrade", &Button_Gear::m_notificationIndicatorUpgrade);
}
ENGINE_REGISTER(Button_Gear);

void Button_Gear::Start() { UpdateState(); }

void Button_Gear::OnEnable() {
    Ref<Button_Gear> self(this);
    // The subscription lives in a member and lasts while the button is enabled. The handler goes
    // through a Ref, so it never uses a button that is gone.
    m_inventoryUpdated = ScopedSubscription<>(PlayerInventory::InventoryUpdated, [self] {
        if (Button_Gear* b = self.get()) b->UpdateState();
    });
}

void Button_Gear::OnDisable() { m_inventoryUpdated.Reset(); }

void Button_Gear::UpdateState() {
    const bool anyNew = !PlayerInventory::UnviewedGear.empty();
    if (GameObject* n = m_notificationIndicatorNew.get()) n->SetActive(anyNew);
    // New gear takes priority: upgradeable items are looked up only when no gear is left unviewed.
    if (anyNew) return;
    if (UI_Notification* u = m_notificationIndicatorUpgrade.get()) u->SetActive(PlayerInventory::HasUpgradeableItems());
}
