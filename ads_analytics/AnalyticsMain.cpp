#include "ads_analytics/AnalyticsMain.h"

#include "foundation/Placeholder.h"

namespace Analytics {

std::string Main::GetUniqueID() {
    placeholder::NotBuilt("Analytics::Main::GetUniqueID");
    return {};
}

}  // namespace Analytics
