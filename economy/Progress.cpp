#include "economy/Progress.h"

#include "foundation/Placeholder.h"

std::vector<Level*> Progress::GetAllUnlockedLevels() {
    placeholder::NotBuilt("Progress::GetAllUnlockedLevels");
    return {};
}
