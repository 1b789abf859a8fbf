/*
 * Registers CollectibleItem, a component that carries only its flight time.
 */
#include "economy/CollectibleItem.h"

ENGINE_REGISTER(CollectibleItem);
