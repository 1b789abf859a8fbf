#include "economy/PermaLevels.h"

#include "foundation/Placeholder.h"

void PermaLevels::OnLevelEnd() { placeholder::NotBuilt("PermaLevels::OnLevelEnd"); }
