#pragma once
// Health-bar settings of the actor beside it.
#include "engine/Reflection.h"

class DestroyableHealthBarParams : public engine::MonoBehaviour {
    ENGINE_TYPE(DestroyableHealthBarParams, engine::MonoBehaviour)
public:
    bool ShowHealthBar = true;
    // Exempt from hiding by distance to the hero.
    bool ShowHealthBarAlways = false;
    float HealthBarHeightOffset = 0.f;
    static void Reflect(engine::TypeBuilder<DestroyableHealthBarParams>& t);
};
