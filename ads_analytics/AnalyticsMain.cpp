#include "ads_analytics/AnalyticsMain.h"

#include "engine/Player.h"
#include "foundation/Placeholder.h"
#include "foundation/SaveGeneric.h"
#include "foundation/TimeManager.h"

namespace Analytics {

int64_t Main::FirstLoginTime() { return TimeManager::GetTimeStamp("FirstLoginTime"); }
int64_t Main::MostRecentLoginTime() { return TimeManager::GetTimeStamp("MostRecentLoginTime"); }
std::string Main::GetUniqueID() {
    placeholder::NotBuilt("Analytics::Main::GetUniqueID");
    return {};
}

int Main::GamesStarted() { return Save::Generic::Get<int>("GamesStarted", 0); }
int Main::GamesFinished() { return Save::Generic::Get<int>("GamesFinished", 0); }
int Main::SessionCount() { return Save::Generic::Get<int>("SessionCount", 0); }
int Main::RewardedAdsCompleted() { return Save::Generic::Get<int>("RewardedAdsCompleted", 0); }
void Main::OnAdCompleted() { Save::Generic::Set<int>("RewardedAdsCompleted", RewardedAdsCompleted() + 1); }
int Main::TimesMainMenuOpenedLifetime() { return Save::Generic::Get<int>("TimesMainMenuOpened", 0); }

namespace {
int s_timesMainMenuOpenedSession = 0;
const bool kReset = (engine::EngineReset::Register("Analytics::Main", [] { s_timesMainMenuOpenedSession = 0; }), true);
}  // namespace

void Main::OnMainMenuOpened() {
    s_timesMainMenuOpenedSession += 1;
    Save::Generic::Set<int>("TimesMainMenuOpened", TimesMainMenuOpenedLifetime() + 1);
}

}  // namespace Analytics
