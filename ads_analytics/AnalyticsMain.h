#pragma once
// The game's analytics session facts.
#include <cstdint>
#include <string>

namespace Analytics {

class Main {
public:
    // Time stamps stored under "FirstLoginTime" and "MostRecentLoginTime".
    static int64_t FirstLoginTime();
    static int64_t MostRecentLoginTime();
    // A new unique identifier, used as the funnel id of an economy event.
    static std::string GetUniqueID();
    // Local counters "GamesStarted" and "GamesFinished" (default 0).
    static int GamesStarted();
    static int GamesFinished();
    // Local counter "TimesMainMenuOpened" (default 0).
    static int TimesMainMenuOpenedLifetime();
    // Local counters "SessionCount" (app starts) and "RewardedAdsCompleted" (default 0).
    static int SessionCount();
    static int RewardedAdsCompleted();
    // Counts one completed rewarded ad.
    static void OnAdCompleted();
    // Counts one opening for the session and for the lifetime.
    static void OnMainMenuOpened();
};

}  // namespace Analytics
