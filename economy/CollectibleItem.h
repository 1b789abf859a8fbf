#pragma once
// An item pickup of a run.
#include "engine/Reflection.h"

class CollectibleItem : public engine::MonoBehaviour {
    ENGINE_TYPE(CollectibleItem, engine::MonoBehaviour)
public:
    // Seconds of the flight to the hero.
    float m_collectAnimTime = 0.25f;
};
