#include "ads_analytics/AppsFlyerManager.h"

#include "foundation/Placeholder.h"

namespace Analytics::AppsFlyer {

void Manager::ReportEvent(const std::string&) { placeholder::NotBuilt("Analytics::AppsFlyer::Manager::ReportEvent"); }

}  // namespace Analytics::AppsFlyer
