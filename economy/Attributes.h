#pragma once
// The hero's stats: recomputed from the loadout and the perks; weapon mods
// and some skills add lines during a run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/ItemAttribute.h"

class Item;
class WeaponMod;

class Attributes {
public:
    using AttrType = ItemAttribute::AttrType;

    struct Stat {
        std::string Name;
        std::string Current;
        float CurrentNumber = 0.f;
        std::optional<std::string> UpgradeValue;
        float UpgradeValueNumber = 0.f;
    };

    static inline int32_t DPS = 0;
    static inline float Damage = 0.f;
    static inline float MaxHP = 0.f;
    static inline float AttackSpeed = 0.f;
    static inline float CritDamage = 0.f;
    static inline float CritChance = 0.f;
    static inline float MovementSpeed = 0.f;
    static inline float Dodge = 0.f;
    static inline float DamageResistance = 0.f;
    static inline float HealBoost = 0.f;
    static inline float DamageToGround = 0.f;
    static inline float DamageToRanged = 0.f;
    static inline float DamageToMelee = 0.f;
    static inline float DamageToAir = 0.f;
    static inline float LootDrop = 0.f;
    static inline float PickupDrop = 0.f;
    static inline float Knockback = 0.f;
    static inline float ShotAccuracy = 0.f;
    static inline float MeleeResistance = 0.f;
    static inline float RangeResistance = 0.f;
    static inline float CoinDropBoost = 0.f;
    static inline float XpGainBoost = 0.f;
    static inline float PowerupBoost = 0.f;
    static inline bool IsImmortal = false;

    // Full recompute: reset, the loadout's lines, then the perks.
    static void Initialize();
    static void AddAttribute(AttrType type, float amount);
    // Only DamagePercent can be taken off.
    static void RemoveAttribute(AttrType type, float amount);
    static void InitializeWeaponMod(const WeaponMod* mod);
    static float GetCombinedAttribute(const Item* item, const ItemAttribute* line);
    static void SetImmortality(bool immortal) { IsImmortal = immortal; }

    static std::vector<Stat> GetStatList(const Item* item);
    static Stat GetStat(const ItemAttribute* line, const Item* item);
    static std::string GetAttributeAsString(AttrType type);
    static bool IsPercent(AttrType type);
    static std::string GetStatValueString(float value);

    // Every stat back to the numeric defaults (process start).
    static void ResetState();
};
