#include "economy/Item.h"

std::string Item::ID() const { return gameObject() ? gameObject()->name() : std::string(); }
