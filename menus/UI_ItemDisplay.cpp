/*
 * Paints an item tile from its own copy of an item record. Initialize stores the record and the
 * display settings, then UpdateValues switches all parts off and turns on the one that fits the
 * item's kind, with quantity, frame and badges. While the tile is enabled, inventory changes
 * refresh its badges but not its quantity or part. A tap is routed by the configured tap function
 * to the item card, the inventory or the hero page.
 */
#include "menus/UI_ItemDisplay.h"

#include "economy/Item.h"
#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "foundation/ObjectMappings.h"
#include "menus/UI_HeroSelection.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Generic.h"

using namespace engine;

void UI_ItemSubDisplay::Reflect(TypeBuilder<UI_ItemSubDisplay>& t) {
    t.field("m_itemIcon", &UI_ItemSubDisplay::m_itemIcon).field("m_content", &UI_ItemSubDisplay::m_content);
}
ENGINE_REGISTER(UI_ItemSubDisplay);

// Without an item the icon gets an empty sprite name, but the content is still switched on.
void UI_ItemSubDisplay::Initialize(const ::ItemData& data) {
    const Item* item = data.Item.get();
    uianim::SetSprite(m_itemIcon.get(), item ? item->Sprite : std::string());
    SetActive(true);
}

void UI_ItemSubDisplay::SetActive(bool active) {
    if (GameObject* c = m_content.get()) c->SetActive(active);
}

void UI_ItemSubDisplay_Gear::Reflect(TypeBuilder<UI_ItemSubDisplay_Gear>& t) {
    t.field("m_levelContent", &UI_ItemSubDisplay_Gear::m_levelContent)
        .field("m_levelBGImage", &UI_ItemSubDisplay_Gear::m_levelBGImage)
        .field("m_textLevel", &UI_ItemSubDisplay_Gear::m_textLevel);
}
ENGINE_REGISTER(UI_ItemSubDisplay_Gear);

void UI_ItemSubDisplay_Gear::Initialize(const ::ItemData& data) {
    UI_ItemSubDisplay::Initialize(data);
    // The level comes from the inventory even when the tile takes its quantity from the record, so
    // a gear part shows the player's level for that item.
    const int level = PlayerInventory::GetItemLevel(data.Item.get());
    if (Text* t = m_textLevel.get()) t->set_text(std::to_string(level));
    if (Image* bg = m_levelBGImage.get())
        if (const auto* tier = ObjectMappings::GetItemTierMapping(level)) bg->set_color(tier->Color);
}

void UI_ItemSubDisplay_Gear::SetLevelVisible(bool visible) {
    for (const Ref<GameObject>& g : m_levelContent)
        if (GameObject* o = g.get()) o->SetActive(visible);
}

void UI_ItemSubDisplay_Character::Reflect(TypeBuilder<UI_ItemSubDisplay_Character>& t) {
    t.field("m_contentUnlocked", &UI_ItemSubDisplay_Character::m_contentUnlocked)
        .field("m_contentLocked", &UI_ItemSubDisplay_Character::m_contentLocked);
}
ENGINE_REGISTER(UI_ItemSubDisplay_Character);

// The two contents are tested separately, so None hides both.
void UI_ItemSubDisplay_Character::SetState(STATE state) {
    if (GameObject* u = m_contentUnlocked.get()) u->SetActive(state == STATE::Unlocked);
    if (GameObject* l = m_contentLocked.get()) l->SetActive(state == STATE::Locked);
}

ENGINE_REGISTER(UI_ItemSubDisplay_LootBox);

void UI_ItemDisplay::Reflect(TypeBuilder<UI_ItemDisplay>& t) {
    t.field("m_quantityInfo", &UI_ItemDisplay::m_quantityInfo)
        .field("m_showQuantity", &UI_ItemDisplay::m_showQuantity)
        .field("m_showBadges", &UI_ItemDisplay::m_showBadges)
        .field("m_showLevel", &UI_ItemDisplay::m_showLevel)
        .field("m_displayGear", &UI_ItemDisplay::m_displayGear)
        .field("m_displayCharacter", &UI_ItemDisplay::m_displayCharacter)
        .field("m_displayLootBox", &UI_ItemDisplay::m_displayLootBox)
        .field("m_displaySimple", &UI_ItemDisplay::m_displaySimple)
        .field("m_contentQuantity", &UI_ItemDisplay::m_contentQuantity)
        .field("m_textQuantity", &UI_ItemDisplay::m_textQuantity)
        .field("m_newBadge", &UI_ItemDisplay::m_newBadge)
        .field("m_upgradeNotification", &UI_ItemDisplay::m_upgradeNotification)
        .field("m_grantedMark", &UI_ItemDisplay::m_grantedMark)
        .field("m_itemFrameImage", &UI_ItemDisplay::m_itemFrameImage)
        .field("m_appearAnimator", &UI_ItemDisplay::m_appearAnimator)
        .field("m_tapFunction", &UI_ItemDisplay::m_tapFunction)
        .op("OnPress", &UI_ItemDisplay::OnPress);
}
ENGINE_REGISTER(UI_ItemDisplay);

void UI_ItemDisplay::OnEnable() {
    // The handler holds a Ref and checks it on each call, so it does not rely on a raw pointer to
    // a tile that may be gone.
    Ref<UI_ItemDisplay> self(this);
    m_inventoryUpdated = ScopedSubscription<>(PlayerInventory::InventoryUpdated, [self] {
        if (UI_ItemDisplay* d = self.get()) d->UpdateBadges();
    });
}

void UI_ItemDisplay::OnDisable() { m_inventoryUpdated.Reset(); }

bool UI_ItemDisplay::IsGear() const {
    const Item* item = m_itemData.Item.get();
    return item && item->GetComponent<ItemGear>();
}

void UI_ItemDisplay::Initialize(const ::ItemData& itemData, QuantityInfo quantityInfo, bool showQuantity,
                                bool showBadges, bool showLevel, bool animate) {
    // Only a valid record replaces the old one. The settings below are applied either way, so a
    // call with an empty record repaints the previous item under new settings.
    if (itemData.Valid()) m_itemData = ::ItemData(itemData.Item.get(), itemData.Quantity);
    m_quantityInfo = quantityInfo;
    m_showQuantity = showQuantity;
    m_showBadges = showBadges;
    m_showLevel = showLevel;
    // Tiles can be initialised again for another entry, so the mark is cleared here; a caller that
    // wants it must call SetGrantedMark afterwards.
    SetGrantedMark(false);
    if (Animation* a = m_appearAnimator.get(); a && animate) a->Play();
    UpdateValues();
}

void UI_ItemDisplay::SetGrantedMark(bool shown) {
    if (GameObject* mark = m_grantedMark.get()) mark->SetActive(shown);
}

bool UI_ItemDisplay::GrantedMarkShown() const {
    const GameObject* mark = m_grantedMark.get();
    return mark && mark->activeSelf();
}

// Starts from everything off, so a tile that changes from gear to a loot box does not keep the
// gear part visible. A blank record stops after that, with both badges hidden too.
void UI_ItemDisplay::UpdateValues() {
    if (UI_ItemSubDisplay* gear = m_displayGear.get()) {
        gear->SetLevelVisible(m_showLevel);
        gear->SetActive(false);
    }
    for (const Ref<UI_ItemSubDisplay>* d : {&m_displayCharacter, &m_displaySimple, &m_displayLootBox})
        if (UI_ItemSubDisplay* s = d->get()) s->SetActive(false);
    if (GameObject* q = m_contentQuantity.get()) q->SetActive(false);
    if (!ValidRecord()) {
        SetNewBadge(false);
        if (GameObject* u = m_upgradeNotification.get()) u->SetActive(false);
        return;
    }

    Item* item = m_itemData.Item.get();
    const bool fromInventory = m_quantityInfo == QuantityInfo::FromInventory;
    // The frame follows the player's level only for inventory tiles. A tile fed from data uses the
    // tier of level 0, whatever level the player has.
    const auto* tier = ObjectMappings::GetItemTierMapping(fromInventory ? PlayerInventory::GetItemLevel(item) : 0);
    if (Image* frame = m_itemFrameImage.get(); frame && tier) uianim::SetSprite(frame, tier->Sprite);
    // SetQuantity also writes the number into the stored record, so for an inventory tile
    // ItemData() reports the owned count and not the quantity passed to Initialize.
    SetQuantity(fromInventory ? PlayerInventory::GetItemCount(item) : m_itemData.Quantity, m_showQuantity);

    Ref<UI_ItemSubDisplay> chosen;
    switch (item->GetItemType()) {
        case Item::Type::Character: chosen = m_displayCharacter; break;
        case Item::Type::LootBox: chosen = m_displayLootBox; break;
        case Item::Type::Gear: chosen = m_displayGear; break;
        default: chosen = m_displaySimple; break;
    }
    // Remembered for SetSubDisplayState, which therefore has to come after a rebuild with a valid
    // record.
    m_activeSubDisplay = chosen;
    if (UI_ItemSubDisplay* s = chosen.get()) {
        s->Initialize(m_itemData);
        // The part's SetActive switches only its inner content, so the object that carries the
        // part is turned on separately.
        s->gameObject()->SetActive(true);
    }
    UpdateBadges();
}

// Stores the number in every case but can only turn the label on; hiding it is left to
// UpdateValues. With showQuantity false, a label already visible keeps its old text.
void UI_ItemDisplay::SetQuantity(int quantity, bool showQuantity) {
    m_itemData.Quantity = quantity;
    if (!showQuantity) return;
    if (GameObject* q = m_contentQuantity.get()) q->SetActive(true);
    if (Text* t = m_textQuantity.get()) t->set_text("x" + std::to_string(quantity));
}

void UI_ItemDisplay::SetNewBadge(bool shown) {
    if (GameObject* b = m_newBadge.get()) b->SetActive(shown);
}

// Badges are for gear only. New wins over upgradeable: the upgrade check is reached once the item
// is no longer new.
void UI_ItemDisplay::UpdateBadges() {
    if (m_showBadges && ValidRecord() && IsGear()) {
        Item* item = m_itemData.Item.get();
        const bool isNew = item->IsNew();
        SetNewBadge(isNew);
        // While new, the upgrade badge keeps the state it had.
        if (isNew) return;
        if (GameObject* u = m_upgradeNotification.get())
            u->SetActive(PlayerInventory::IsGearUpgradeable(item->GetComponent<ItemGear>()));
        return;
    }
    SetNewBadge(false);
    if (GameObject* u = m_upgradeNotification.get()) u->SetActive(false);
}

// Goes to the part chosen by the last rebuild. Only the character part reacts; the others inherit
// the empty base version.
void UI_ItemDisplay::SetSubDisplayState(UI_ItemSubDisplay::STATE state) {
    if (UI_ItemSubDisplay* s = m_activeSubDisplay.get()) s->SetState(state);
}

void UI_ItemDisplay::OnPress() {
    UI_Generic* overlay = UI_Generic::Instance();
    // A blank tile has nothing to show, act on or give, whatever its tap does.
    if (m_tapFunction == TapFunction::None || !ValidRecord()) return;
    switch (m_tapFunction) {
        case TapFunction::None: return;
        case TapFunction::OpenItemCard_DisplayOnly:
            if (overlay) overlay->ShowItemCard(this, Popup_ItemCard::State::DisplayOnly);
            break;
        case TapFunction::OpenItemCard_PlayerGear:
            // The item counts as viewed even when there is no overlay to open the card.
            PlayerInventory::OnItemViewed(m_itemData.Item.get());
            if (overlay) overlay->ShowItemCard(this, Popup_ItemCard::State::PlayerGear);
            break;
        case TapFunction::GiveItem:
            // The tile's own record is rewritten to 10 copies before it is added: a tile that held
            // 3 gives 10, and its stored quantity stays at 10 until something sets it again.
            m_itemData = ::ItemData(m_itemData.Item.get(), 10);
            PlayerInventory::AddItems(m_itemData, PlayerInventory::EVENT::debug,
                                      PlayerInventory::MOVEMENT_REASON_NAME::debug, true);
            if (IsGear()) SetNewBadge(false);
            return;
        case TapFunction::SelectCharacter: {
            // Needs a character item, the main menu and its hero page with a selection; if one is
            // missing, the tap does nothing.
            const auto* heroItem = m_itemData.Item ? m_itemData.Item->GetComponent<ItemCharacter>() : nullptr;
            UI_MainMenu* menu = UI_MainMenu::Instance();
            UI_MainMenu_Page_Hero* page = menu ? menu->PageHero.get() : nullptr;
            if (heroItem && page && page->HeroSelection)
                page->HeroSelection->SetActiveCharacter(heroItem->Character.get());
            break;
        }
    }
    // Hides the badge on this tile at once. The next UpdateBadges decides again from IsNew.
    if (IsGear()) SetNewBadge(false);
}

void UI_ItemDisplaySimplified::Reflect(TypeBuilder<UI_ItemDisplaySimplified>& t) {
    t.field("m_icon", &UI_ItemDisplaySimplified::m_icon);
}
ENGINE_REGISTER(UI_ItemDisplaySimplified);

void UI_ItemDisplaySimplified::Initialize(const Item* item) {
    uianim::SetSprite(m_icon.get(), item ? item->Sprite : std::string());
}
