#pragma once
// Items: everything the player can own, one authored object each.
#include <string>

#include "engine/GameObject.h"

class Item : public engine::MonoBehaviour {
public:
    // The name of the item's authored object.
    std::string ID() const;
};

class ItemGear : public Item {};
class ItemGearWeapon : public ItemGear {};
class ItemCurrency : public Item {};
class ItemLootBox : public Item {};
