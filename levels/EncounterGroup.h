#pragma once
// Alternative encounters of a room: when the room wakes its open-world enemies,
// one encounter of the group is switched on and its spawn points fill after a
// one-second warning.
#include <vector>

#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class EnemySpawner;

class Encounter : public engine::MonoBehaviour {
    ENGINE_TYPE(Encounter, engine::MonoBehaviour)
public:
    static constexpr float kSpawnDelay = 1.f;
    static constexpr float kAppearDelay = 0.25f;

    // The active spawn points below the encounter, collected by Initialize.
    std::vector<engine::Ref<EnemySpawner>> m_enemySpawners;

    // Collects the spawn points and starts the spawn sequence.
    void Initialize();

    static void Reflect(engine::TypeBuilder<Encounter>&) {}

private:
    engine::Routine SpawnSequence();
};

class EncounterGroup : public engine::MonoBehaviour {
    ENGINE_TYPE(EncounterGroup, engine::MonoBehaviour)
public:
    // Every encounter below the group, inactive ones included.
    std::vector<engine::Ref<Encounter>> m_encounters;

    // Switches every encounter off, then one drawn at random on and initialises it.
    void Initialize();

    static void Reflect(engine::TypeBuilder<EncounterGroup>&) {}
};
