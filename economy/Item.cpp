/*
 * Answers questions about an item by looking them up, mostly under its ID: texts come from
 * MetaData, the seen flag from the save, the level from PlayerInventory and the equipped state
 * from PlayerGear. Gear also carries effects that are applied at level start and taken back at
 * level end, when a weapon gives up its mod as well. The Reflect functions name the fields that
 * can be authored.
 */
#include "economy/Item.h"

#include "economy/Items.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchaseData.h"
#include "economy/WeaponMod.h"
#include "engine/Log.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "hero/ApplyableEffect.h"
#include "hero/PlayerCharacterMaster.h"
#include "hero/Skill.h"

namespace {
const std::string kIsNewPrefix = Save::Keys::ItemIsNew;
}

ItemData::ItemData(PurchaseData::CURRENCY currency, int32_t quantity)
    : Item(PurchaseData::CurrencyCodes::GetCurrencyItem(currency)), Quantity(quantity) {}

void ItemData::Reflect(engine::TypeBuilder<ItemData>& t) {
    t.field("Item", &ItemData::Item).field("Quantity", &ItemData::Quantity);
}
ENGINE_REGISTER(ItemData);

// Empty without a game object. Renaming the object changes the save key and the sheet row it
// resolves to.
std::string Item::ID() const { return gameObject() ? gameObject()->name() : std::string(); }

std::string Item::Name() const { return MetaData::GetString(ID(), "Name", MetaData::ItemData); }
std::string Item::Description() const { return MetaData::GetString(ID(), "Description", MetaData::ItemData); }

// With nothing stored the default is true, so an item counts as new until SetAsNotNew writes
// false.
bool Item::IsNew() const { return Save::Generic::Get<bool>(kIsNewPrefix + ID(), true); }
void Item::SetAsNotNew() { Save::Generic::Set<bool>(kIsNewPrefix + ID(), false); }

bool Item::Equipped() const { return PlayerGear::IsItemEquipped(this); }

int Item::CumulativeCopies() const {
    const int copies = MetaData::GetInt(std::to_string(PlayerInventory::GetItemLevel(this)), "CopiesCumulative",
                                        MetaData::ItemUpgradeData);
    // Negative sheet values count as 0, so they cannot lower totals built on this, such as the one
    // in Items::GetRandomGear.
    return copies < 0 ? 0 : copies;
}

Item::Type Item::GetItemType() const {
    // The first match wins, so the order decides for an object carrying several of these
    // components.
    if (GetComponent<ItemGear>()) return Type::Gear;
    if (GetComponent<ItemCurrency>()) return Type::Currency;
    if (GetComponent<ItemLootBox>()) return Type::LootBox;
    if (GetComponent<ItemCharacter>()) return Type::Character;
    engine::Debug::LogError("Couldn't find Item Type for this item: " + Name());
    return Type::None;
}

std::string ItemGear::ID() const { return Item::ID(); }

int ItemGear::Level() const { return PlayerInventory::GetItemLevel(this); }

int ItemGear::MaxLevel() { return MetaData::GetInt("ItemMaxLevel", MetaData::MiscData); }

void ItemGear::OnLevelStart() {
    for (auto& effect : m_onGameStartEffects)
        if (effect) effect->Apply();
}

void ItemGear::OnLevelEnd() {
    // Walks the same list as OnLevelStart, pairing UnApply with Apply.
    for (auto& effect : m_onGameStartEffects)
        if (effect) effect->UnApply();
}

void ItemGearWeapon::OnLevelEnd() {
    Reset();
    ItemGear::OnLevelEnd();
}

void ItemGearWeapon::Reset() {
    if (::WeaponMod* mod = WeaponMod.get()) {
        // UnApply must run before the reference is cleared, since the weapon cannot reach the mod
        // afterwards. With no mod this is skipped, so a second Reset does not undo it twice.
        mod->UnApply();
        WeaponMod = nullptr;
    }
    Element = DamageElement::Neutral;
    m_projectile = nullptr;
}

void Item::Reflect(engine::TypeBuilder<Item>& t) { t.field("Sprite", &Item::Sprite); }

void ItemGear::Reflect(engine::TypeBuilder<ItemGear>& t) {
    t.field("Type", &ItemGear::Type).field("m_onGameStartEffects", &ItemGear::m_onGameStartEffects);
}

void ItemGearWeapon::Reflect(engine::TypeBuilder<ItemGearWeapon>& t) {
    t.field("m_supportedSkills", &ItemGearWeapon::m_supportedSkills)
        .field("m_supportedWeaponMods", &ItemGearWeapon::m_supportedWeaponMods)
        .field("m_defaultProjectile", &ItemGearWeapon::m_defaultProjectile);
}

void ItemCurrency::Reflect(engine::TypeBuilder<ItemCurrency>& t) {
    t.field("m_virtualCurrency", &ItemCurrency::m_virtualCurrency);
}

void ItemCharacter::Reflect(engine::TypeBuilder<ItemCharacter>& t) {
    t.field("Character", &ItemCharacter::Character);
}

ENGINE_REGISTER(Item);
ENGINE_REGISTER(ItemGear);
ENGINE_REGISTER(ItemGearWeapon);
ENGINE_REGISTER(ItemGearArmor);
ENGINE_REGISTER(ItemGearAccessory);
ENGINE_REGISTER(ItemCurrency);
ENGINE_REGISTER(ItemLootBox);
ENGINE_REGISTER(ItemCharacter);
