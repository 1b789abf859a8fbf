/*
 * Declares in one table which keys the game saves, where each is kept and which owner answers for
 * it. Find resolves a key to its row, and the other calls build on that: CheckLocal vets keys for
 * the local store, Upload captures a value from its owner and sends it to the backend, and Restore
 * hands a backend value to its owner. ResetOwners walks the same table to clear the copies held in
 * memory. The reported-key set is the one piece of state here that changes while the game runs.
 */
#include "foundation/SaveRecords.h"

#include <set>

#include "economy/PermaLevels.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/CSVParser.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "framework/backend/PFPlayerData.h"
#include "framework/backend/PFPlayerStatistics.h"

namespace Save {

namespace {
// Owners that keep a copy in memory name how it returns to a fresh process's.
const Owner kLevelInProgress{"Save::LevelInProgress", [] { LevelInProgress::ResetForTests(); }};
// Records that share an owner must point at the same Owner object, because ResetOwners tells
// owners apart by address.
const Owner kInventory{"PlayerInventory", [] { PlayerInventory::ResetState(); }};
const Owner kGear{"PlayerGear", [] { PlayerGear::ResetState(); }};
const Owner kProgress{"Progress", [] { Progress::Reset(); }};
const Owner kPermaLevels{"PermaLevels", [] { PermaLevels::ResetForTests(); }};
// Owners that read the store each time.
const Owner kWorldManager{"WorldManager", nullptr};
const Owner kCharacters{"PlayerCharacterLibrary", nullptr};
const Owner kItem{"Item", nullptr};
const Owner kPerk{"Perk", nullptr};
const Owner kNews{"PlayFab::PFNews", nullptr};
const Owner kOutbox{"PlayFab::PFPlayerInventory", nullptr};
const Owner kNotifications{"Notifications", nullptr};
const Owner kHaptics{"Haptics", nullptr};
const Owner kSceneController{"SceneController", nullptr};
const Owner kInitializer{"Initializer", nullptr};
const Owner kTutorial{"TutorialManager", nullptr};
const Owner kRateGame{"Popup_RateGame", nullptr};
const Owner kDailyLogin{"DailyLoginRewardManager", nullptr};
const Owner kPerformance{"PerformanceManager", nullptr};
const Owner kAudio{"AudioManager", nullptr};
const Owner kAnalytics{"Analytics::Main", nullptr};
const Owner kTimeManager{"TimeManager", nullptr};
const Owner kWorld{"World", nullptr};

// These adapters ignore the key, as each serves a single record; the parameter is there to share
// one signature with the family records, which need it.
std::string CaptureItemCounts(const std::string&) { return PlayerInventory::ItemCountsRecord(); }
void RestoreItemCounts(const std::string&, const std::string& v) { PlayerInventory::LoadItemCounts(v); }
std::string CaptureItemLevels(const std::string&) { return PlayerInventory::ItemLevelsRecord(); }
void RestoreItemLevels(const std::string&, const std::string& v) { PlayerInventory::LoadItemLevels(v); }
std::string CaptureGear(const std::string&) { return PlayerGear::EquippedItemsRecord(); }
void RestoreGear(const std::string&, const std::string& v) { PlayerGear::LoadEquippedGear(v); }

// "LevelCompleted <level world name>": "true" once the level is completed.
std::string CompletedName(const std::string& key) { return key.substr(std::string(Keys::LevelCompleted).size()); }
// The level's name is whatever follows the family prefix in the key, compared in full with the
// names in Progress::CompletedLevels.
std::string CaptureCompleted(const std::string& key) {
    const std::string name = CompletedName(key);
    for (const std::string& done : Progress::CompletedLevels)
        if (done == name) return "true";
    return "false";
}
void RestoreCompleted(const std::string& key, const std::string& v) {
    // Any other text, "false" included, is ignored, so a restore can mark a level completed but
    // never takes a completion back.
    if (v == "true") Progress::SetLevelCompleted(CompletedName(key));
}

// A statistic is kept locally as a whole number and sent as one.
std::string CaptureStatistic(const std::string& key) { return std::to_string(Generic::Get<int>(key, 0)); }
void RestoreStatistic(const std::string& key, const std::string& v) {
    int value = 0;
    // Writing through Generic passes its local key check because the statistic's row is kept in
    // both stores. Text that doesn't parse leaves the stored number as it was.
    if (CSVParser::TryParseInt(v, value)) Generic::Set<int>(key, value);
    else engine::Debug::LogError("Save: statistic \"" + key + "\" is not a whole number: " + v);
}

using K = Store;
// Columns are key or prefix, family flag, store, owner, capture and restore. Local rows have no
// capture or restore, since Upload and Restore refuse them; a row the backend keeps needs both
// functions. Row order doesn't decide between overlapping families, because Find picks the longest
// prefix.
const std::vector<Record> kRecords = {
    {Keys::LevelInProgress, false, K::Local, &kLevelInProgress, nullptr, nullptr},
    {Keys::LastWorld, false, K::Local, &kWorldManager, nullptr, nullptr},
    {Keys::CurrentCharacter, false, K::Local, &kCharacters, nullptr, nullptr},
    {Keys::ItemIsNew, true, K::Local, &kItem, nullptr, nullptr},
    {Keys::PerkLevel, true, K::Local, &kPerk, nullptr, nullptr},
    {Keys::WorldUnlockAnnounced, true, K::Local, &kProgress, nullptr, nullptr},
    {Keys::LevelUnlockAnnounced, true, K::Local, &kProgress, nullptr, nullptr},
    {Keys::PerksGained, false, K::Local, &kProgress, nullptr, nullptr},
    {Keys::VillagersSaved, false, K::Local, &kProgress, nullptr, nullptr},
    {Keys::PermaLevel, false, K::Local, &kPermaLevels, nullptr, nullptr},
    {Keys::PermaXP, false, K::Local, &kPermaLevels, nullptr, nullptr},
    {Keys::NewsRead, true, K::Local, &kNews, nullptr, nullptr},
    {Keys::CurrencyOutbox, false, K::Local, &kOutbox, nullptr, nullptr},
    {Keys::NotificationsConsent, false, K::Local, &kNotifications, nullptr, nullptr},
    {Keys::Haptics, false, K::Local, &kHaptics, nullptr, nullptr},
    {Keys::TutorialFinished, false, K::Local, &kSceneController, nullptr, nullptr},
    {Keys::GDPRAccepted, false, K::Local, &kSceneController, nullptr, nullptr},
    {Keys::FirstLaunch, false, K::Local, &kInitializer, nullptr, nullptr},
    {Keys::GameVersion, false, K::Local, &kInitializer, nullptr, nullptr},
    {Keys::FTUESequenceCompleted, true, K::Local, &kTutorial, nullptr, nullptr},
    {Keys::FirstPlay, false, K::Local, &kTutorial, nullptr, nullptr},
    {Keys::RateGameShownBefore, false, K::Local, &kRateGame, nullptr, nullptr},
    {Keys::DailyLoginClaimedIndices, false, K::Local, &kDailyLogin, nullptr, nullptr},
    {Keys::DailyLoginClaimTime, false, K::Local, &kDailyLogin, nullptr, nullptr},
    {Keys::DailyLoginTimeOffsetHours, false, K::Local, &kDailyLogin, nullptr, nullptr},
    {Keys::QualityLevel, false, K::Local, &kPerformance, nullptr, nullptr},
    {Keys::SFXMuted, false, K::Local, &kAudio, nullptr, nullptr},
    {Keys::MusicMuted, false, K::Local, &kAudio, nullptr, nullptr},
    {Keys::SessionCount, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::GamesStarted, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::GamesFinished, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::TimesMainMenuOpened, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::RewardedAdsCompleted, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::HasOpenedALootBox, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::HasViewedAGear, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::HasUpgradedAGear, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::PersonalAds, false, K::Local, &kAnalytics, nullptr, nullptr},
    {Keys::FirstLoginTime, false, K::Local, &kTimeManager, nullptr, nullptr},
    {Keys::MostRecentLoginTime, false, K::Local, &kTimeManager, nullptr, nullptr},
    {Keys::OldItemCount, true, K::Local, &kInventory, nullptr, nullptr},
    {Keys::OldItemLevel, true, K::Local, &kInventory, nullptr, nullptr},
    {Keys::OldWeapon, true, K::Local, &kGear, nullptr, nullptr},
    {Keys::OldArmor, true, K::Local, &kGear, nullptr, nullptr},
    {Keys::OldAccessory, true, K::Local, &kGear, nullptr, nullptr},
    {Keys::ItemCounts, false, K::Backend, &kInventory, CaptureItemCounts, RestoreItemCounts},
    {Keys::ItemLevels, false, K::Backend, &kInventory, CaptureItemLevels, RestoreItemLevels},
    {Keys::EquippedItems, false, K::Backend, &kGear, CaptureGear, RestoreGear},
    {Keys::LevelCompleted, true, K::Backend, &kProgress, CaptureCompleted, RestoreCompleted},
    {Keys::InfiniteLevelScore, true, K::Both, &kWorld, CaptureStatistic, RestoreStatistic},
};

bool Matches(const Record& r, const std::string& key) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The bare prefix with nothing after it also counts as a member of the family.
    return r.family ? key.rfind(r.key, 0) == 0 : key == r.key;
}

// Keys already reported, so a loop over an undeclared key logs once.
std::set<std::string>& Reported() {
    static std::set<std::string> s;
    return s;
}
// The comma expression registers the reset while statics are initialized, and the constant exists
// just to make that happen. After an engine reset an undeclared key is reported once more.
const bool kReset = (engine::EngineReset::Register("Save::Records", [] { Reported().clear(); }), true);
}  // namespace

const char* ToString(Store store) {
    switch (store) {
        case Store::Local: return "local";
        case Store::Backend: return "backend";
        case Store::Both: return "local and backend";
    }
    // Reached when store holds none of the values handled above.
    return "?";
}

const std::vector<Record>& Records::All() { return kRecords; }

// An exact key wins over any family, even one found earlier in the table. Among families the
// longest matching prefix wins: with "A " and "A B " declared, the key "A B c" belongs to the
// second. The result is null when no row matches, and callers must test for that.
const Record* Records::Find(const std::string& key) {
    const Record* best = nullptr;
    for (const Record& r : kRecords) {
        if (!Matches(r, key)) continue;
        if (!r.family) return &r;
        if (!best || std::char_traits<char>::length(r.key) > std::char_traits<char>::length(best->key)) best = &r;
    }
    return best;
}

// True for a row kept locally or in both stores. Generic calls this before each typed read or
// write and ignores the result, so a false answer reports the key but doesn't stop the access.
bool Records::CheckLocal(const std::string& key) {
    const Record* r = Find(key);
    if (r && r->store != Store::Backend) return true;
    // The insert succeeds just the first time a key is seen, which limits the error to one per
    // key. A row found at this point must be a backend one, so the message can name its owner.
    if (Reported().insert(key).second)
        engine::Debug::LogError("Save: \"" + key + "\" is not a record of the local store" +
                                (r ? std::string(" (") + r->owner->name + " keeps it on the backend)" : std::string()));
    return false;
}

// Sends the value the owner holds now, not one passed in. True means the value was handed on; no
// outcome is awaited or checked here.
bool Records::Upload(const std::string& key) {
    const Record* r = Find(key);
    if (!r || r->store == Store::Local || !r->capture) {
        engine::Debug::LogError("Save: \"" + key + "\" is not a record the backend keeps; nothing uploaded");
        return false;
    }
    const std::string value = r->capture(key);
    // A backend-only record goes out as text under its full key, family suffix included.
    if (r->store == Store::Backend) {
        PlayFab::PFPlayerData::UpdateUserData({{key, value}});
    } else {
        int number = 0;
        // A record kept in both stores is sent as a number. Its capture prints an int, so a stored
        // 1250 becomes "1250" and parses back to 1250; text that doesn't parse is not reported
        // here.
        CSVParser::TryParseInt(value, number);
        PlayFab::PFPlayerStatistics::ReportStatistic(key, number);
    }
    return true;
}

bool Records::Restore(const std::string& key, const std::string& value) {
    const Record* r = Find(key);
    // Local rows are refused, so a value arriving from the backend can't overwrite a record that
    // belongs to this device alone.
    if (!r || r->store == Store::Local || !r->restore) {
        engine::Debug::LogWarning("Save: the backend's \"" + key + "\" is not a saved record; skipped");
        return false;
    }
    r->restore(key, value);
    // True means a restore function was found and called; it may still have rejected the text, as
    // RestoreStatistic does with one that is not a whole number.
    return true;
}

void Records::ResetOwners() {
    // Several rows share an owner, as Progress does, and the set makes its reset run once. Owners
    // without a reset function read the store each time and are skipped.
    std::set<const Owner*> done;
    for (const Record& r : kRecords)
        if (r.owner->reset && done.insert(r.owner).second) r.owner->reset();
    // The store's own state is reset after the owners, once for the whole table.
    Generic::ResetForTests();
}

}  // namespace Save
