#pragma once
// The design-data tables. Every sheet is parsed on the first lookup and kept
// for the life of the process. A missing row or key reads as -1 (numbers) or
// the empty text; so does a cell that a short row leaves out.
// Tables are plain statics: do not look anything up from a static initialiser.
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CSVParser.h"

class MetaData {
public:
    // Resource path of a sheet: "MetaData/Arvelle-MetaData-" + name.
    static std::string SheetPath(std::string_view sheetName);

    // Multi-value sheets, in load order.
    static MultiValueTable WorldData;
    static MultiValueTable PredefinedGearRewardData;
    static MultiValueTable MetaRewardData;
    static MultiValueTable ItemData;
    static MultiValueTable ItemUpgradeData;
    static MultiValueTable SkillData;
    static MultiValueTable WeaponModData;
    static MultiValueTable LootBoxData;
    static MultiValueTable CurrencyPurchasesData;
    static MultiValueTable DestroyableData;
    static MultiValueTable HeroData;
    static MultiValueTable DailyRewardData;
    static MultiValueTable VillageNPC;
    static MultiValueTable GauntletData;
    // Single-value sheets.
    static SingleValueTable ResourceData;
    static SingleValueTable MiscData;
    static SingleValueTable PlayerLevelData;
    static SingleValueTable PerkData;
    // Line arrays; readers that may run before any lookup call Initialize first.
    static std::vector<std::string> LoadingTips;
    static std::vector<std::string> WizardWeaponModLines;

    static bool IsInitialized() { return m_initialized; }
    // Loads every sheet once; later calls do nothing.
    static void Initialize();
    // Loads every sheet afresh; the error lines logged meanwhile, empty when all is well.
    static std::vector<std::string> CheckSheets();
    // Empties every table so the next lookup loads the sheets again (tests).
    static void ResetForTests();

    // True when present; otherwise logs and answers false.
    static bool HasKey(std::string_view key, const MultiValueTable& table);
    static bool HasKey(std::string_view key, const SingleValueTable& table);
    // For a row that content refers to, with the columns its user reads: true
    // when all are there; otherwise an error naming the sheet, its file, the
    // row, the column and the user (once per gap), and false.
    static bool RequireRow(std::string_view row, const MultiValueTable& table, std::string_view user,
                           std::initializer_list<std::string_view> columns = {});

    // Row and column are trimmed; "/n" in the cell becomes a line break.
    static std::string GetString(std::string_view row, std::string_view column, const MultiValueTable& table);
    // Row and column are taken as they are.
    static int GetInt(std::string_view row, std::string_view column, const MultiValueTable& table);
    static float GetFloat(std::string_view row, std::string_view column, const MultiValueTable& table);

    // First number among the key's cells.
    static int GetInt(std::string_view key, const SingleValueTable& table);
    static float GetFloat(std::string_view key, const SingleValueTable& table);
    // Number at min(index, count - 1) of the key's numbers.
    static int GetInt(std::string_view key, int index, const SingleValueTable& table);

    // Named values.
    static float SingleCoinValueInGems();
    static float SingleGearValueInGems();
    static int PermaLevelGemReward();
    static int PermaLevelCoinReward();
    static int PermaLevelCap();
    // Row = the item's current level (1 for an item without a stored level).
    static int ItemUpgradePrice(int itemLevel);
    static int ItemUpgradeCountRequirement(int itemLevel);
    static int EnergyRefillGemPrice();
    static int CoinsPerHourPerVillager();
    static int ReviveGemPrice();
    static int FairyItemGemPrice();
    static int SalesmanItemGemPrice();
    // Price of the next perk after `perksGained`; the last listed price repeats.
    static int PerkPrice(int perksGained);

    // What an entry of an item list is worth in gems: coins and gear count,
    // other items add nothing. Each entry is rounded up on its own.
    enum class GemValueKind { Coin, Gear, Other };
    struct GemValueEntry {
        GemValueKind Kind;
        int Quantity;
    };
    static int GetGemValueForItems(std::span<const GemValueEntry> items);

private:
    static bool m_initialized;
    // Gaps RequireRow has told, so that each is logged once.
    static inline std::set<std::string> s_reported;
};
