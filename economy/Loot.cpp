/*
 * Gathers a run's items in Current, with a parallel list of marks telling which ones the inventory
 * already holds. Both add methods go through one helper that merges or appends, and GrantLoot
 * later pays out the unmarked entries. The granted flag blocks a second payout until Flush resets
 * bag, marks and flag together.
 */
#include "economy/Loot.h"

#include <string>

#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/MiscUtils.h"

namespace {
// Entries merge only when both item and mark agree, so one item can hold two entries. With 3
// unmarked and 2 granted of an item, adding 4 unmarked makes 7 and leaves the 2 alone.
void Add(const ItemData& data, bool granted, std::vector<bool>& marks) {
    // Taken before the bag changes, so data may refer to an element of Current.
    const ItemData copy(data.Item.get(), data.Quantity);
    // Current is public and can grow without marks; padding with false keeps marks[i] in range
    // below.
    marks.resize(Loot::Current.size(), false);
    for (size_t i = 0; i < Loot::Current.size(); ++i)
        if (Loot::Current[i].Item.get() == copy.Item.get() && marks[i] == granted) {
            Loot::Current[i].Quantity += copy.Quantity;
            return;
        }
    Loot::Current.push_back(copy);
    marks.push_back(granted);
}
}  // namespace

void Loot::AddItem(const ItemData& data) { Add(data, false, m_alreadyGranted); }

void Loot::AddGrantedItem(const ItemData& data) { Add(data, true, m_alreadyGranted); }

bool Loot::AlreadyGranted(size_t index) { return index < m_alreadyGranted.size() && m_alreadyGranted[index]; }

void Loot::GrantLoot() {
    if (m_granted) {
        engine::Debug::Log("Loot already granted this run; not granted again");
        return;
    }
    // Set before any item is added, so a listener that calls back into GrantLoot returns early.
    m_granted = true;
    LogLoot();
    using Events = PlayerInventory::EVENT;
    using Reason = PlayerInventory::MOVEMENT_REASON_NAME;
    // A copy: inventory listeners may touch the bag.
    const std::vector<ItemData> entries = Current;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!AlreadyGranted(i)) PlayerInventory::AddItems(entries[i], Events::receive_as_reward, Reason::ingame_level_end, true);
}

void Loot::LogLoot() {
    std::string text = "Granting loot...";
    for (size_t i = 0; i < Current.size(); ++i) {
        const ItemData& entry = Current[i];
        MiscUtils::AppendStringWithLine(text, "ItemID: " + (entry.Item ? entry.Item->ID() : std::string()) +
                                                  " Quantity: " + std::to_string(entry.Quantity) +
                                                  (AlreadyGranted(i) ? " (granted already)" : ""));
    }
    engine::Debug::Log(text);
}

void Loot::Flush() {
    Current.clear();
    m_alreadyGranted.clear();
    m_granted = false;
}

void Loot::ResetForTests() { Flush(); }

namespace {
const bool kReset = (engine::EngineReset::Register("Loot", [] { Loot::ResetForTests(); }), true);
}
