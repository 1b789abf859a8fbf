#pragma once
// Permanent stat bonuses bought in the menu, one level at a time.
#include <string>
#include <vector>

#include "economy/ItemAttribute.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class Perk : public engine::MonoBehaviour {
    ENGINE_TYPE(Perk, engine::MonoBehaviour)
public:
    static constexpr int MaxLevel = 20;

    // Also the save key.
    std::string Name;
    // Resource path of the icon.
    std::string Sprite;
    ItemAttribute::AttrType Type = ItemAttribute::AttrType::Damage;
    float AdditionPerLevel = 0.f;

    int Level() const;
    void Upgrade();
    float AttributeAdd() const { return AdditionPerLevel * static_cast<float>(Level()); }

    static void Reflect(engine::TypeBuilder<Perk>& t);
};

// The perks of a menu or run scene.
class PerkLibrary : public SingletonBehaviour<PerkLibrary> {
    ENGINE_TYPE(PerkLibrary, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<Perk>> Perks;

    // A perk below the maximum level; none when all are maxed out.
    Perk* GetRandomPerk() const;
    void UpgradePerk(Perk* perk);
    bool AllPerksMaxedOut() const;

    static void Reflect(engine::TypeBuilder<PerkLibrary>& t);
};
