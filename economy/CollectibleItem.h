#pragma once
// An item pickup of a run.
#include "economy/Collectible.h"

class CollectibleItem : public Collectible {
    ENGINE_TYPE(CollectibleItem, Collectible)
public:
    static void Reflect(engine::TypeBuilder<CollectibleItem>&) {}
};
