/*
 * Checks which weapon mods are on offer for the equipped weapon and what applying one changes.
 * Tests equip a weapon first, then query the shared library or apply mods built by hand. Applying
 * a mod sets the weapon's element and current mod, adds its lines to the static attributes and
 * switches on its effects. The tests then follow how this is undone: attributes by a recompute,
 * effects by the next mod, and the weapon's own state at level end.
 */
#include <gtest/gtest.h>

#include "economy/Attributes.h"
#include "economy/EconomyFixture.h"
#include "economy/PlayerGear.h"
#include "economy/WeaponMod.h"
#include "economy/WeaponModLibrary.h"
#include "hero/ApplyableEffect.h"

namespace {

// Counts how often it is on.
class CountingEffect : public ApplyableEffect {
public:
    void Apply() override { ++on; }
    void UnApply() override { --on; }
    // 0 is off and 1 is on. A 2 would mean applied twice without being taken off, and a negative
    // value taken off too often.
    int on = 0;
};

class WeaponModTest : public testsupport::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        library = WeaponModLibrary::Instance();
        ASSERT_NE(library, nullptr);
    }
    // Keeps the library's order, so comparing with a list checks the order as well as the
    // contents.
    std::vector<std::string> Available() {
        std::vector<std::string> ids;
        for (const auto& m : library->AvailableWeaponMods()) ids.push_back(m->ID());
        return ids;
    }
    // Builds a mod with one damage line and one counting effect on the same object, and hands the
    // effect back through the last parameter so the test can watch it.
    WeaponMod* Mod(const std::string& name, DamageElement element, float damage, CountingEffect** effect) {
        auto* g = engine::GameObject::Create(name);
        auto* mod = g->AddComponent<WeaponMod>();
        mod->DamageElement = element;
        auto* line = g->AddComponent<ItemAttribute>();
        line->Type = ItemAttribute::AttrType::Damage;
        line->BaseValue = damage;
        *effect = g->AddComponent<CountingEffect>();
        // The effect has to be entered in this list for the test to see Apply switch it on.
        mod->m_onApplyEffects.emplace_back(*effect);
        return mod;
    }
    WeaponModLibrary* library = nullptr;
};

// Equipping alone must refresh the offer: four mods for the spear, five for the bow. Random picks
// are distinct and limited to what is available.
TEST_F(WeaponModTest, AvailableModsFollowTheEquippedWeapon) {
    PlayerGear::EquipGear(as<ItemGear>("Weapon_Spear"), 0);
    EXPECT_EQ(Available(), (std::vector<std::string>{"WeaponMod_Fire", "WeaponMod_Frost", "WeaponMod_Poison",
                                                     "WeaponMod_Sharpened"}));
    PlayerGear::EquipGear(as<ItemGear>("Weapon_Bow"), 0);
    EXPECT_EQ(Available().size(), 5u);

    const auto two = library->GetRandomWeaponMods(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0], two[1]);
    // Asking for more than there are gives all five, neither padded nor refused.
    EXPECT_EQ(library->GetRandomWeaponMods(9).size(), 5u);

    auto* weapon = as<ItemGearWeapon>("Weapon_Bow");
    // The supported list is edited on the weapon item itself, so a copy is kept and put back at
    // the end.
    const auto supported = weapon->m_supportedWeaponMods;
    weapon->m_supportedWeaponMods.resize(1);
    // Editing the list directly bypasses equipping, so the library has to be told to rebuild its
    // offer after each change.
    library->SetupAvailableWeaponMods();
    EXPECT_EQ(library->GetRandomWeaponMods(2).size(), 1u);
    weapon->m_supportedWeaponMods.clear();
    library->SetupAvailableWeaponMods();
    EXPECT_TRUE(library->GetRandomWeaponMods(2).empty());
    // With nothing to pick from, the single pick gives null where the list version gives an empty
    // list.
    EXPECT_EQ(library->GetRandomWeaponMod(), nullptr);
    weapon->m_supportedWeaponMods = supported;
}

// An unknown ID gives null and logs one error; the successful lookups before it log nothing.
TEST_F(WeaponModTest, LookupByID) {
    ASSERT_NE(library->GetWeaponModByID("WeaponMod_Swift"), nullptr);
    EXPECT_EQ(library->GetWeaponModByID("WeaponMod_Swift")->Name(), "Swift String");
    EXPECT_EQ(library->GetWeaponModByID("WeaponMod_None"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Couldn't find WeaponMod with ID: WeaponMod_None");
}

TEST_F(WeaponModTest, ApplyGivesElementAndLinesUntilTheNextRecompute) {
    PlayerGear::EquipGear(as<ItemGear>("Weapon_Bow"), 0);
    auto* weapon = PlayerGear::EquippedWeapon.get();
    // Read after equipping, so the weapon's own damage is already included and the difference is
    // the mod's 20 alone.
    const float base = Attributes::Damage;
    CountingEffect* effect = nullptr;
    WeaponMod* fire = Mod("Mod_Fire", DamageElement::Fire, 20, &effect);
    fire->Apply();
    EXPECT_FLOAT_EQ(Attributes::Damage, base + 20);
    EXPECT_EQ(weapon->Element, DamageElement::Fire);
    EXPECT_EQ(weapon->WeaponMod.get(), fire);
    EXPECT_EQ(effect->on, 1);
    // A recompute rebuilds the attributes without the mod's line, so the bonus lasts only until
    // then.
    Attributes::Initialize();
    EXPECT_FLOAT_EQ(Attributes::Damage, base);
}

// Applying a second mod must first switch off the effects of the one it replaces: fire goes from 1
// back to 0 while frost goes to 1.
TEST_F(WeaponModTest, NoModOrEffectLeaksIntoTheNextMod) {
    PlayerGear::EquipGear(as<ItemGear>("Weapon_Bow"), 0);
    auto* weapon = PlayerGear::EquippedWeapon.get();
    CountingEffect *fireEffect = nullptr, *frostEffect = nullptr;
    WeaponMod* fire = Mod("Mod_Fire", DamageElement::Fire, 1, &fireEffect);
    WeaponMod* frost = Mod("Mod_Frost", DamageElement::Frost, 1, &frostEffect);
    fire->Apply();
    frost->Apply();
    EXPECT_EQ(fireEffect->on, 0);
    EXPECT_EQ(frostEffect->on, 1);
    EXPECT_EQ(weapon->Element, DamageElement::Frost);
    frost->Apply();  // the same mod again stays on once
    // A count of 2 here would mean the effect was stacked on itself.
    EXPECT_EQ(frostEffect->on, 1);
}

// Changes everything a run can leave on the weapon, its element, mod, projectile and active
// effect, then expects level end to bring each back.
TEST_F(WeaponModTest, ARunStartsFromTheWeaponsOwnState) {
    PlayerGear::EquipGear(as<ItemGear>("Weapon_Bow"), 0);
    auto* weapon = PlayerGear::EquippedWeapon.get();
    // Taken before any change, as the value level end must restore.
    engine::GameObject* ownProjectile = weapon->Projectile();
    ASSERT_NE(ownProjectile, nullptr);
    CountingEffect* effect = nullptr;
    WeaponMod* poison = Mod("Mod_Poison", DamageElement::Poison, 1, &effect);
    poison->Apply();
    weapon->SetProjectile(engine::GameObject::Create("OtherShot"));
    EXPECT_NE(weapon->Projectile(), ownProjectile);

    // The level builder's clean-up before the next run.
    weapon->OnLevelEnd();
    EXPECT_EQ(weapon->Element, DamageElement::Neutral);
    EXPECT_EQ(weapon->WeaponMod.get(), nullptr);
    EXPECT_EQ(weapon->Projectile(), ownProjectile);
    EXPECT_EQ(effect->on, 0);
}

}  // namespace
