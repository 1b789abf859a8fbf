// Reward templates as part of the content check: every drop table has rewards
// to draw, and every reward pays something real.
#include <string>
#include <vector>

#include "economy/Item.h"
#include "economy/RewardRandom.h"
#include "economy/Rewards.h"
#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"

namespace {
// Adds one error per broken rule, so a single reward can add several. A RewardGear has only its
// DropChance checked, since its item is not known until it is queued.
void CheckReward(const GameReward* reward, const std::string& where, std::vector<std::string>& errors) {
    if (reward->DropChance < 0.f || reward->DropChance > 1.f) errors.push_back(where + ": DropChance outside 0 to 1");
    if (auto* item = dynamic_cast<const RewardItem*>(reward)) {
        // The sheet lookup sits in the else branch, so the item's ID is read only for a valid
        // pair.
        if (!item->Item.Valid()) errors.push_back(where + ": RewardItem without an item");
        else if (!MetaData::ItemData.Rows.contains(item->Item.Item->ID()))
            errors.push_back(where + ": RewardItem item \"" + item->Item.Item->ID() + "\" has no row in the Items sheet");
        if (item->Item.Quantity <= 0) errors.push_back(where + ": RewardItem quantity is not positive");
    } else if (auto* xp = dynamic_cast<const RewardXP*>(reward)) {
        if (xp->Count <= 0) errors.push_back(where + ": RewardXP Count is not positive");
    } else if (auto* heal = dynamic_cast<const RewardHealth*>(reward)) {
        if (heal->HealAmount <= 0.f) errors.push_back(where + ": RewardHealth HealAmount is not positive");
    }
}

// Visits each random reward in each template, children included, and checks the rewards that share
// its object. Rewards on objects without a random reward are not looked at.
void Check(std::vector<std::string>& errors) {
    // The sheets must be loaded first, because CheckReward looks item IDs up in them.
    MetaData::Initialize();
    for (const std::string& path : engine::Resources::ListFiles("Templates")) {
        auto* root = engine::Resources::Load<engine::GameObject>(path);
        // Files that do not load as a game object are passed over without an error.
        if (!root) continue;
        for (RewardRandom* table : root->GetComponentsInChildren<RewardRandom>(true)) {
            const std::string where = path + ": random reward " + table->gameObject()->name();
            int rewards = 0, tables = 0;
            for (GameReward* reward : table->GetComponents<GameReward>()) {
                if (dynamic_cast<RewardRandom*>(reward)) ++tables;
                else {
                    ++rewards;
                    CheckReward(reward, where, errors);
                }
            }
            if (rewards == 0) errors.push_back(where + " has no reward to draw");
            // The count includes the table itself, so 1 is normal. With two tables on one object
            // both are visited, and the error appears once for each.
            if (tables > 1) errors.push_back(where + " holds more than one random reward");
        }
    }
}

// The comma expression registers the check during static initialization and gives the constant its
// value.
const bool kRegistered = (engine::ContentCheck::Add("Rewards", Check), true);
}  // namespace
