#pragma once
// Room dressing kept only with a chance, decided when the object wakes.
#include "engine/Reflection.h"

class EnableByChance : public engine::MonoBehaviour {
    ENGINE_TYPE(EnableByChance, engine::MonoBehaviour)
public:
    float m_chance = 1.f;
    bool m_destroyDisabled = false;

    // A uniform draw in [0, 1] above the chance destroys the object, or switches it off.
    void Awake() override;

    static void Reflect(engine::TypeBuilder<EnableByChance>& t);
};
