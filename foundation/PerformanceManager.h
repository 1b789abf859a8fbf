#pragma once
// Graphics quality; here only what the run's interface reads.
#include "engine/Event.h"

class PerformanceManager {
public:
    // Raised by every quality change and once at every level start.
    static inline engine::Event<> OnQualityLevelChanged;
    // The stored quality level.
    static int QualityLevel();
};
