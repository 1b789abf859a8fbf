#pragma once
// On its actor's death, creates objects around it; enemies among them join the actor's arenas.
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Destroyable;

class SplitToObjectsOnDeath : public engine::MonoBehaviour {
    ENGINE_TYPE(SplitToObjectsOnDeath, engine::MonoBehaviour)
public:
    static constexpr float kSplitDelay = 0.1f;
    static constexpr float kMeshSnapDistance = 4.f;
    static constexpr float kInitDelay = 0.5f;

    std::vector<engine::Ref<engine::GameObject>> m_spawnObjects;
    float m_spawnRadius = 1.f;
    engine::Ref<Destroyable> m_destroyable;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A point within the radius, moved onto the navigation mesh when it is within reach.
    engine::Vector3 GetSurroundingPosition() const;

    static void Reflect(engine::TypeBuilder<SplitToObjectsOnDeath>& t);

private:
    void OnDied(Destroyable*);
    void Unsubscribe();
    engine::Routine Split();
    engine::EventToken m_diedToken = 0;
    engine::Ref<Destroyable> m_subscribed;
};
