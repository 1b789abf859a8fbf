#include "ads_analytics/AnalyticsMain.h"

#include "foundation/Placeholder.h"
#include "foundation/TimeManager.h"

namespace Analytics {

int64_t Main::FirstLoginTime() { return TimeManager::GetTimeStamp("FirstLoginTime"); }
int64_t Main::MostRecentLoginTime() { return TimeManager::GetTimeStamp("MostRecentLoginTime"); }
std::string Main::GetUniqueID() {
    placeholder::NotBuilt("Analytics::Main::GetUniqueID");
    return {};
}

}  // namespace Analytics
