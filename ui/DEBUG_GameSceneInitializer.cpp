/*
 * Turns play pressed in a design scene into a run of the "Game" scene. The starters hand their
 * choices over through static fields of the level and initializer classes, which is why these are
 * written before the scene is loaded. The full starter also equips gear and waits for the weapon
 * mods, so it has to survive the scene change, while the Gauntlet one only prepares the area and
 * loads.
 */
#include "ui/DEBUG_GameSceneInitializer.h"

#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/WeaponModLibrary.h"
#include "engine/Scene.h"
#include "foundation/Initializer.h"
#include "foundation/SceneController.h"
#include "levels/BattleArena.h"
#include "levels/BattleArenaLibrary.h"
#include "levels/DifficultyManager.h"
#include "levels/LevelCreation.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "ui/UI_Debug.h"

using namespace engine;

void DebugGearSet::Gear::Reflect(TypeBuilder<Gear>& t) {
    t.field("GearItem", &Gear::GearItem).field("Level", &Gear::Level);
}
ENGINE_REGISTER(DebugGearSet::Gear);

void DebugGearSet::Reflect(TypeBuilder<DebugGearSet>& t) {
    t.field("Weapon", &DebugGearSet::Weapon).field("Armor", &DebugGearSet::Armor).field("Accessories", &DebugGearSet::Accessories);
}
ENGINE_REGISTER(DebugGearSet);

// An empty weapon or armor entry leaves the equipped one alone, but accessories are replaced as a
// whole.
void DebugGearSet::InitializeGear() {
    if (Item* item = Weapon.GearItem.get()) {
        PlayerGear::EquippedWeapon = item->GetComponent<ItemGearWeapon>();
        PlayerInventory::SetItemLevel(item, Weapon.Level);
    }
    if (Item* item = Armor.GearItem.get()) {
        PlayerGear::EquippedArmor = item->GetComponent<ItemGearArmor>();
        PlayerInventory::SetItemLevel(item, Armor.Level);
    }
    size_t slot = 0;
    // Cleared first, so a shorter list leaves no earlier accessory in the later slots.
    for (Ref<ItemGearAccessory>& a : PlayerGear::EquippedAccessories) a = nullptr;
    for (const Gear& entry : Accessories) {
        Item* item = entry.GearItem.get();
        // The slot advances only when filled: a list of item, gap, item lands in slots 0 and 1.
        // Entries beyond the last slot are ignored.
        if (!item || slot >= PlayerGear::EquippedAccessories.size()) continue;
        PlayerGear::EquippedAccessories[slot++] = item->GetComponent<ItemGearAccessory>();
        PlayerInventory::SetItemLevel(item, entry.Level);
    }
    // Comes last, because the stats depend on the gear and levels set above.
    Attributes::Initialize();
}

bool debugstart::PrepareGameArea() {
    Scene* active = SceneManager::GetActiveScene();
    const std::string activeName = active ? active->name() : std::string();
    if (activeName == "Game") return false;
    // With an arena library the run is built from "BA", and one layout flagged for debug is enough
    // to ask for a predefined one. Without it the scene being played is used.
    if (BattleArenaLibrary* library = BattleArenaLibrary::Instance()) {
        Initializer::DebugGameAreaScene = "BA";
        for (const Ref<BattleArenaLayout>& layout : library->Layouts)
            if (layout && layout->m_useForDebug) LevelCreation_Debug::UsePredefinedBALayout = true;
    } else {
        Initializer::DebugGameAreaScene = activeName;
    }
    return true;
}

void DEBUG_GameSceneInitializer::Reflect(TypeBuilder<DEBUG_GameSceneInitializer>& t) {
    t.field("m_world", &DEBUG_GameSceneInitializer::m_world)
        .field("m_gearSet", &DEBUG_GameSceneInitializer::m_gearSet)
        .field("m_roomIndex", &DEBUG_GameSceneInitializer::m_roomIndex)
        .field("m_freeMovementMode", &DEBUG_GameSceneInitializer::m_freeMovementMode);
}
ENGINE_REGISTER(DEBUG_GameSceneInitializer);

void DEBUG_GameSceneInitializer::Awake() {
    // The order matters: the persistent singleton is claimed only if this run keeps the object.
    if (!UI_Debug::KeepInThisRun(this) || !AwakePersistent()) return;
}

void DEBUG_GameSceneInitializer::Start() {
    // An extra copy must not start a second run.
    if (Instance() == this) StartRoutine(StartSequence());
}

Routine DEBUG_GameSceneInitializer::StartSequence() {
    Scene* active = SceneManager::GetActiveScene();
    // Already in the real game scene, so the world, room and gear stay untouched.
    if (active && active->name() == "Game") co_return;
    // The leading :: picks the game's World, since the using directive also brings in
    // engine::World.
    if (::World* w = m_world.get()) {
        WorldManager::SetWorld(w);
        // A world without levels sets a null level instead of reading the front of an empty list.
        WorldManager::SetLevel(w->Levels.empty() ? nullptr : w->Levels.front().get());
    }
    debugstart::PrepareGameArea();
    DifficultyManager::StartRoomIndex = m_roomIndex;
    Initializer::DebugFreeMovement = m_freeMovementMode;
    SceneController::LoadScene("Game");
    DebugGearSet* gear = m_gearSet.get();
    if (!gear) co_return;
    Initializer::DebugGearSet = gear;
    gear->InitializeGear();
    // The mod library may not exist until the new scene is up, so the routine waits for its
    // instance before setting up the mods.
    co_await WaitUntil([] { return WeaponModLibrary::Instance() != nullptr; });
    if (WeaponModLibrary* mods = WeaponModLibrary::Instance()) mods->SetupAvailableWeaponMods();
}

ENGINE_REGISTER(DEBUG_GameSceneInitializer_Gauntlet);

void DEBUG_GameSceneInitializer_Gauntlet::Awake() {
    if (!UI_Debug::KeepInThisRun(this) || !AwakePersistent()) return;
}

void DEBUG_GameSceneInitializer_Gauntlet::Start() {
    if (Instance() != this) return;
    // Loads nothing when play began in "Game" itself, which would otherwise load that scene again.
    if (debugstart::PrepareGameArea()) SceneController::LoadScene("Game");
}
