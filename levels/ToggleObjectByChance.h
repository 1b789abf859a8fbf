#pragma once
// Room dressing: one random object of a pool is shown, the others hidden; the
// first choice is kept.
#include <vector>

#include "engine/Object.h"
#include "engine/Reflection.h"

class ToggleObjectByChance : public engine::MonoBehaviour {
    ENGINE_TYPE(ToggleObjectByChance, engine::MonoBehaviour)
public:
    bool m_initializeOnStart = false;
    std::vector<engine::Ref<engine::GameObject>> m_objectPool;
    bool m_initialized = false;

    void Start() override;
    // Once: run when its room first switches on, or at its start. An empty pool logs once and shows nothing.
    void Initialize();

    static void Reflect(engine::TypeBuilder<ToggleObjectByChance>& t);
};
