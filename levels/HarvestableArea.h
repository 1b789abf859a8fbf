#pragma once
// An area the hero harvests for its resources.
#include "engine/Reflection.h"

class HarvestableArea : public engine::MonoBehaviour {
    ENGINE_TYPE(HarvestableArea, engine::MonoBehaviour)
public:
    void Harvest();

    static void Reflect(engine::TypeBuilder<HarvestableArea>&) {}
};
