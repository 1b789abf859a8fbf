#pragma once
// What the player owns: a count per item, an upgrade level per gear item,
// the owned list shown by the menus and the gear not yet looked at.
// Process state; the backend keeps it as two JSON records.
#include <string>
#include <utility>
#include <vector>

#include "ads_analytics/QANManager.h"
#include "economy/Item.h"
#include "economy/ItemData.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SaveRecords.h"

class PlayerInventory {
public:
    using EVENT = Analytics::QAN::Manager::EconomyEvents::EVENT;
    using MOVEMENT_REASON_NAME = Analytics::QAN::Manager::EconomyEvents::MOVEMENT_REASON_NAME;

    // The older local keys, read once to convert them, and the backend records.
    static constexpr const char* ItemLevelPrefix = Save::Keys::OldItemLevel;
    static constexpr const char* ItemCountPrefix = Save::Keys::OldItemCount;
    static constexpr const char* ItemLevelsSaveKey = Save::Keys::ItemLevels;
    static constexpr const char* ItemCountsSaveKey = Save::Keys::ItemCounts;

    static inline engine::Event<> InventoryUpdated;
    static inline std::vector<engine::Ref<ItemGear>> UnviewedGear;
    // One record per owned item, in the order of first arrival.
    static inline std::vector<ItemData> Inventory;

    static void Initialize();
    static bool Initialized() { return m_initialized; }

    static ItemData GetItemData(const Item* item);
    static int GetItemCount(const Item* item);
    static int GetItemLevel(const Item* item);
    static void SetItemCount(const Item* item, int count);
    static void SetItemLevel(const Item* item, int level);
    static std::vector<ItemData> GetAllOwnedItems();

    static void AddItemsToInventory(const ItemData& added);
    static void AddItems(const ItemData& data, EVENT eventType, MOVEMENT_REASON_NAME reason, bool updateInventory);
    static void AddItems(const std::vector<ItemData>& data, EVENT eventType, MOVEMENT_REASON_NAME reason);
    static void RemoveItems(const ItemData& data, bool updateInventory);
    static void RemoveItems(const std::vector<ItemData>& data);

    static void OnItemViewed(Item* item);
    static bool HasNewItems() { return !UnviewedGear.empty(); }
    static bool IsGearUpgradeable(const ItemGear* gear);
    static bool HasUpgradeableItems();
    static bool IsAllItemsMaxedOut();
    static bool LootBoxesInInventory();

    static void SaveItemCounts();
    static void SaveItemLevels();
    // The JSON texts of the two backend records.
    static std::string ItemCountsRecord();
    static std::string ItemLevelsRecord();
    static void LoadItemCounts(const std::string& json);
    static void LoadItemLevels(const std::string& json);
    static void TryConvertOldSaveFormat();

    static void ResetItems();
    static void ResetAndSaveItemCounts();
    static void OnInventoryUpdated() { InventoryUpdated.Invoke(); }

    // Puts the whole state back as at process start.
    static void ResetState();

private:
    // Kept in insertion order, which is the order of the records.
    using ItemMap = std::vector<std::pair<engine::Ref<Item>, int>>;
    static void FillEmptyMaps();
    static void Merge(const ItemData& added, bool raiseEvent);
    static int* Find(ItemMap& map, const Item* item);
    static void Store(ItemMap& map, const Item* item, int value);
    static void Load(ItemMap& map, const std::string& json, const char* prefix, bool levels);

    static inline ItemMap m_itemLevels;
    static inline ItemMap m_itemCounts;
    static inline bool m_initialized = false;
};

// Fills the inventory when its scene starts.
class PlayerInventoryInitializer : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerInventoryInitializer, engine::MonoBehaviour)
public:
    void Start() override;
};
