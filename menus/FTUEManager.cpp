#include "menus/FTUEManager.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(FTUEManager);

void FTUEManager::PollSequences() { placeholder::NotBuilt("FTUEManager::PollSequences"); }
