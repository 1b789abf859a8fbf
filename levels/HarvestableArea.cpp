#include "levels/HarvestableArea.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(HarvestableArea);

void HarvestableArea::Harvest() { placeholder::NotBuilt("HarvestableArea::Harvest"); }
