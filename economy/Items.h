#pragma once
// The item registry: every item object, lookup by ID, the well-known
// currencies and random gear draws. Lives for the whole process.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/Item.h"
#include "economy/ItemData.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class GenericItems : public engine::MonoBehaviour {
    ENGINE_TYPE(GenericItems, engine::MonoBehaviour)
public:
    engine::Ref<ItemCurrency> Coin;
    engine::Ref<ItemCurrency> Gem;
    engine::Ref<ItemCurrency> Energy;
    engine::Ref<ItemCurrency> PerkToken;
    engine::Ref<ItemCurrency> DungeonKey;

    static void Reflect(engine::TypeBuilder<GenericItems>& t);
};

class Items : public SingletonBehaviour<Items> {
    ENGINE_TYPE(Items, engine::MonoBehaviour)
public:
    engine::Ref<ItemCharacter> DefaultCharacter;
    std::vector<engine::Ref<Item>> m_defaultItems;
    std::vector<engine::Ref<ItemGearWeapon>> Weapons;
    std::vector<engine::Ref<ItemGearArmor>> Armors;
    std::vector<engine::Ref<ItemGearAccessory>> Accessories;
    std::vector<engine::Ref<ItemCurrency>> Currencies;
    std::vector<engine::Ref<ItemLootBox>> LootBoxes;
    std::vector<engine::Ref<ItemCharacter>> Characters;

    static GenericItems* Generic() { return s_generic.get(); }
    static bool IsReady() { return s_isReady; }

    // Built on first use.
    const std::vector<Item*>& AllItems();
    const std::vector<ItemGear*>& AllGear();

    // The registry's lists, empty when no registry is loaded.
    static std::vector<Item*> AllItemsOrEmpty();
    static std::vector<ItemGear*> AllGearOrEmpty();

    // None for a missing ID; an unknown ID is logged unless acceptNull.
    static Item* GetItemWithID(const std::optional<std::string>& id, bool acceptNull = false);
    static Item* GetItemWithID(const std::string& id, bool acceptNull = false) {
        return GetItemWithID(std::optional<std::string>(id), acceptNull);
    }
    static Item* GetItemWithID(const char* id, bool acceptNull = false) {
        return id ? GetItemWithID(std::string(id), acceptNull) : nullptr;
    }
    // One gear item per draw; empty when the pool is empty.
    static std::vector<ItemData> GetRandomGear(int itemQuantity);
    static void PopulateAvailableGearPool();
    // Ties go to the entry met first; none for an empty list.
    static Item* GetItemWithLeastCopies(const std::vector<std::pair<Item*, int>>& copies);

    static const std::vector<engine::Ref<Item>>& AvailableGearRewards() { return m_availableGearRewards; }

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<Items>& t);
    static void ResetStatics();

private:
    std::vector<Item*> m_allItems;
    std::vector<ItemGear*> m_allGear;
    bool m_allItemsBuilt = false;
    bool m_allGearBuilt = false;

    static inline engine::Ref<GenericItems> s_generic;
    static inline bool s_isReady = false;
    static inline std::vector<engine::Ref<Item>> m_availableGearRewards;
};
