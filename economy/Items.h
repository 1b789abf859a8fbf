#pragma once
// The item registry and its well-known items.
#include "economy/Item.h"
#include "engine/Object.h"
#include "foundation/SingletonBehaviour.h"

class GenericItems : public engine::MonoBehaviour {
public:
    engine::Ref<Item> Coin, Gem, Energy, PerkToken, DungeonKey;
};

class Items : public SingletonBehaviour<Items> {
public:
    // The registry's well-known items, or null before the registry wakes.
    static inline engine::Ref<GenericItems> Generic;
};
