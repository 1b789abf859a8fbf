#pragma once
// A small item registry: the five well-known currencies, a weapon and an owned loot box.
#include "economy/Item.h"
#include "economy/Items.h"
#include "engine/GameObject.h"

namespace economytest {

struct TestItems {
    Item *gem = nullptr, *coin = nullptr, *energy = nullptr, *perkToken = nullptr, *key = nullptr, *bow = nullptr,
         *lootBox = nullptr;
    // Call after the engine reset of the test's set-up.
    void Build() {
        auto* registry = engine::GameObject::Create("Items")->AddComponent<GenericItems>();
        gem = Make<ItemCurrency>("Gem");
        coin = Make<ItemCurrency>("Coin");
        energy = Make<ItemCurrency>("Energy");
        perkToken = Make<ItemCurrency>("PerkToken");
        key = Make<ItemCurrency>("DungeonKey");
        bow = Make<ItemGearWeapon>("Weapon_Bow");
        lootBox = Make<ItemLootBox>("LootBox_Wood");
        registry->Gem = gem;
        registry->Coin = coin;
        registry->Energy = energy;
        registry->PerkToken = perkToken;
        registry->DungeonKey = key;
        Items::Generic = registry;
    }
    template <class T>
    static Item* Make(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
};

}  // namespace economytest
