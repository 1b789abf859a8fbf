#pragma once
// One room of a level: a copy of a room template placed end to start.
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "engine/Routine.h"

class LevelGate;
class ToggleObjectByChance;

class LevelRoom : public engine::MonoBehaviour {
    ENGINE_TYPE(LevelRoom, engine::MonoBehaviour)
public:
    enum class TYPE { Battle = 1, Reward = 2, Quest = 3, Miniboss = 4, Exploration = 5, Custom = 6, Fairy = 7, Adventure = 8, Gate = 10 };

    // A room switches on this close ahead of the hero along z and off this far behind.
    static constexpr float kCullDistance = 140.f;
    static constexpr float kCullInterval = 0.5f;
    static constexpr float kCullDelay = 0.1f;
    // Open-world groups below this z stay asleep without a resume record.
    static constexpr float kDefaultWakeThresholdZ = -100.f;

    std::string ID;
    engine::Ref<LevelGate> Gate;
    TYPE m_type = TYPE::Battle;
    engine::Ref<engine::Transform> m_startNode;
    engine::Ref<engine::Transform> m_endNode;
    engine::Ref<engine::GameObject> m_content;
    bool m_spawnEnemiesOnStart = true;
    std::vector<engine::Ref<ToggleObjectByChance>> m_toggles;
    engine::RoutineHandle m_cullSequence;
    bool m_active = false;

    TYPE Type() const { return m_type; }
    void SetupGate();
    void Initialize();
    void ActivateOpenWorldEnemies();
    // One culling pass against the hero's z.
    void Cull(float heroZ);

    static void Reflect(engine::TypeBuilder<LevelRoom>& t);

private:
    engine::Routine CullSequence();
};
