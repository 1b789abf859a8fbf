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
        engine::GameObject* object = engine::GameObject::Create("Items");
        auto* generic = object->AddComponent<GenericItems>();
        generic->Gem = Make<ItemCurrency>("Gem");
        generic->Coin = Make<ItemCurrency>("Coin");
        generic->Energy = Make<ItemCurrency>("Energy");
        generic->PerkToken = Make<ItemCurrency>("PerkToken");
        generic->DungeonKey = Make<ItemCurrency>("DungeonKey");
        auto* weapon = Make<ItemGearWeapon>("Weapon_Bow");
        auto* box = Make<ItemLootBox>("LootBox_Wood");
        // The registry wakes after its well-known items are set.
        auto* registry = object->AddComponent<Items>();
        registry->Currencies = {generic->Gem, generic->Coin, generic->Energy, generic->PerkToken, generic->DungeonKey};
        registry->Weapons = {weapon};
        registry->LootBoxes = {box};
        gem = generic->Gem.get();
        coin = generic->Coin.get();
        energy = generic->Energy.get();
        perkToken = generic->PerkToken.get();
        key = generic->DungeonKey.get();
        bow = weapon;
        lootBox = box;
    }
    template <class T>
    static T* Make(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
};

}  // namespace economytest
