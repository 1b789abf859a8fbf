#pragma once
// An item pickup of a run.
#include "engine/Reflection.h"

class CollectibleItem : public engine::MonoBehaviour {
    ENGINE_TYPE(CollectibleItem, engine::MonoBehaviour)
};
