/*
 * Keeps the registry of authored items, finds them by ID and draws random gear. One persistent
 * instance holds the lists by kind and merges them on first use, while the gear pool is static and
 * rebuilt for each draw from the unlocked levels and the inventory. GetRandomGear then mixes plain
 * chance with a preference for the item the player has fewest copies of.
 */
#include "economy/Items.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/CSVParser.h"
#include "foundation/MetaData.h"
#include "foundation/RandomUtils.h"
#include "levels/Level.h"

void Items::Awake() {
    if (!AwakePersistent()) return;
    s_isReady = false;
    s_generic = GetComponent<GenericItems>();
    s_isReady = true;
}

void Items::OnDestroy() {
    DestroySingleton();
    // Destroying a duplicate leaves the live instance in place, so readiness is dropped only when
    // none remains.
    if (Instance() == nullptr) s_isReady = false;
}

const std::vector<Item*>& Items::AllItems() {
    // Built on the first call and kept: changes to the lists after that are not seen. AllGear
    // supplies the gear part, and empty references are skipped.
    if (!m_allItemsBuilt) {
        m_allItemsBuilt = true;
        for (ItemGear* g : AllGear()) m_allItems.push_back(g);
        auto add = [this](const auto& list) {
            for (const auto& item : list)
                if (item) m_allItems.push_back(item.get());
        };
        add(Currencies);
        add(LootBoxes);
        add(Characters);
    }
    return m_allItems;
}

const std::vector<ItemGear*>& Items::AllGear() {
    if (!m_allGearBuilt) {
        m_allGearBuilt = true;
        auto add = [this](const auto& list) {
            for (const auto& item : list)
                if (item) m_allGear.push_back(item.get());
        };
        add(Weapons);
        add(Armors);
        add(Accessories);
    }
    return m_allGear;
}

std::vector<Item*> Items::AllItemsOrEmpty() {
    Items* items = Instance();
    return items ? items->AllItems() : std::vector<Item*>{};
}

std::vector<ItemGear*> Items::AllGearOrEmpty() {
    Items* items = Instance();
    return items ? items->AllGear() : std::vector<ItemGear*>{};
}

// Compares the trimmed ID exactly and returns the first match. A missing id gives null without a
// log entry, whatever acceptNull says; an unknown one is logged unless acceptNull is true.
Item* Items::GetItemWithID(const std::optional<std::string>& id, bool acceptNull) {
    if (!id) return nullptr;
    const std::string trimmed(CSVParser::Trim(*id));
    for (Item* item : AllItemsOrEmpty())
        if (item && item->ID() == trimmed) return item;
    if (!acceptNull) engine::Debug::LogError("Couldn't find Item with ID: " + trimmed);
    return nullptr;
}

void Items::PopulateAvailableGearPool() {
    m_availableGearRewards.clear();
    for (Level* level : Progress::GetAllUnlockedLevels()) {
        if (!level) continue;
        const std::string cell = MetaData::GetString(level->ID(), "GearItems", MetaData::PredefinedGearRewardData);
        std::istringstream pieces{std::string(CSVParser::Trim(cell))};
        std::string piece;
        while (std::getline(pieces, piece, ' ')) {
            if (piece.empty()) continue;
            // Repeats are kept: gear named by two levels is in the pool twice and is twice as
            // likely in the even draw.
            if (Item* item = GetItemWithID(piece, true)) m_availableGearRewards.emplace_back(item);
        }
    }
    // Owned gear joins even if no unlocked level lists it, but only when it is not in the pool
    // yet.
    for (const ItemData& owned : PlayerInventory::Inventory) {
        Item* item = owned.Item.get();
        if (!item || item->GetItemType() != Item::Type::Gear) continue;
        const bool inPool = std::any_of(m_availableGearRewards.begin(), m_availableGearRewards.end(),
                                        [item](const engine::Ref<Item>& r) { return r.get() == item; });
        if (!inPool) m_availableGearRewards.emplace_back(item);
    }
}

std::vector<ItemData> Items::GetRandomGear(int itemQuantity) {
    PopulateAvailableGearPool();
    std::vector<Item*> pool;
    for (const auto& r : m_availableGearRewards)
        if (r) pool.push_back(r.get());
    std::vector<ItemData> result;
    if (itemQuantity <= 0) return result;
    if (pool.empty()) {
        engine::Debug::LogWarning("No gear to draw: the gear reward pool is empty");
        return result;
    }

    // One entry per distinct item, though the pool may repeat it. The count is the owned quantity,
    // plus the copies behind its level, plus loot not yet granted: 2 owned, 10 cumulative and 1
    // pending make 13.
    std::vector<std::pair<Item*, int>> copies;
    for (Item* item : pool) {
        if (std::any_of(copies.begin(), copies.end(), [item](const auto& e) { return e.first == item; })) continue;
        int count = PlayerInventory::GetItemData(item).Quantity + item->CumulativeCopies();
        // Entries granted already are counted by the inventory.
        for (size_t i = 0; i < Loot::Current.size(); ++i)
            if (Loot::Current[i].Item.get() == item && !Loot::AlreadyGranted(i)) count += Loot::Current[i].Quantity;
        copies.emplace_back(item, count);
    }

    for (int i = 0; i < itemQuantity; ++i) {
        Item* picked = nullptr;
        // About half the picks are even over the pool and leave the counts alone; the rest go to
        // the scarcest item and raise its count, which spreads them within one call. From A 2 and
        // B 3, three such picks in a row give A, A, B, as the tie at 3 goes to the earlier entry.
        if (RandomUtils::Range(0.f, 1.f) < 0.5f) {
            picked = pool[RandomUtils::Range(0, static_cast<int>(pool.size()))];
        } else {
            picked = GetItemWithLeastCopies(copies);
            for (auto& e : copies)
                if (e.first == picked) ++e.second;
        }
        result.emplace_back(picked, 1);
    }
    return result;
}

Item* Items::GetItemWithLeastCopies(const std::vector<std::pair<Item*, int>>& copies) {
    Item* chosen = nullptr;
    int least = INT_MAX;
    for (const auto& [item, count] : copies) {
        // Strictly less, so the first entry wins a tie. An empty list gives null, which
        // GetRandomGear rules out by returning early on an empty pool.
        if (count < least) {
            least = count;
            chosen = item;
        }
    }
    return chosen;
}

void Items::ResetStatics() {
    s_generic = nullptr;
    s_isReady = false;
    m_availableGearRewards.clear();
}

void GenericItems::Reflect(engine::TypeBuilder<GenericItems>& t) {
    t.field("Coin", &GenericItems::Coin)
        .field("Gem", &GenericItems::Gem)
        .field("Energy", &GenericItems::Energy)
        .field("PerkToken", &GenericItems::PerkToken)
        .field("DungeonKey", &GenericItems::DungeonKey);
}

void Items::Reflect(engine::TypeBuilder<Items>& t) {
    t.field("DefaultCharacter", &Items::DefaultCharacter)
        .field("m_defaultItems", &Items::m_defaultItems)
        .field("Weapons", &Items::Weapons)
        .field("Armors", &Items::Armors)
        .field("Accessories", &Items::Accessories)
        .field("Currencies", &Items::Currencies)
        .field("LootBoxes", &Items::LootBoxes)
        .field("Characters", &Items::Characters);
}

ENGINE_REGISTER(GenericItems);
ENGINE_REGISTER(Items);

namespace {
const bool kReset = (engine::EngineReset::Register("Items", [] { Items::ResetStatics(); }), true);
}
