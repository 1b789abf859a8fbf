// The item registry and weapon mods as part of the content check: every
// item and mod object has its sheet row, and every row has its object.
#include <set>
#include <string>
#include <vector>

#include "economy/Items.h"
#include "economy/WeaponMod.h"
#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"

namespace {
constexpr const char* kRegistry = "Templates/Items";

// Compares both ways: each authored id against the sheet's rows, then each row against the ids
// seen. An id authored twice and absent from the sheet yields three errors, one for the repeat and
// one per copy for the lacking row.
void CheckRows(const std::vector<std::string>& ids, const MultiValueTable& table, const std::string& what,
               std::vector<std::string>& errors) {
    const std::string where = std::string(kRegistry) + ": ";
    std::set<std::string> seen;
    for (const auto& id : ids) {
        if (!seen.insert(id).second) errors.push_back(where + what + " " + id + " is authored twice");
        if (!table.Rows.contains(id)) errors.push_back(where + what + " " + id + " has no row in the sheet " + table.Sheet);
    }
    for (const auto& [id, row] : table.Rows)
        if (!seen.contains(id)) errors.push_back(where + "sheet row " + id + " of " + table.Sheet + " has no " + what);
}

// Stops after a single error when the registry does not load, since every later test reads objects
// under its root. Otherwise errors accumulate, so one run reports all mismatches together.
void Check(std::vector<std::string>& errors) {
    auto* root = engine::Resources::Load<engine::GameObject>(kRegistry);
    if (!root) {
        errors.push_back(std::string(kRegistry) + ": the item registry does not load");
        return;
    }
    // Has to come before the comparisons below, which read the MetaData tables.
    MetaData::Initialize();
    std::vector<std::string> items, mods;
    for (Item* item : root->GetComponentsInChildren<Item>(true)) items.push_back(item->ID());
    for (WeaponMod* mod : root->GetComponentsInChildren<WeaponMod>(true)) mods.push_back(mod->ID());
    CheckRows(items, MetaData::ItemData, "item", errors);
    CheckRows(mods, MetaData::WeaponModData, "weapon mod", errors);

    auto* generic = root->GetComponent<GenericItems>();
    // The null test on the component comes first so that the fields are read only when it exists.
    // One message covers a lacking component and any empty field.
    if (!generic || !generic->Coin || !generic->Gem || !generic->Energy || !generic->PerkToken || !generic->DungeonKey)
        errors.push_back(std::string(kRegistry) + ": GenericItems lacks a well-known currency");
}

// The comma expression performs the registration during static initialization and then yields
// true.
const bool kRegistered = (engine::ContentCheck::Add("Items", Check), true);
}  // namespace
