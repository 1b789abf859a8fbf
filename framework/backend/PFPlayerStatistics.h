#pragma once
// The backend's player statistics.
#include <string>

namespace PlayFab {

class PFPlayerStatistics {
public:
    // Stores the value under name locally and sends it as a player statistic.
    static void ReportStatistic(const std::string& name, int value);
};

}  // namespace PlayFab
