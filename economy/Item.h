#pragma once
// Everything the player can own: gear, currencies, loot boxes and heroes.
// An item's identity is the name of its authored object.
#include <string>
#include <vector>

#include "combat/DamageElement.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class ApplyableEffect;
class Skill;
class WeaponMod;
class PlayerCharacterMaster;

enum class VIRTUALCURRENCY { Gem = 0, Coin = 1, Energy = 2, PerkToken = 3, DungeonKey = 4 };

class Item : public engine::MonoBehaviour {
    ENGINE_TYPE(Item, engine::MonoBehaviour)
public:
    enum class Type { None = 0, Gear = 1, Currency = 2, LootBox = 3, Character = 4 };

    // Resource path of the icon.
    std::string Sprite;

    virtual std::string ID() const;
    virtual void OnReceived() {}

    std::string Name() const;
    std::string Description() const;
    bool IsNew() const;
    void SetAsNotNew();
    bool Equipped() const;
    // Copies used up by upgrades to the current level; 0 when the sheet has no value.
    int CumulativeCopies() const;
    Type GetItemType() const;

    static void Reflect(engine::TypeBuilder<Item>& t);
};

class ItemGear : public Item {
    ENGINE_TYPE(ItemGear, Item)
public:
    enum class GearType { Weapon = 0, Armor = 1, Accessory = 2 };

    GearType Type = GearType::Weapon;
    std::vector<engine::Ref<ApplyableEffect>> m_onGameStartEffects;

    std::string ID() const override;
    int Level() const;
    static int MaxLevel();
    void OnLevelStart();
    virtual void OnLevelEnd();

    static void Reflect(engine::TypeBuilder<ItemGear>& t);
};

class ItemGearWeapon : public ItemGear {
    ENGINE_TYPE(ItemGearWeapon, ItemGear)
public:
    std::vector<engine::Ref<Skill>> m_supportedSkills;
    std::vector<engine::Ref<::WeaponMod>> m_supportedWeaponMods;
    engine::Ref<engine::GameObject> m_defaultProjectile;

    // Run state.
    DamageElement Element = DamageElement::Neutral;
    engine::Ref<::WeaponMod> WeaponMod;
    engine::Ref<engine::GameObject> m_projectile;

    engine::GameObject* Projectile() const { return m_projectile ? m_projectile.get() : m_defaultProjectile.get(); }
    void SetProjectile(engine::GameObject* projectile) { m_projectile = projectile; }
    // Takes off the applied mod and clears the run state.
    void Reset();
    // Also clears the run state, so the next run starts from the weapon's own state.
    void OnLevelEnd() override;

    static void Reflect(engine::TypeBuilder<ItemGearWeapon>& t);
};

class ItemGearArmor : public ItemGear {
    ENGINE_TYPE(ItemGearArmor, ItemGear)
};

class ItemGearAccessory : public ItemGear {
    ENGINE_TYPE(ItemGearAccessory, ItemGear)
};

class ItemCurrency : public Item {
    ENGINE_TYPE(ItemCurrency, Item)
public:
    VIRTUALCURRENCY m_virtualCurrency = VIRTUALCURRENCY::Gem;
    VIRTUALCURRENCY GetCurrencyType() const { return m_virtualCurrency; }

    static void Reflect(engine::TypeBuilder<ItemCurrency>& t);
};

class ItemLootBox : public Item {
    ENGINE_TYPE(ItemLootBox, Item)
};

class ItemCharacter : public Item {
    ENGINE_TYPE(ItemCharacter, Item)
public:
    engine::Ref<PlayerCharacterMaster> Character;

    static void Reflect(engine::TypeBuilder<ItemCharacter>& t);
};
