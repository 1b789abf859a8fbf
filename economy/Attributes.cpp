/*
 * Holds the hero's stat totals as static values and rebuilds them from equipment. Initialize
 * resets the totals to base values, feeds each line of the equipped gear and each perk through
 * AddAttribute, and derives DPS last from the result. Weapon mods are added on top by a separate
 * call, so they must follow Initialize or its reset discards them. The other half turns an item's
 * lines into display text, using the same level formula as the totals so that both agree on an
 * upgraded value.
 */
#include "economy/Attributes.h"

#include <cmath>

#include "economy/Item.h"
#include "economy/Perk.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/WeaponMod.h"
#include "engine/Math.h"
#include "engine/Player.h"
#include "foundation/Extensions.h"
#include "foundation/Initializer.h"
#include "framework/NumberText.h"

namespace {
struct TypeText {
    const char* name;
    bool percent;
};
// Indexed by the numeric value of AttrType, so the rows must keep the order of the enum, and a new
// type needs its row at the matching position. The flag decides only whether a percent sign is
// shown, not how the value is added.
constexpr TypeText kTypeTexts[] = {
    {"Attack", false},
    {"Damage Percent", false},
    {"Max HP", false},
    {"Critical Hit Chance", true},
    {"Attack Speed", true},
    {"Dodge", true},
    {"Damage Resistance", true},
    {"Heal Boost", true},
    {"Damage To Ground Units", false},
    {"Damage To Ranged Units", false},
    {"Damage To Melee Units", false},
    {"Damage To Air Units", false},
    {"Loot Drops", true},
    {"Pickup Drops", true},
    {"Move Speed", true},
    {"Knockback", false},
    {"Critical Damage", false},
    {"Shot Accuracy", false},
    {"Melee Resistance", true},
    {"Ranged Resistance", true},
    {"Coin Drops", true},
    {"XP Boost", true},
    {"Powerup Boost", true},
};

// Gives null for a value outside the table, which callers turn into "N/A" or no percent sign.
const TypeText* TextOf(Attributes::AttrType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(kTypeTexts)) ? &kTypeTexts[i] : nullptr;
}

// The number format with group separators and a fixed count of decimals.
std::string Grouped(float value, int decimals) {
    std::string text = QMX::NumberText::Fixed(value, decimals);
    const size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    size_t point = text.find('.');
    if (point == std::string::npos) point = text.size();
    // Works from right to left so that an insertion does not shift the places still to come. For
    // "-1234567" commas go in at 5 and then 2, giving "-1,234,567"; start skips the sign, so
    // "-123" gets no comma.
    for (size_t at = point; at > start + 3; at -= 3) text.insert(at - 3, ",");
    return text;
}

// Some totals start above zero because they build on a base: AttackSpeed and ShotAccuracy start at
// 1 and CritDamage at 2.5, and AddAttribute adds converted percentages to them.
void ResetToBase() {
    Attributes::Damage = 0;
    Attributes::MaxHP = 500;
    Attributes::AttackSpeed = 1;
    Attributes::CritDamage = 2.5f;
    Attributes::CritChance = 0;
    Attributes::MovementSpeed = 7.5f;
    Attributes::Dodge = 0;
    Attributes::DamageResistance = 0;
    Attributes::HealBoost = 0;
    Attributes::DamageToGround = 0;
    Attributes::DamageToRanged = 0;
    Attributes::DamageToMelee = 0;
    Attributes::DamageToAir = 0;
    Attributes::LootDrop = 0;
    Attributes::PickupDrop = 0;
    Attributes::Knockback = 0;
    Attributes::ShotAccuracy = 1;
    Attributes::MeleeResistance = 0;
    Attributes::RangeResistance = 0;
    Attributes::CoinDropBoost = 0;
    Attributes::XpGainBoost = 0;
    Attributes::PowerupBoost = 0;
}
}  // namespace

void Attributes::Initialize() {
    const std::vector<ItemGear*> loadout = PlayerGear::EquippedItems();
    // Every call starts over from the base; without this, a second call would count the same gear
    // twice.
    ResetToBase();
    for (ItemGear* item : loadout) {
        if (!item) continue;
        for (ItemAttribute* line : item->GetComponentsInChildren<ItemAttribute>(true))
            AddAttribute(line->Type, GetCombinedAttribute(item, line));
    }
    // Perks live in the menu and run scenes; elsewhere there are none to add.
    if (!Initializer::DebugGearSet)
        if (PerkLibrary* library = PerkLibrary::Instance())
            for (const auto& perk : library->Perks)
                if (perk) AddAttribute(perk->Type, perk->AttributeAdd());
    // Without a weapon DPS is 0 even if other gear has raised Damage. Otherwise the fraction is
    // cut off, not rounded.
    if (!PlayerGear::EquippedWeapon) {
        DPS = 0;
    } else {
        DPS = static_cast<int32_t>(std::trunc(Damage / (0.833f / (1.f + AttackSpeed * 0.01f))));
    }
}

// Most types add the value as given, while a few convert it from a percentage first. A type
// without a case changes nothing.
void Attributes::AddAttribute(AttrType type, float v) {
    using E = Extensions;
    switch (type) {
        case AttrType::Damage: Damage += v; break;
        // Multiplies only the Damage gathered so far, so order matters: from 100, a factor of 1.1
        // and then a flat 50 gives 160, but the flat 50 first gives 165.
        case AttrType::DamagePercent: Damage *= 1.f + E::FromPercentToDecimals(v); break;
        case AttrType::MaxHP: MaxHP += v; break;
        case AttrType::CritChancePercent: CritChance += v; break;
        case AttrType::AttackSpeedPercent: AttackSpeed += E::FromPercentToDecimals(v); break;
        case AttrType::DodgePercent: Dodge += v; break;
        case AttrType::DamageResistancePercent: DamageResistance += v; break;
        case AttrType::HealBoostPercent: HealBoost += v; break;
        case AttrType::DamageToGround: DamageToGround += v; break;
        case AttrType::DamageToRanged: DamageToRanged += v; break;
        case AttrType::DamageToMelee: DamageToMelee += v; break;
        case AttrType::DamageToAir: DamageToAir += v; break;
        case AttrType::LootDropPercent: LootDrop += v; break;
        case AttrType::PickupDropPercent: PickupDrop += v; break;
        case AttrType::MovementSpeed: MovementSpeed += E::FromPercentToDecimals(v); break;
        case AttrType::KnockbackPercent: Knockback += v; break;
        case AttrType::CritDamagePercent: CritDamage += E::FromPercentToDecimals(v); break;
        case AttrType::ShotAccuracyPercent: ShotAccuracy += E::FromPercentToDecimals(v); break;
        case AttrType::MeleeResistancePercent: MeleeResistance += v; break;
        case AttrType::RangedResistancePercent: RangeResistance += v; break;
        case AttrType::CoinDropPercent: CoinDropBoost += v; break;
        case AttrType::XpBoostPercent: XpGainBoost += v; break;
        case AttrType::PowerupBoostPercent: PowerupBoost += v; break;
    }
}

// Divides out the factor that AddAttribute multiplied in; a call with any other type leaves the
// totals as they are.
void Attributes::RemoveAttribute(AttrType type, float amount) {
    if (type == AttrType::DamagePercent) Damage /= 1.f + Extensions::FromPercentToDecimals(amount);
}

// Uses the base values alone, without an item level. Each call adds to the current totals, so
// repeating it for the same mod stacks the bonus until the next Initialize.
void Attributes::InitializeWeaponMod(const WeaponMod* mod) {
    if (!mod) return;
    for (ItemAttribute* line : mod->GetComponentsInChildren<ItemAttribute>(true))
        AddAttribute(line->Type, line->BaseValue);
}

float Attributes::GetCombinedAttribute(const Item* item, const ItemAttribute* line) {
    if (!line) return 0.f;
    // Level 1 is the plain base value and each further level adds one upgrade step: base 10, step
    // 2 and level 4 give 10 + 2 * 3 = 16.
    return line->BaseValue + line->UpgradeValue * static_cast<float>(PlayerInventory::GetItemLevel(item) - 1);
}

std::vector<Attributes::Stat> Attributes::GetStatList(const Item* item) {
    std::vector<Stat> stats;
    if (!item) return stats;
    for (ItemAttribute* line : item->GetComponentsInChildren<ItemAttribute>(true)) stats.push_back(GetStat(line, item));
    return stats;
}

// A null line gives a default Stat. With a null item the text shows the base value, since there is
// no level to apply.
Attributes::Stat Attributes::GetStat(const ItemAttribute* line, const Item* item) {
    Stat stat;
    if (!line) return stat;
    const std::string suffix = IsPercent(line->Type) ? "%" : "";
    stat.Name = GetAttributeAsString(line->Type);
    stat.CurrentNumber = line->BaseValue;
    stat.Current = "+" + GetStatValueString(item ? GetCombinedAttribute(item, line) : line->BaseValue) + suffix;
    stat.UpgradeValueNumber = line->UpgradeValue;
    // Lines that do not grow with upgrades leave this text unset, so no "+0" appears.
    if (line->UpgradeValue > 0)
        stat.UpgradeValue = "(<color=lime>+" + GetStatValueString(line->UpgradeValue) + suffix + "</color>)";
    return stat;
}

std::string Attributes::GetAttributeAsString(AttrType type) {
    const TypeText* t = TextOf(type);
    return t ? t->name : "N/A";
}

bool Attributes::IsPercent(AttrType type) {
    const TypeText* t = TextOf(type);
    return t && t->percent;
}

std::string Attributes::GetStatValueString(float value) {
    const int n = engine::Mathf::RoundToInt(value);
    // Values within 0.1 of a whole number are shown without decimals: 12.05 becomes "12", while
    // 12.3 keeps one decimal.
    if (std::fabs(static_cast<float>(n) - value) < 0.1f) return Grouped(static_cast<float>(n), 0);
    return Grouped(value, 1);
}

// Zeroes everything, including totals whose base is not zero, such as MaxHP with 500. Initialize
// has to run afterwards before the totals are usable.
void Attributes::ResetState() {
    DPS = 0;
    Damage = MaxHP = AttackSpeed = CritDamage = CritChance = MovementSpeed = Dodge = DamageResistance = HealBoost = 0;
    DamageToGround = DamageToRanged = DamageToMelee = DamageToAir = LootDrop = PickupDrop = Knockback = 0;
    ShotAccuracy = MeleeResistance = RangeResistance = CoinDropBoost = XpGainBoost = PowerupBoost = 0;
    IsImmortal = false;
}

namespace {
// The comma expression lets a constant's initializer make the registration during static
// initialization, so no other code has to call it.
const bool kReset = (engine::EngineReset::Register("Attributes", [] { Attributes::ResetState(); }), true);
}
