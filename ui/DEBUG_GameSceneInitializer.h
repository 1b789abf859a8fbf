#pragma once
// Debug starters (debug runs only): pressed play in a level-design scene, they
// turn it into a full run of that scene with a chosen world, gear, start room
// and movement. They survive the scene change and act once.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class Item;
class World;

// A gear loadout equipped instead of the saved one.
class DebugGearSet : public engine::MonoBehaviour {
    ENGINE_TYPE(DebugGearSet, engine::MonoBehaviour)
public:
    struct Gear {
        ENGINE_RECORD(Gear)
    public:
        engine::Ref<Item> GearItem;
        int Level = 0;
        static void Reflect(engine::TypeBuilder<Gear>& t);
    };
    static void Reflect(engine::TypeBuilder<DebugGearSet>& t);

    Gear Weapon;
    Gear Armor;
    std::vector<Gear> Accessories;

    // Equips the set with its levels (accessories in order, gaps skipped) and recomputes the stats.
    void InitializeGear();
};

class DEBUG_GameSceneInitializer : public SingletonBehaviour<DEBUG_GameSceneInitializer> {
    ENGINE_TYPE(DEBUG_GameSceneInitializer, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<DEBUG_GameSceneInitializer>& t);
    void Awake() override;
    void Start() override;

    engine::Ref<::World> m_world;
    engine::Ref<DebugGearSet> m_gearSet;
    int m_roomIndex = 0;
    bool m_freeMovementMode = false;

private:
    engine::Routine StartSequence();
};

class DEBUG_GameSceneInitializer_Gauntlet : public SingletonBehaviour<DEBUG_GameSceneInitializer_Gauntlet> {
    ENGINE_TYPE(DEBUG_GameSceneInitializer_Gauntlet, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<DEBUG_GameSceneInitializer_Gauntlet>&) {}
    void Awake() override;
    void Start() override;
};

namespace debugstart {
// What both starters do first: false in the "Game" scene; else names the scene to build the run from.
bool PrepareGameArea();
}  // namespace debugstart
