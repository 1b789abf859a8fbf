/*
 * Fills the item card and handles equipping, unequipping and upgrading from it. Both Initialize
 * overloads store the item's record and pass to UpdateValues, which decides what is visible and
 * rebuilds the stat lines or weapon mods. Equip and Unequip go to the hero page's gear view with
 * the remembered tile. An upgrade is paid through PurchasingManager; on success the level rises,
 * the card is refilled, the changed texts animate and the result is saved. Small components in the
 * same code draw the upgrade button, a stat line and a mod icon.
 */
#include "menus/Popup_ItemCard.h"

#include "ads_analytics/AnalyticsMain.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "economy/WeaponMod.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "foundation/GenericSFX.h"
#include "foundation/MetaData.h"
#include "menus/UI_GearView.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_ItemQuantityDisplay.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "ui/PopupManager.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Generic.h"

using namespace engine;

namespace {
// Quietly skips an unset reference, so a prefab may leave out optional parts.
void SetShown(const Ref<GameObject>& g, bool shown) {
    if (GameObject* o = g.get()) o->SetActive(shown);
}
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->set_text(s);
}
// The card's buttons wait for the main menu's stack, not the overlay's.
bool MenuStackAnimating() {
    const UI_MainMenu* menu = UI_MainMenu::Instance();
    const ::PopupManager* m = menu ? menu->PopupManager.get() : nullptr;
    // With no menu or manager the answer is false, so the buttons are not held back.
    return m && m->PopupActing();
}
UI_MainMenu_Page_Hero* HeroPage() {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    return menu ? menu->PageHero.get() : nullptr;
}
void DestroyChildren(Transform* parent) {
    if (!parent) return;
    // Walks a copy of the child list, because destroying a child may change the original.
    for (Transform* child : std::vector<Transform*>(parent->children())) engine::World::Destroy(child->gameObject());
}
}  // namespace

void Button_Upgrade::Reflect(TypeBuilder<Button_Upgrade>& t) {
    t.field("m_text", &Button_Upgrade::m_text)
        .field("m_icon", &Button_Upgrade::m_icon)
        .field("m_contentActive", &Button_Upgrade::m_contentActive)
        .field("m_contentInactive", &Button_Upgrade::m_contentInactive);
}
ENGINE_REGISTER(Button_Upgrade);

// The data's quantity is the price shown. One of the two content objects is on at a time, chosen
// by canUpgrade.
void Button_Upgrade::Initialize(const ItemData& data, bool canUpgrade) {
    m_canUpgrade = canUpgrade;
    SetText(m_text, std::to_string(data.Quantity));
    uianim::SetSprite(m_icon.get(), data.Item ? data.Item->Sprite : std::string());
    SetShown(m_contentActive, canUpgrade);
    SetShown(m_contentInactive, !canUpgrade);
}

void UI_StatText::Reflect(TypeBuilder<UI_StatText>& t) { t.field("m_textStat", &UI_StatText::m_textStat); }
ENGINE_REGISTER(UI_StatText);

void UI_StatText::Initialize(const Attributes::Stat& stat) {
    // A stat named Damage with current "10" and upgrade "+2" reads "Damage: 10 +2"; with no
    // upgrade value the last part is empty.
    SetText(m_textStat, stat.Name + ": " + stat.Current + " " + stat.UpgradeValue.value_or(""));
}

void UI_WeaponModDisplay::Reflect(TypeBuilder<UI_WeaponModDisplay>& t) {
    t.field("m_icon", &UI_WeaponModDisplay::m_icon)
        .field("m_textName", &UI_WeaponModDisplay::m_textName)
        .field("m_animator", &UI_WeaponModDisplay::m_animator)
        .op("OnPress", &UI_WeaponModDisplay::OnPress);
}
ENGINE_REGISTER(UI_WeaponModDisplay);

// A null mod clears the icon and the name instead of leaving the previous ones.
void UI_WeaponModDisplay::Initialize(WeaponMod* mod) {
    m_mod = mod;
    uianim::SetSprite(m_icon.get(), mod ? mod->Sprite : std::string());
    SetText(m_textName, mod ? mod->Name() : std::string());
}

void UI_WeaponModDisplay::OnPress() {
    const WeaponMod* mod = m_mod.get();
    Image* icon = m_icon.get();
    // The icon is required as well as the mod, because the tooltip is placed by the icon's
    // transform.
    if (!mod || !icon) return;
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->ShowToolTip(mod->Name(), icon->transform(), -0.035f);
    if (Animation* a = m_animator.get()) a->Play();
}

void Popup_ItemCard::Reflect(TypeBuilder<Popup_ItemCard>& t) {
    t.field("m_contentStats", &Popup_ItemCard::m_contentStats)
        .field("m_textItemName", &Popup_ItemCard::m_textItemName)
        .field("m_textItemDescription", &Popup_ItemCard::m_textItemDescription)
        .field("m_textItemLevel", &Popup_ItemCard::m_textItemLevel)
        .field("m_contentLevel", &Popup_ItemCard::m_contentLevel)
        .field("m_itemDisplay", &Popup_ItemCard::m_itemDisplay)
        .field("m_itemQuantityDisplay", &Popup_ItemCard::m_itemQuantityDisplay)
        .field("m_statParent", &Popup_ItemCard::m_statParent)
        .field("m_statTemplate", &Popup_ItemCard::m_statTemplate)
        .field("m_weaponModContent", &Popup_ItemCard::m_weaponModContent)
        .field("m_weaponModParent", &Popup_ItemCard::m_weaponModParent)
        .field("m_weaponModDisplayTemplate", &Popup_ItemCard::m_weaponModDisplayTemplate)
        .field("m_buttonEquip", &Popup_ItemCard::m_buttonEquip)
        .field("m_buttonUnequip", &Popup_ItemCard::m_buttonUnequip)
        .field("m_buttonUpgrade", &Popup_ItemCard::m_buttonUpgrade)
        .field("m_buttons", &Popup_ItemCard::m_buttons)
        .field("m_spacers", &Popup_ItemCard::m_spacers)
        .field("m_animationCurve", &Popup_ItemCard::m_animationCurve)
        .op("Equip", &Popup_ItemCard::Equip)
        .op("Unequip", &Popup_ItemCard::Unequip)
        .op("UpgradeItem", &Popup_ItemCard::UpgradeItem);
}
ENGINE_REGISTER(Popup_ItemCard);

void Popup_ItemCard::Initialize(UI_ItemDisplay* display, State state) {
    m_display = display;
    // A null tile gives an empty record, which UpdateValues shows with blank name and description.
    m_itemData = display ? display->ItemData() : ItemData{};
    UpdateValues(state);
}

void Popup_ItemCard::Initialize(const ItemData& itemData, State state) {
    m_itemData = itemData;
    UpdateValues(state);
}

void Popup_ItemCard::Open() {
    Popup::Open();
    Analytics::Main::SetHasViewedAGear(true);
    // Undo a pop animation the last close interrupted.
    if (Text* level = m_textItemLevel.get()) level->transform()->set_localScale(Vector3(1.f));
    for (const Ref<UI_StatText>& line : m_statItems)
        if (UI_StatText* l = line.get()) l->transform()->set_localScale(Vector3(1.f));
}

// Refills the whole card from m_itemData and can be called again at any time, as after an upgrade.
// Gear gets its level, copies bar, equip buttons and either mods or stats; an item without a gear
// component gets just its tile and texts.
void Popup_ItemCard::UpdateValues(State state) {
    Item* item = m_itemData.Item.get();
    SetText(m_textItemName, item ? item->Name() : std::string());
    SetText(m_textItemDescription, item ? item->Description() : std::string());
    ItemGear* gear = item ? item->GetComponent<ItemGear>() : nullptr;
    // Kept for the upgrade methods, and reset to null when the item is not gear, so that
    // UpgradeItem then returns early.
    m_itemGear = gear;

    // Any other value is treated as DisplayOnly.
    if (state != State::PlayerGear) state = State::DisplayOnly;
    const bool playerGear = state == State::PlayerGear;
    SetShown(m_contentLevel, playerGear);
    SetShown(m_buttons, playerGear);
    for (const Ref<GameObject>& s : m_spacers) SetShown(s, gear != nullptr);
    // Both sections start hidden, and the gear branch turns on the one that applies, so nothing
    // lingers from the previous item.
    SetShown(m_weaponModContent, false);
    SetShown(m_contentStats, false);

    UI_ItemDisplay* tile = m_itemDisplay.get();
    // These defaults, price 0 and upgradable, reach the button when the item is not gear.
    int price = 0;
    bool canUpgrade = true;
    if (gear) {
        // The player's own gear takes its quantity from the inventory; otherwise the tile shows
        // the quantity in the record.
        if (tile)
            tile->Initialize(m_itemData,
                             playerGear ? UI_ItemDisplay::QuantityInfo::FromInventory
                                        : UI_ItemDisplay::QuantityInfo::FromData,
                             false, false, playerGear, false);
        if (UI_ItemQuantityDisplay* bar = m_itemQuantityDisplay.get()) bar->Initialize(gear);
        const int level = gear->Level();
        SetText(m_textItemLevel, "Level " + std::to_string(level));
        if (gear->Type == ItemGear::GearType::Weapon) {
            SetShown(m_weaponModContent, true);
            RebuildWeaponMods(gear);
        } else {
            RebuildStats();
            SetShown(m_contentStats, true);
        }
        // The button disappears at the top level: with a maximum of 10 it shows at level 9 and is
        // hidden at 10.
        if (Button_Upgrade* up = m_buttonUpgrade.get()) up->gameObject()->SetActive(level < ItemGear::MaxLevel());
        const bool equipped = item->Equipped();
        SetShown(m_buttonEquip, !equipped);
        // A weapon slot is never empty.
        SetShown(m_buttonUnequip, equipped && gear->Type != ItemGear::GearType::Weapon);
        price = MetaData::ItemUpgradePrice(level);
        const int copies = MetaData::ItemUpgradeCountRequirement(level);
        Item* coin = Items::Generic() ? Items::Generic()->Coin.get() : nullptr;
        // Coins and copies must both suffice. If the level costs 100 coins and 3 copies, 100 coins
        // with 2 copies is not enough, while exactly 100 and 3 is.
        canUpgrade = PlayerInventory::GetItemCount(coin) >= price && PlayerInventory::GetItemCount(gear) >= copies;
    } else if (tile) {
        tile->Initialize(m_itemData, UI_ItemDisplay::QuantityInfo::FromData, false, false, false, false);
    }
    if (Button_Upgrade* up = m_buttonUpgrade.get())
        up->Initialize(ItemData(Items::Generic() ? Items::Generic()->Coin.get() : nullptr, price), canUpgrade);
}

// Old lines are destroyed and forgotten before the template is checked, so m_statItems holds lines
// of the current item and not of an earlier one.
void Popup_ItemCard::RebuildStats() {
    DestroyChildren(m_statParent ? m_statParent->transform() : nullptr);
    m_statItems.clear();
    if (!m_statParent || !m_statTemplate) return;
    for (const Attributes::Stat& stat : Attributes::GetStatList(m_itemData.Item.get())) {
        // A negative current number keeps the stat off the card; zero is still shown.
        if (stat.CurrentNumber < 0) continue;
        GameObject* g = engine::World::Instantiate(m_statTemplate.get(), m_statParent->transform());
        g->transform()->set_localScale(Vector3(1.f));
        if (auto* line = g->GetComponent<UI_StatText>()) {
            line->Initialize(stat);
            m_statItems.emplace_back(line);
        }
    }
}

void Popup_ItemCard::RebuildWeaponMods(const ItemGear* gear) {
    DestroyChildren(m_weaponModParent ? m_weaponModParent->transform() : nullptr);
    m_weaponModDisplays.clear();
    // The mods come from the weapon component beside the gear component; gear without one leaves
    // the list empty.
    const auto* weapon = gear ? gear->GetComponent<ItemGearWeapon>() : nullptr;
    if (!weapon || !m_weaponModParent || !m_weaponModDisplayTemplate) return;
    for (const Ref<WeaponMod>& mod : weapon->m_supportedWeaponMods) {
        GameObject* g = engine::World::Instantiate(m_weaponModDisplayTemplate.get(), m_weaponModParent->transform());
        g->transform()->set_localScale(Vector3(1.f));
        if (auto* icon = g->GetComponent<UI_WeaponModDisplay>()) {
            // Each supported mod gets an icon; a null entry yields a blank one.
            icon->Initialize(mod.get());
            m_weaponModDisplays.emplace_back(icon);
        }
    }
}

void Popup_ItemCard::Equip() {
    if (MenuStackAnimating()) return;
    UI_MainMenu_Page_Hero* page = HeroPage();
    // The gear view receives the tile remembered by the first Initialize overload, not the record
    // on the card.
    if (page && page->GearView) page->GearView->EquipItem(m_display.get());
}

void Popup_ItemCard::Unequip() {
    if (MenuStackAnimating() || !m_display) return;
    // The slot is found by looking up from the tile; a tile outside any slot falls back to index
    // 0.
    const auto* slot = m_display->GetComponentInParent<UI_GearSlot>(true);
    UI_MainMenu_Page_Hero* page = HeroPage();
    if (page && page->GearView) page->GearView->UnequipItem(m_display.get(), slot ? slot->GearIndex() : 0);
}

void Popup_ItemCard::UpgradeItem() {
    if (MenuStackAnimating()) return;
    ItemGear* gear = m_itemGear.get();
    Item* coin = Items::Generic() ? Items::Generic()->Coin.get() : nullptr;
    if (!gear || !coin) return;
    const int level = gear->Level();
    // Two costs are paid in one purchase: coins, and copies of the gear itself. At a level asking
    // for 100 coins and 3 copies the list is {coin, 100}, {gear, 3}. Both are looked up by the
    // current level, as in UpdateValues, so the charge matches the price shown.
    const std::vector<ItemData> price{ItemData(coin, MetaData::ItemUpgradePrice(level)),
                                      ItemData(gear, MetaData::ItemUpgradeCountRequirement(level))};
    // The purchase may finish later, so both callbacks check this Ref before touching the card.
    Ref<Popup_ItemCard> self(this);
    PurchasingManager::TryPurchase(
        price, PurchasingManager::MOVEMENT_REASON_NAME::menu_upgrade_item,
        [self] {
            if (Popup_ItemCard* c = self.get()) c->OnUpgradeSuccess();
        },
        [self] {
            if (Popup_ItemCard* c = self.get()) c->OnUpgradeFailed();
        });
}

// Runs once the price is paid. The level is raised before the card is refilled, so the card shows
// the new level and the cost of the next one; the inventory notice, the hero page refresh and the
// saves follow.
void Popup_ItemCard::OnUpgradeSuccess() {
    ItemGear* gear = m_itemGear.get();
    if (!gear) return;
    Analytics::Main::SetHasUpgradedAGear(true);
    uianim::PlayGenericSFX(&GenericSFX::ItemUpgrade, false);
    PlayerInventory::SetItemLevel(gear, gear->Level() + 1);
    UpdateValues(State::PlayerGear);
    // Stops a level animation still running from a previous upgrade, so that two routines don't
    // write the same scale.
    StopRoutine(m_animationSequence);
    if (Text* level = m_textItemLevel.get()) m_animationSequence = StartRoutine(AnimateObject(level->transform()));
    // UpdateValues has just rebuilt these lines when stats are shown, so they are new objects with
    // no earlier animation to stop.
    for (const Ref<UI_StatText>& line : m_statItems)
        if (UI_StatText* l = line.get()) StartRoutine(AnimateObject(l->transform()));
    Attributes::Initialize();
    PlayerInventory::OnInventoryUpdated();
    if (UI_MainMenu_Page_Hero* page = HeroPage()) {
        // The slots and the inventory list keep tiles of their own, so they are refreshed apart
        // from the card.
        if (page->GearView) page->GearView->UpdateGearSlots();
        if (page->InventoryDisplay) page->InventoryDisplay->UpdateInventory();
    }
    PlayerInventory::SaveItemLevels();
    // The copies spent are part of the upgrade; without this a restart would give them back.
    PlayerInventory::SaveItemCounts();
}

void Popup_ItemCard::OnUpgradeFailed() {
    // Closes the top popup of this card's own manager, then tells the copies bar that items are
    // missing.
    if (::PopupManager* m = Manager()) m->CloseTopPopup();
    if (UI_ItemQuantityDisplay* bar = m_itemQuantityDisplay.get()) bar->OnMissingItems();
}

Routine Popup_ItemCard::AnimateObject(Ref<Transform> object) {
    float t = 0.f;
    while (t <= 1.f) {
        Transform* tr = object.get();
        // The object may be destroyed between frames, for example when the stat lines are rebuilt,
        // so it is fetched anew each time.
        if (!tr) co_return;
        Vector3 s = tr->localScale();
        // The curve drives the height alone; x and z keep their current scale.
        s.y = m_animationCurve.Evaluate(t);
        tr->set_localScale(s);
        t += Time::deltaTime();
        co_await NextFrame{};
    }
    // The curve need not end at exactly 1, so the final scale is set outright.
    if (Transform* tr = object.get()) tr->set_localScale(Vector3(1.f));
}
