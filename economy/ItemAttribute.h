/*
 * Holds a stat line as plain data: which stat it affects, a base value and a growth step per
 * level.
 */
#pragma once
// One stat line of an item or weapon mod.
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class ItemAttribute : public engine::MonoBehaviour {
    ENGINE_TYPE(ItemAttribute, engine::MonoBehaviour)
public:
    // Numbered by hand, so reordering the names changes no value; a new kind needs an unused
    // number, the next being 23.
    enum class AttrType {
        Damage = 0, DamagePercent = 1, MaxHP = 2, CritChancePercent = 3, AttackSpeedPercent = 4, DodgePercent = 5,
        DamageResistancePercent = 6, HealBoostPercent = 7, DamageToGround = 8, DamageToRanged = 9,
        DamageToMelee = 10, DamageToAir = 11, LootDropPercent = 12, PickupDropPercent = 13, MovementSpeed = 14,
        KnockbackPercent = 15, CritDamagePercent = 16, ShotAccuracyPercent = 17, MeleeResistancePercent = 18,
        RangedResistancePercent = 19, CoinDropPercent = 20, XpBoostPercent = 21, PowerupBoostPercent = 22
    };

    AttrType Type = AttrType::Damage;
    float BaseValue = 0.f;
    // Added per item level above 1.
    float UpgradeValue = 0.f;

    static void Reflect(engine::TypeBuilder<ItemAttribute>& t);
};
