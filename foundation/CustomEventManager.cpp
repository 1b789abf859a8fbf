#include "foundation/CustomEventManager.h"

#include "foundation/Placeholder.h"

void CustomEventManager::DoEvent(engine::PersistentEvent&, float) { placeholder::NotBuilt("CustomEventManager::DoEvent"); }
