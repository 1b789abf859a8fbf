/*
 * Keeps the count and level of the items and derives the owned list from them. The two maps are
 * the source: they are seeded from the item catalogue on first use or replaced by a loaded record,
 * and Initialize then rebuilds Inventory from them. Additions raise the count and can also go into
 * Inventory, while removals lower the count. InventoryUpdated tells listeners about changes. A
 * record loaded after Initialize replaces a map but leaves Inventory as it was, so loading has to
 * come first.
 */
#include "economy/PlayerInventory.h"

#include <algorithm>
#include <map>

#include "ads_analytics/AnalyticsMain.h"
#include "economy/Items.h"
#include "economy/PlayerGear.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/CSVParser.h"
#include "foundation/Initializer.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "framework/backend/PFManager.h"
#include "framework/backend/PFPlayerData.h"
#include "framework/backend/PFPlayerInventory.h"

using Json = nlohmann::ordered_json;
using EconomyEvents = Analytics::QAN::Manager::EconomyEvents;

// Matches by object identity, not by ID. The result points into the vector, so it holds only until
// the map grows or is replaced.
int* PlayerInventory::Find(ItemMap& map, const Item* item) {
    if (!item) return nullptr;
    for (auto& [key, value] : map)
        if (key.get() == item) return &value;
    return nullptr;
}

void PlayerInventory::Store(ItemMap& map, const Item* item, int value) {
    if (!item) return;
    // Seeding has to come before the insert. A single entry stored into an empty map would make it
    // non-empty, FillEmptyMaps would then skip it, and the other items would be absent from the
    // saved record.
    FillEmptyMaps();
    if (int* v = Find(map, item)) *v = value;
    else map.emplace_back(const_cast<Item*>(item), value);
}

// Seeds a map only while it is wholly empty. If the catalogue has no items yet the map stays empty
// and the next call tries again; a map with even one entry is not topped up.
void PlayerInventory::FillEmptyMaps() {
    if (m_itemCounts.empty())
        for (Item* item : Items::AllItemsOrEmpty()) m_itemCounts.emplace_back(item, 0);
    if (m_itemLevels.empty())
        for (ItemGear* gear : Items::AllGearOrEmpty()) m_itemLevels.emplace_back(gear, 1);
}

void PlayerInventory::Initialize() {
    FillEmptyMaps();
    // Merge adds to records it finds, so without this a second call would list a count of 3 as 6.
    Inventory.clear();
    for (const ItemData& record : GetAllOwnedItems()) AddItemsToInventory(record);
    m_initialized = true;
}

ItemData PlayerInventory::GetItemData(const Item* item) {
    if (!item) return {};
    FillEmptyMaps();
    return ItemData(const_cast<Item*>(item), GetItemCount(item));
}

int PlayerInventory::GetItemCount(const Item* item) {
    FillEmptyMaps();
    const int* v = Find(m_itemCounts, item);
    return v ? *v : 0;
}

int PlayerInventory::GetItemLevel(const Item* item) {
    FillEmptyMaps();
    const int* v = Find(m_itemLevels, item);
    // An item without an entry reads as level 1, the same value that seeding gives.
    return v ? *v : 1;
}

void PlayerInventory::SetItemCount(const Item* item, int count) {
    Store(m_itemCounts, item, count);
    InventoryUpdated.Invoke();
}

void PlayerInventory::SetItemLevel(const Item* item, int level) { Store(m_itemLevels, item, level); }

std::vector<ItemData> PlayerInventory::GetAllOwnedItems() {
    std::vector<ItemData> owned;
    for (Item* item : Items::AllItemsOrEmpty()) {
        const int count = GetItemCount(item);
        const bool gear = item->GetItemType() == Item::Type::Gear;
        // Upgraded gear stays owned even when its count is used up: count 0 at level 3 is listed
        // with quantity 0, while count 0 at level 1 is left out.
        if (count > 0 || (gear && GetItemLevel(item) >= 2)) owned.emplace_back(item, count);
    }
    return owned;
}

void PlayerInventory::AddItemsToInventory(const ItemData& added) { Merge(added, true); }

// Adds to the item's record in Inventory or appends a new one; the count map is not touched. With
// raiseEvent false the caller has to raise InventoryUpdated itself, which lets a batch end in a
// single event.
void PlayerInventory::Merge(const ItemData& added, bool raiseEvent) {
    Item* item = added.Item.get();
    if (!item) return;
    for (ItemData& record : Inventory) {
        if (record.Item.get() == item) {
            record.Quantity += added.Quantity;
            if (raiseEvent) InventoryUpdated.Invoke();
            return;
        }
    }
    // Reached only when the item had no record yet. The search in UnviewedGear is needed because
    // Initialize empties Inventory but not that list, so the same new gear can arrive here again.
    if (auto* gear = item->GetComponent<ItemGear>(); gear && item->IsNew()) {
        const bool listed = std::any_of(UnviewedGear.begin(), UnviewedGear.end(),
                                        [gear](const engine::Ref<ItemGear>& g) { return g.get() == gear; });
        if (!listed) UnviewedGear.emplace_back(gear);
    }
    Inventory.push_back(added);
    if (raiseEvent) InventoryUpdated.Invoke();
}

// Grants one record: a currency also goes to the backend once that is initialized, then the count
// rises and the grant is reported as a reward. A record without an item or with a quantity of 0 or
// less does nothing. The counts are not saved here.
void PlayerInventory::AddItems(const ItemData& data, EVENT eventType, MOVEMENT_REASON_NAME reason,
                               bool updateInventory) {
    Item* item = data.Item.get();
    if (!item || data.Quantity <= 0) return;
    if (auto* currency = item->GetComponent<ItemCurrency>(); currency && PlayFab::PFManager::Initialized)
        PlayFab::PFPlayerInventory::AddVirtualCurrency(currency->GetCurrencyType(), data.Quantity);
    if (updateInventory) AddItemsToInventory(data);
    Store(m_itemCounts, item, GetItemCount(item) + data.Quantity);
    // The event raised through AddItemsToInventory came before the count was stored. This one lets
    // listeners read the new count.
    if (updateInventory) InventoryUpdated.Invoke();
    EconomyEvents::ReportEconomyEvent(eventType, Analytics::Main::GetUniqueID(), EconomyEvents::ST1::reward, reason,
                                      {data});
}

// Raises all counts first, then merges the records silently, so listeners get one event with
// counts and Inventory both up to date. The second loop repeats the checks of the single-record
// overload because Merge does not test the quantity. The counts are saved once, after the whole
// batch.
void PlayerInventory::AddItems(const std::vector<ItemData>& data, EVENT eventType, MOVEMENT_REASON_NAME reason) {
    for (const ItemData& record : data) AddItems(record, eventType, reason, false);
    for (const ItemData& record : data)
        if (record.Valid() && record.Quantity > 0) Merge(record, false);
    InventoryUpdated.Invoke();
    SaveItemCounts();
}

void PlayerInventory::RemoveItems(const ItemData& data, bool updateInventory) {
    Item* item = data.Item.get();
    if (!item) return;
    if (auto* currency = item->GetComponent<ItemCurrency>(); currency && PlayFab::PFManager::Initialized)
        PlayFab::PFPlayerInventory::SubtractVirtualCurrency(currency->GetCurrencyType(), data.Quantity);
    // The count stops at 0: removing 5 from 3 leaves 0, not -2.
    Store(m_itemCounts, item, std::max(0, GetItemCount(item) - data.Quantity));
    if (updateInventory) InventoryUpdated.Invoke();
}

void PlayerInventory::RemoveItems(const std::vector<ItemData>& data) {
    for (const ItemData& record : data) RemoveItems(record, false);
    InventoryUpdated.Invoke();
}

void PlayerInventory::OnItemViewed(Item* item) {
    if (!item) return;
    // The item's own flag has to change along with the list, since Merge consults IsNew when gear
    // arrives without a record.
    item->SetAsNotNew();
    if (auto* gear = item->GetComponent<ItemGear>()) {
        std::erase_if(UnviewedGear, [gear](const engine::Ref<ItemGear>& g) { return g.get() == gear; });
        InventoryUpdated.Invoke();
    }
}

// Looks at level and copies only; the coin price is checked in HasUpgradeableItems. The
// requirement is the one for the current level, so gear at the maximum level is refused whatever
// its count.
bool PlayerInventory::IsGearUpgradeable(const ItemGear* gear) {
    if (!gear) return false;
    const int needed = MetaData::ItemUpgradeCountRequirement(gear->Level());
    // A missing sheet value (-1) never makes an upgrade possible.
    return gear->Level() < ItemGear::MaxLevel() && needed >= 0 && GetItemCount(gear) >= needed;
}

bool PlayerInventory::HasUpgradeableItems() {
    // Without the generic items the coin is null and its count reads as 0, so only an upgrade
    // priced 0 could still pass.
    Item* coin = Items::Generic() ? Items::Generic()->Coin.get() : nullptr;
    const int coins = GetItemCount(coin);
    for (const ItemData& owned : GetAllOwnedItems()) {
        Item* item = owned.Item.get();
        const int price = MetaData::ItemUpgradePrice(GetItemLevel(item));
        // A negative price is skipped first, because any coin count would otherwise cover it.
        if (price < 0 || coins < price) continue;
        if (auto* gear = item->GetComponent<ItemGear>(); gear && IsGearUpgradeable(gear)) return true;
    }
    return false;
}

// An empty catalogue has no gear below the maximum, so the answer is then true.
bool PlayerInventory::IsAllItemsMaxedOut() {
    const int maxLevel = ItemGear::MaxLevel();
    for (ItemGear* gear : Items::AllGearOrEmpty())
        if (GetItemLevel(gear) < maxLevel) return false;
    return true;
}

bool PlayerInventory::LootBoxesInInventory() {
    Items* items = Items::Instance();
    if (!items) return false;
    for (const auto& box : items->LootBoxes)
        if (box && GetItemCount(box.get()) > 0) return true;
    return false;
}

namespace {
// Builds one JSON object in map order. The backend records use prefixed names and text values,
// such as "7"; the events pass a null prefix and get bare IDs with plain numbers. Entries whose
// item is gone are left out.
Json RecordObject(const std::vector<std::pair<engine::Ref<Item>, int>>& map, const char* prefix, bool asText) {
    Json o = Json::object();
    for (const auto& [item, value] : map) {
        if (!item) continue;
        const std::string name = prefix ? prefix + item->ID() : item->ID();
        if (asText) o[name] = std::to_string(value);
        else o[name] = value;
    }
    return o;
}
}  // namespace

std::string PlayerInventory::ItemCountsRecord() { return RecordObject(m_itemCounts, ItemCountPrefix, true).dump(); }
std::string PlayerInventory::ItemLevelsRecord() { return RecordObject(m_itemLevels, ItemLevelPrefix, true).dump(); }

void PlayerInventory::SaveItemCounts() {
    if (!Initializer::ValidInitialization) return;
    Save::Records::Upload(ItemCountsSaveKey);
    PlayFab::PFManager::SendPlayStreamEvent(Json{{"SavedItemCounts", RecordObject(m_itemCounts, nullptr, false)}},
                                            "player_item_counts_saved");
}

void PlayerInventory::SaveItemLevels() {
    if (!Initializer::ValidInitialization) return;
    Save::Records::Upload(ItemLevelsSaveKey);
    PlayFab::PFManager::SendPlayStreamEvent(Json{{"SavedItemLevels", RecordObject(m_itemLevels, nullptr, false)}},
                                            "player_item_levels_saved");
}

void PlayerInventory::Load(ItemMap& map, const std::string& json, const char* prefix, bool levels) {
    // With exceptions turned off, broken text gives a discarded value, which is not an object and
    // so ends in the error branch below.
    const Json record = Json::parse(json, nullptr, false);
    if (!record.is_object()) {
        // The map stays as it was, so a broken record loses nothing.
        engine::Debug::LogError(std::string("Unreadable player-data record ") +
                                (levels ? ItemLevelsSaveKey : ItemCountsSaveKey));
        return;
    }
    // The new map is built aside and moved in at the end. Items the record does not name get no
    // entry and read as count 0 or level 1. If two keys lead to the same item, the later value
    // wins.
    ItemMap loaded;
    const std::string pre = prefix;
    for (auto it = record.begin(); it != record.end(); ++it) {
        std::string id = it.key();
        // Removes the prefix wherever it occurs, so a key that carries it twice still resolves,
        // and a key without it passes unchanged.
        for (size_t at; (at = id.find(pre)) != std::string::npos;) id.erase(at, pre.size());
        Item* item = Items::GetItemWithID(id, true);
        if (!item) continue;
        int value = 0;
        // Accepts both the text "7" and the number 7. A fraction such as 7.5, or another JSON
        // type, skips this entry alone and the rest still loads.
        const bool parsed = it.value().is_string() ? CSVParser::TryParseInt(it.value().get<std::string>(), value)
                            : it.value().is_number_integer() ? (value = it.value().get<int>(), true)
                                                             : false;
        if (!parsed) {
            engine::Debug::LogError("Unreadable value for " + it.key() + " in player-data record");
            continue;
        }
        // Levels have a floor of 1, so a stored 0 or -3 loads as 1. Counts are taken as they
        // stand.
        if (levels && value < 2) value = 1;
        Store(loaded, item, value);
    }
    map = std::move(loaded);
}

void PlayerInventory::LoadItemCounts(const std::string& json) { Load(m_itemCounts, json, ItemCountPrefix, false); }
void PlayerInventory::LoadItemLevels(const std::string& json) { Load(m_itemLevels, json, ItemLevelPrefix, true); }

void PlayerInventory::TryConvertOldSaveFormat() {
    const auto gear = Items::AllGearOrEmpty();
    // The count key of the first gear item marks an old save. Without that key, or without a
    // catalogue, nothing is converted.
    if (gear.empty() || !Save::Generic::HasKey(ItemCountPrefix + gear.front()->Name())) return;
    engine::Debug::Log("Converting old item savedata");
    const auto all = Items::AllItemsOrEmpty();
    ItemMap levels, counts;
    for (Item* item : all)
        // An old level that is missing or below 1 reads as level 1.
        levels.emplace_back(item, std::max(1, Save::Generic::Get<int>(ItemLevelPrefix + item->ID(), 0)));
    m_itemLevels = std::move(levels);
    SaveItemLevels();
    // The old counts are looked up by Name, whereas the levels above are looked up by ID.
    for (Item* item : all) counts.emplace_back(item, Save::Generic::Get<int>(ItemCountPrefix + item->Name(), 0));
    m_itemCounts = std::move(counts);
    SaveItemCounts();
    // The old keys are the source of both maps, so they go only after both have been read. Each
    // prefix is cleared under Name and ID alike.
    for (Item* item : all) {
        Save::Generic::RemoveKey(ItemLevelPrefix + item->Name());
        Save::Generic::RemoveKey(ItemCountPrefix + item->Name());
        Save::Generic::RemoveKey(ItemLevelPrefix + item->ID());
        Save::Generic::RemoveKey(ItemCountPrefix + item->ID());
    }
}

// The next access seeds the levels again at 1. Nothing is saved here.
void PlayerInventory::ResetItems() { m_itemLevels.clear(); }

void PlayerInventory::ResetAndSaveItemCounts() {
    // Entries are zeroed in place rather than cleared, so the saved record still names the items,
    // each with "0".
    for (auto& entry : m_itemCounts) entry.second = 0;
    SaveItemCounts();
}

void PlayerInventory::ResetState() {
    InventoryUpdated.Clear();
    UnviewedGear.clear();
    Inventory.clear();
    m_itemLevels.clear();
    m_itemCounts.clear();
    m_initialized = false;
}

void PlayerInventoryInitializer::Start() { PlayerInventory::Initialize(); }

ENGINE_REGISTER(PlayerInventoryInitializer);

namespace {
// The comma expression runs the registration during static initialization and gives the constant
// its value.
const bool kReset = (engine::EngineReset::Register("PlayerInventory", [] { PlayerInventory::ResetState(); }), true);
}
