#include "framework/backend/PFPlayerStatistics.h"

#include "foundation/Placeholder.h"
#include "foundation/SaveGeneric.h"

namespace PlayFab {

void PFPlayerStatistics::ReportStatistic(const std::string& name, int value) {
    Save::Generic::Set<int>(name, value);
    placeholder::NotBuilt("PFPlayerStatistics::ReportStatistic (backend send)");
}

}  // namespace PlayFab
