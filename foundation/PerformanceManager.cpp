#include "foundation/PerformanceManager.h"

#include "foundation/Placeholder.h"

int PerformanceManager::QualityLevel() {
    placeholder::NotBuilt("PerformanceManager::QualityLevel");
    return 1;
}
