/*
 * Exercises the static stat totals in Attributes, from equipped gear, perks and direct additions
 * through to the text shown for them. Most tests build a throwaway weapon out of ItemAttribute
 * components, equip it through PlayerGear and read the resulting totals. Those totals are static
 * and shared, so a test first reaches a known state by equipping or by calling Initialize.
 */
#include <gtest/gtest.h>

#include "economy/Attributes.h"
#include "economy/EconomyFixture.h"
#include "economy/Perk.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"

namespace {

using T = ItemAttribute::AttrType;

class AttributesTest : public testsupport::EconomyTest {
protected:
    // A weapon of its own with the given lines, in order.
    ItemGearWeapon* Weapon(std::initializer_list<std::tuple<T, float, float>> lines) {
        auto* g = engine::GameObject::Create("Weapon_Test");
        auto* w = g->AddComponent<ItemGearWeapon>();
        // Components are added in list order, and the percent test depends on the lines being
        // applied in that same order.
        for (auto [type, base, upgrade] : lines) {
            auto* a = g->AddComponent<ItemAttribute>();
            a->Type = type;
            a->BaseValue = base;
            a->UpgradeValue = upgrade;
        }
        return w;
    }
};

TEST_F(AttributesTest, EmptyLoadoutWithoutPerkLibraryGivesTheBaseValues) {
    // Perk levels count towards the totals, so base values can be expected only while no library
    // exists.
    ASSERT_EQ(PerkLibrary::Instance(), nullptr);
    // Set before Initialize to show that the reset leaves this flag alone.
    Attributes::IsImmortal = true;
    Attributes::Initialize();
    EXPECT_EQ(Attributes::Damage, 0.f);
    EXPECT_EQ(Attributes::MaxHP, 500.f);
    EXPECT_EQ(Attributes::MovementSpeed, 7.5f);
    EXPECT_EQ(Attributes::CritDamage, 2.5f);
    EXPECT_EQ(Attributes::AttackSpeed, 1.f);
    EXPECT_EQ(Attributes::ShotAccuracy, 1.f);
    EXPECT_EQ(Attributes::DPS, 0);
    EXPECT_TRUE(Attributes::IsImmortal);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AttributesTest, PercentDamageScalesOnlyTheFlatDamageBeforeIt) {
    // Lines apply one after another: 10 flat, then 50% of that 10, gives 15.
    PlayerGear::EquipGear(Weapon({{T::Damage, 10, 0}, {T::DamagePercent, 50, 0}}), 0);
    EXPECT_FLOAT_EQ(Attributes::Damage, 15.f);
    // With the percent line first it scales 0 and adds nothing, so only the flat 10 remains. The
    // new weapon also replaces the one in slot 0 instead of adding to it.
    PlayerGear::EquipGear(Weapon({{T::DamagePercent, 50, 0}, {T::Damage, 10, 0}}), 0);
    EXPECT_FLOAT_EQ(Attributes::Damage, 10.f);
    // Removing a percentage divides: 10 / (1 + 100/100) = 5. Subtracting 100% of the value would
    // leave 0.
    Attributes::RemoveAttribute(T::DamagePercent, 100);
    EXPECT_FLOAT_EQ(Attributes::Damage, 5.f);
}

TEST_F(AttributesTest, DpsAndLevelledLines) {
    PlayerGear::EquipGear(Weapon({{T::Damage, 100, 0}}), 0);
    EXPECT_EQ(Attributes::DPS, 121);

    ItemGearWeapon* w = Weapon({{T::Damage, 5, 2}});
    PlayerGear::EquipGear(w, 0);
    EXPECT_FLOAT_EQ(Attributes::Damage, 5.f);
    // The totals are rebuilt with Initialize after the level changes. Level 4 is three upgrades
    // above level 1, so 5 + 3 * 2 = 11.
    PlayerInventory::SetItemLevel(w, 4);
    Attributes::Initialize();
    EXPECT_FLOAT_EQ(Attributes::Damage, 11.f);
}

TEST_F(AttributesTest, RuleTableFeedsEachStat) {
    struct Case {
        T type;
        float* stat;
        float expected;  // after adding 10 to the reset value
    };
    Attributes::Initialize();
    // An added 10 means 10 points for MaxHP, but a tenth for speeds, accuracy and crit damage, as
    // in 2.5 + 0.1 = 2.6. Resistance and the two boosts are kept as percentage points, so 10 stays
    // 10.
    const Case cases[] = {
        {T::MaxHP, &Attributes::MaxHP, 510},          {T::AttackSpeedPercent, &Attributes::AttackSpeed, 1.1f},
        {T::MovementSpeed, &Attributes::MovementSpeed, 7.6f}, {T::CritDamagePercent, &Attributes::CritDamage, 2.6f},
        {T::ShotAccuracyPercent, &Attributes::ShotAccuracy, 1.1f}, {T::RangedResistancePercent, &Attributes::RangeResistance, 10},
        {T::XpBoostPercent, &Attributes::XpGainBoost, 10},    {T::PowerupBoostPercent, &Attributes::PowerupBoost, 10},
    };
    for (const auto& c : cases) {
        // Nothing is reset between rows, which works because each row names a different stat.
        Attributes::AddAttribute(c.type, 10);
        EXPECT_FLOAT_EQ(*c.stat, c.expected) << static_cast<int>(c.type);
    }
    const float hp = Attributes::MaxHP;
    // A type without a rule leaves MaxHP as it was and is shown as "N/A".
    Attributes::AddAttribute(static_cast<T>(23), 10);
    EXPECT_EQ(Attributes::MaxHP, hp);
    EXPECT_EQ(Attributes::GetAttributeAsString(static_cast<T>(23)), "N/A");
    EXPECT_FALSE(Attributes::IsPercent(static_cast<T>(23)));
}

TEST_F(AttributesTest, ValueStrings) {
    // At most one decimal is kept and a zero decimal is dropped, so 12.04 reads "12". 0.05 reads
    // "0", not "0.1".
    const std::pair<float, const char*> cases[] = {
        {12.04f, "12"}, {12.5f, "12.5"}, {11.5f, "11.5"}, {7.f, "7"},       {0.05f, "0"},
        {1234.f, "1,234"}, {1234567.f, "1,234,567"}, {1234.56f, "1,234.6"}, {-2.5f, "-2.5"}, {-1500.f, "-1,500"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(Attributes::GetStatValueString(value), text) << value;
}

TEST_F(AttributesTest, StatDisplayOfALine) {
    ItemGearWeapon* w = Weapon({{T::CritChancePercent, 5, 1}, {T::Damage, 20, 0}});
    PlayerInventory::SetItemLevel(w, 3);
    const auto stats = Attributes::GetStatList(w);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].Name, "Critical Hit Chance");
    EXPECT_EQ(stats[0].Current, "+7%");
    // The number stays at the base value while the text shows the levelled one, 5 + 2 * 1 = 7.
    EXPECT_EQ(stats[0].CurrentNumber, 5.f);
    EXPECT_EQ(stats[0].UpgradeValue, "(<color=lime>+1%</color>)");
    EXPECT_EQ(stats[1].Name, "Attack");
    EXPECT_EQ(stats[1].Current, "+20");
    // A line that gains nothing per level has no upgrade text at all, not a "+0".
    EXPECT_FALSE(stats[1].UpgradeValue.has_value());

    auto lines = w->GetComponents<ItemAttribute>();
    // Without an item there is no level to apply, so the base value is shown.
    EXPECT_EQ(Attributes::GetStat(lines[0], nullptr).Current, "+5%");
}

TEST_F(AttributesTest, PerksAddTheirLevelsAndStopAtTheMaximum) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>("Templates/PerkLibrary");
    ASSERT_NE(tmpl, nullptr);
    engine::World::Instantiate(tmpl);
    PerkLibrary* library = PerkLibrary::Instance();
    ASSERT_NE(library, nullptr);
    ASSERT_GE(library->Perks.size(), 2u);

    Perk* first = library->Perks[0].get();
    ASSERT_EQ(first->Type, T::Damage);
    // Damage is compared below without a call to Initialize, so upgrading through the library has
    // to refresh the totals itself.
    for (int i = 0; i < 3; ++i) library->UpgradePerk(first);
    EXPECT_EQ(first->Level(), 3);
    EXPECT_FLOAT_EQ(Attributes::Damage, first->AdditionPerLevel * 3);

    for (const auto& perk : library->Perks)
        while (perk->Level() < Perk::MaxLevel) perk->Upgrade();
    EXPECT_TRUE(library->AllPerksMaxedOut());
    EXPECT_EQ(library->GetRandomPerk(), nullptr);
    // Level is read back from the save store, so writing the key reopens this one perk.
    Save::Generic::Set<int>("PerkLevel-" + library->Perks[1]->Name, 19);
    EXPECT_FALSE(library->AllPerksMaxedOut());
    // The pick is random, but with a single perk below the maximum every draw has to return it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(library->GetRandomPerk(), library->Perks[1].get());
}

}  // namespace
