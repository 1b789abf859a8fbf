#pragma once
// Set-up shared by the integration tests that play a run in "Game".
#include "economy/Item.h"
#include "economy/Loot.h"
#include "economy/PermaLevels.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/GameObject.h"
#include "combat/Enemy.h"
#include "engine/Resources.h"
#include "levels/AlternativeRoute.h"
#include "levels/BattleArena.h"
#include "levels/EncounterGroup.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SaveRecords.h"

namespace runtest {

// The process state a whole run leaves behind: stores, resume record, loot bag, levels, inventory, loadout, progress.
inline void ResetRunState() {
    Save::Records::ResetOwners();
    Loot::ResetForTests();
}

// The hero roster placed in the scene; its first hero is the current one. Null when the template is missing.
inline engine::GameObject* PlaceRoster() {
    const auto* roster = engine::Resources::Load<engine::GameObject>("Templates/Managers/PlayerCharacterLibrary");
    return roster ? engine::World::Instantiate(roster) : nullptr;
}

// The bow of the item registry's template, which the heroes' weapon parameters name. Null when missing.
inline ItemGearWeapon* RegistryBow() {
    const auto* items = engine::Resources::Load<engine::GameObject>("Templates/Items");
    engine::Transform* bow = items ? items->transform()->Find("Weapons/Weapon_Bow") : nullptr;
    return bow ? bow->gameObject()->GetComponent<ItemGearWeapon>() : nullptr;
}

// Takes the shipped rooms' open-world enemies away (encounters, routes and the enemies already out,
// arenas' own aside), for flows that place their own enemies in an otherwise empty level.
inline void RemoveRoomEnemies() {
    for (EncounterGroup* g : engine::World::FindObjectsOfType<EncounterGroup>(true)) engine::World::Destroy(g->gameObject());
    for (AlternativeRoute* r : engine::World::FindObjectsOfType<AlternativeRoute>(true)) engine::World::Destroy(r->gameObject());
    for (Enemy* e : engine::World::FindObjectsOfType<Enemy>(true))
        if (!e->GetComponentInParent<BattleArena>(true)) engine::World::Destroy(e->gameObject());
}

}  // namespace runtest
