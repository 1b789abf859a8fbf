#pragma once
// Every piece of state the game saves, declared once in one table: its key
// (or, for a family such as "ItemCount-<item>", the start all its keys
// share), where it is kept, and its owner. Records kept on the backend also
// name the owner's capture (its value as the backend keeps it) and restore
// (a value from the backend given back to it).
//
// Readers of the table: the local save store (Save::Generic) refuses keys not
// declared for it, uploads capture through it (Records::Upload), the start-up
// loads restore through it (Records::Restore), and the tests' reset returns
// every owner's copy in memory to a fresh process's (Records::ResetOwners).
#include <string>
#include <vector>

namespace Save {

// Where a record is kept. Backend: on the backend only, the owner holds the copy in memory (player
// data). Both: in the local store and on the backend as a statistic. Local: in the local store only.
enum class Store { Local, Backend, Both };

const char* ToString(Store store);

// The owner of saved state and how its copy in memory goes back to a fresh process's. An owner
// without one (reset null) keeps no copy: it reads the store each time.
struct Owner {
    const char* name;
    void (*reset)();
};

struct Record {
    const char* key;
    bool family;
    Store store;
    const Owner* owner;
    // Required for Backend and Both, absent for Local.
    std::string (*capture)(const std::string& key);
    void (*restore)(const std::string& key, const std::string& value);
};

// The keys, as the game's saves spell them.
namespace Keys {
// Local: the run-resume record and the player's choices.
inline constexpr const char* LevelInProgress = "LevelInProgressData";
inline constexpr const char* LastWorld = "LastWorldID";
inline constexpr const char* CurrentCharacter = "CurrentCharacter";
inline constexpr const char* ItemIsNew = "ItemIsNew-";
inline constexpr const char* PerkLevel = "PerkLevel-";
inline constexpr const char* WorldUnlockAnnounced = "IsWorldUnlocked";
inline constexpr const char* LevelUnlockAnnounced = "IsLevelUnlocked";
inline constexpr const char* PerksGained = "PerksGained";
inline constexpr const char* VillagersSaved = "VillagersSaved";
inline constexpr const char* PermaLevel = "PermaLevel";
inline constexpr const char* PermaXP = "PermaXP";
inline constexpr const char* NewsRead = "NewsRead-";
inline constexpr const char* CurrencyOutbox = "CurrencyOutbox";
inline constexpr const char* NotificationsConsent = "NotificationsConsent";
inline constexpr const char* Haptics = "Haptics";
inline constexpr const char* TutorialFinished = "TutorialFinished";
inline constexpr const char* GDPRAccepted = "GDPRAccepted";
inline constexpr const char* FirstLaunch = "FirstLaunch";
inline constexpr const char* GameVersion = "GameVersion";
inline constexpr const char* FTUESequenceCompleted = "FTUESequenceCompleted";
inline constexpr const char* FirstPlay = "FirstPlay";
inline constexpr const char* RateGameShownBefore = "RateGameShownBefore";
inline constexpr const char* DailyLoginClaimedIndices = "DailyLoginRewardManager_ClaimedIndices";
inline constexpr const char* DailyLoginClaimTime = "DailyLoginRewardManager_ClaimTime";
inline constexpr const char* DailyLoginTimeOffsetHours = "DailyLoginRewardManager_TimeOffsetHours";
inline constexpr const char* QualityLevel = "QualityLevel";
inline constexpr const char* SFXMuted = "AudioSFXMuted";
inline constexpr const char* MusicMuted = "AudioMusicMuted";
// Local: the analytics counters, flags and login times.
inline constexpr const char* SessionCount = "SessionCount";
inline constexpr const char* GamesStarted = "GamesStarted";
inline constexpr const char* GamesFinished = "GamesFinished";
inline constexpr const char* TimesMainMenuOpened = "TimesMainMenuOpened";
inline constexpr const char* RewardedAdsCompleted = "RewardedAdsCompleted";
inline constexpr const char* HasOpenedALootBox = "HasOpenedALootBox";
inline constexpr const char* HasViewedAGear = "HasViewedAGear";
inline constexpr const char* HasUpgradedAGear = "HasUpgradedAGear";
inline constexpr const char* PersonalAds = "PersonalAds";
inline constexpr const char* FirstLoginTime = "FirstLoginTime";
inline constexpr const char* MostRecentLoginTime = "MostRecentLoginTime";
// Local, older saves: read once to convert them to the backend records, then removed.
inline constexpr const char* OldItemCount = "ItemCount-";
inline constexpr const char* OldItemLevel = "ItemLevel-";
inline constexpr const char* OldWeapon = "Weapon-";
inline constexpr const char* OldArmor = "Armor-";
inline constexpr const char* OldAccessory = "Accessory-";
// Backend player data.
inline constexpr const char* ItemCounts = "ItemCounts";
inline constexpr const char* ItemLevels = "ItemLevels";
inline constexpr const char* EquippedItems = "EquippedItems";
inline constexpr const char* LevelCompleted = "LevelCompleted ";
// Both: the endless mode's best stage per level, a backend statistic.
inline constexpr const char* InfiniteLevelScore = "InfiniteLevelScore";
}  // namespace Keys

class Records {
public:
    static const std::vector<Record>& All();
    // The record of a key: the exact key, else the family with the longest matching start; null when none.
    static const Record* Find(const std::string& key);
    // True when the key may be kept in the local store (Local or Both); false, with one error line
    // per key, when it may not.
    static bool CheckLocal(const std::string& key);
    // Sends the owner's current value of a Backend record (player data) or a Both record (statistic).
    // False, with an error line, for any other key.
    static bool Upload(const std::string& key);
    // Gives a value from the backend to the record's owner. False, with a warning, when the key is
    // not a record the backend keeps (the value is skipped).
    static bool Restore(const std::string& key, const std::string& value);
    // Every owner's copy in memory back to a fresh process's (each owner once); the stores are kept.
    static void ResetOwners();
};

}  // namespace Save
