/*
 * Keeps run-long facts in three file-level variables, which an engine reset hook clears, and
 * longer-lived counters and flags in the save store, with no copy held in between. The event-style
 * methods work through the getter and setter pairs: read the stored number, add one, write it
 * back. OnAppStarted has to come first in a run, since AXGroup holds no value until then.
 */
#include "ads_analytics/AnalyticsMain.h"

#include <random>

#include "ads_analytics/QAds.h"
#include "engine/Player.h"
#include "foundation/SaveGeneric.h"
#include "foundation/TimeManager.h"

namespace Analytics {

namespace {
std::optional<std::string> s_axGroup;
bool s_tutorialPlayed = false;
int s_timesMainMenuOpenedSession = 0;
// This constant exists for its initializer: the comma operator drops the result of Register and
// yields true, so the hook is registered during static initialization. A new run-long variable
// above needs its own line in the hook, or its value carries over an engine reset.
const bool kReset = (engine::EngineReset::Register("Analytics::Main",
                                                   [] {
                                                       s_axGroup.reset();
                                                       s_tutorialPlayed = false;
                                                       s_timesMainMenuOpenedSession = 0;
                                                   }),
                     true);

// A key with no stored value reads as 0, so the first increment of a counter stores 1.
int GetInt(const char* key) { return Save::Generic::Get<int>(key, 0); }
void SetInt(const char* key, int v) { Save::Generic::Set<int>(key, v); }
bool GetBool(const char* key) { return Save::Generic::Get<bool>(key, false); }
void SetBool(const char* key, bool v) { Save::Generic::Set<bool>(key, v); }
}  // namespace

void Main::OnAppStarted(const std::string& axGroup) {
    s_axGroup = axGroup;
    // Each call counts as another session, so call this once per run.
    SetSessionCount(SessionCount() + 1);
}

void Main::OnTutorialCompleted() { s_tutorialPlayed = true; }

void Main::OnMainMenuOpened() {
    // The two counts part ways at an engine reset: this one returns to 0 while the saved one goes
    // on growing.
    s_timesMainMenuOpenedSession += 1;
    SetTimesMainMenuOpenedLifetime(TimesMainMenuOpenedLifetime() + 1);
}

void Main::SetPersonalAds(bool enabled) { QMX::QAds::CollectSensitiveData(enabled); }

void Main::OnAdCompleted() { SetRewardedAdsCompleted(RewardedAdsCompleted() + 1); }

std::string Main::GetUniqueID() {
    // Each thread seeds its own generator on first use and keeps it, so calls from several threads
    // share no state and need no lock.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 15);
    const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        // The index counts hexadecimal digits and not hyphens, so 32 digits plus these 4 hyphens
        // fill the 36 reserved characters.
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        int d = digit(gen);
        if (i == 12) d = 4;                 // version 4
        // Keeping the low two bits limits this digit to 8, 9, a or b: a draw of 13 gives 13 & 3 =
        // 1, so the digit is 9.
        if (i == 16) d = 8 + (d & 3);       // variant 10xx
        out += hex[d];
    }
    return out;
}

const std::optional<std::string>& Main::AXGroup() { return s_axGroup; }
bool Main::TutorialPlayedThisSession() { return s_tutorialPlayed; }
int Main::TimesMainMenuOpenedThisSession() { return s_timesMainMenuOpenedSession; }

int Main::SessionCount() { return GetInt(Save::Keys::SessionCount); }
void Main::SetSessionCount(int v) { SetInt(Save::Keys::SessionCount, v); }
int Main::GamesStarted() { return GetInt(Save::Keys::GamesStarted); }
void Main::SetGamesStarted(int v) { SetInt(Save::Keys::GamesStarted, v); }
int Main::GamesFinished() { return GetInt(Save::Keys::GamesFinished); }
void Main::SetGamesFinished(int v) { SetInt(Save::Keys::GamesFinished, v); }
int Main::TimesMainMenuOpenedLifetime() { return GetInt(Save::Keys::TimesMainMenuOpened); }
void Main::SetTimesMainMenuOpenedLifetime(int v) { SetInt(Save::Keys::TimesMainMenuOpened, v); }
int Main::RewardedAdsCompleted() { return GetInt(Save::Keys::RewardedAdsCompleted); }
void Main::SetRewardedAdsCompleted(int v) { SetInt(Save::Keys::RewardedAdsCompleted, v); }
bool Main::HasOpenedALootBox() { return GetBool(Save::Keys::HasOpenedALootBox); }
void Main::SetHasOpenedALootBox(bool v) { SetBool(Save::Keys::HasOpenedALootBox, v); }
bool Main::HasViewedAGear() { return GetBool(Save::Keys::HasViewedAGear); }
void Main::SetHasViewedAGear(bool v) { SetBool(Save::Keys::HasViewedAGear, v); }
bool Main::HasUpgradedAGear() { return GetBool(Save::Keys::HasUpgradedAGear); }
void Main::SetHasUpgradedAGear(bool v) { SetBool(Save::Keys::HasUpgradedAGear, v); }

int64_t Main::FirstLoginTime() { return TimeManager::GetTimeStamp(Save::Keys::FirstLoginTime); }
int64_t Main::MostRecentLoginTime() { return TimeManager::GetTimeStamp(Save::Keys::MostRecentLoginTime); }

}  // namespace Analytics
