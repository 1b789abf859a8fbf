#pragma once
// The game's analytics session facts: counters and first-time flags in the
// local save store, and this run's A/B group and menu count in memory.
#include <cstdint>
#include <optional>
#include <string>

namespace Analytics {

class Main {
public:
    // Sets this run's A/B group and counts one app start.
    static void OnAppStarted(const std::string& axGroup);
    static void OnTutorialCompleted();
    // Counts one opening for the session and for the lifetime.
    static void OnMainMenuOpened();
    static void OnAdCompleted();
    // The player's choice for personalised ads, handed to the ads layer.
    static void SetPersonalAds(bool enabled);
    // A new random identifier, 8-4-4-4-12 lower-case hexadecimal: the funnel id of an economy event.
    static std::string GetUniqueID();

    // None until OnAppStarted.
    static const std::optional<std::string>& AXGroup();
    static bool TutorialPlayedThisSession();
    static int TimesMainMenuOpenedThisSession();

    static int SessionCount();
    static void SetSessionCount(int value);
    static int GamesStarted();
    static void SetGamesStarted(int value);
    static int GamesFinished();
    static void SetGamesFinished(int value);
    static int TimesMainMenuOpenedLifetime();
    static void SetTimesMainMenuOpenedLifetime(int value);
    static int RewardedAdsCompleted();
    static void SetRewardedAdsCompleted(int value);
    static bool HasOpenedALootBox();
    static void SetHasOpenedALootBox(bool value);
    static bool HasViewedAGear();
    static void SetHasViewedAGear(bool value);
    static bool HasUpgradedAGear();
    static void SetHasUpgradedAGear(bool value);

    // Time stamps stored under "FirstLoginTime" and "MostRecentLoginTime".
    static int64_t FirstLoginTime();
    static int64_t MostRecentLoginTime();
};

}  // namespace Analytics
