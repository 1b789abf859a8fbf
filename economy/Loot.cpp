#include "economy/Loot.h"

#include <string>

#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/MiscUtils.h"

void Loot::AddItem(const ItemData& data) {
    const ItemData copy(data.Item.get(), data.Quantity);
    for (ItemData& entry : Current)
        if (entry.Item.get() == copy.Item.get()) {
            entry.Quantity += copy.Quantity;
            return;
        }
    Current.push_back(copy);
}

void Loot::GrantLoot() {
    if (m_granted) {
        engine::Debug::Log("Loot already granted this run; not granted again");
        return;
    }
    m_granted = true;
    LogLoot();
    using Events = PlayerInventory::EVENT;
    using Reason = PlayerInventory::MOVEMENT_REASON_NAME;
    // A copy: inventory listeners may touch the bag.
    const std::vector<ItemData> entries = Current;
    for (const ItemData& entry : entries)
        PlayerInventory::AddItems(entry, Events::receive_as_reward, Reason::ingame_level_end, true);
}

void Loot::LogLoot() {
    std::string text = "Granting loot...";
    for (const ItemData& entry : Current)
        MiscUtils::AppendStringWithLine(text, "ItemID: " + (entry.Item ? entry.Item->ID() : std::string()) +
                                                  " Quantity: " + std::to_string(entry.Quantity));
    engine::Debug::Log(text);
}

void Loot::Flush() {
    Current.clear();
    m_granted = false;
}

void Loot::ResetForTests() { Flush(); }

namespace {
const bool kReset = (engine::EngineReset::Register("Loot", [] { Loot::ResetForTests(); }), true);
}
