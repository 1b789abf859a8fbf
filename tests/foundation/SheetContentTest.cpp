// Content check of the shipped design sheets: every sheet loads cleanly with
// its shape, and the references between sheets hold.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SheetTestSupport.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"

namespace {

// The Index values of these worlds must be exactly 1 to 7 between them, so adding a world here
// means giving it the next number in the Worlds sheet.
const char* const kWorlds[] = {"Forest", "Winter", "Waterworld", "City", "Grove", "Winter2", "Swamp"};
// Order matters here: the entry at position w must have Index w + 1 in the Worlds sheet, so Forest
// is 1 and Waterworld is 3.
const char* const kCampaignWorlds[] = {"Forest", "Winter", "Waterworld"};
// Campaign level keys are built from this count, Forest_Level1 to Forest_Level4, followed by an
// Endless row for the same world.
constexpr int kLevelsPerCampaignWorld = 4;
constexpr int kRunLevelUps = 10;  // run levels 0 to 10
// The full set applies to loot box prices. Currency lists and currency pack prices accept these
// codes except "RV".
const std::set<std::string> kPriceCodes = {"RV", "HC", "CO", "PE", "KE"};

// Empty pieces are dropped, so doubled or trailing separators do no harm: "a  b" split on a space
// gives "a" and "b". Likewise ":5" split on the colon gives one piece, which the callers' checks
// for two halves then reject. Empty text gives an empty list.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string piece;
    while (std::getline(ss, piece, sep))
        if (!piece.empty()) out.push_back(piece);
    return out;
}

// Goes by the prefix alone; whether the item exists is checked separately by the caller.
bool IsGearID(const std::string& id) {
    return id.starts_with("Weapon_") || id.starts_with("Armor_") || id.starts_with("Accessory_");
}

// Loads the shipped sheets once for the whole suite and offers helpers that look up and test
// single cells. The tests only read the static MetaData tables filled by that load, so they do not
// depend on each other's order.
class ShippedSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LogCatcher log;
        // The errors are kept rather than asserted here, so that the first test can report them
        // one by one.
        s_loadErrors = MetaData::CheckSheets();
    }
    // The tables are static, so they are reset to keep the shipped content from reaching later
    // suites.
    static void TearDownTestSuite() { MetaData::ResetForTests(); }

    static std::vector<std::string> s_loadErrors;
    // Separate from the catcher used during loading: this one covers a single test, and the tests
    // end by requiring that nothing was logged as an error while they read the tables.
    LogCatcher log;

    // A missing key gives a reference to one static empty row, which stays valid after the return.
    // Callers can therefore test empty() instead of handling an iterator.
    static const SheetMap<std::string>& Row(const MultiValueTable& t, const std::string& key) {
        static const SheetMap<std::string> empty;
        auto it = t.Rows.find(key);
        return it == t.Rows.end() ? empty : it->second;
    }
    // The column is looked up before at() is called, because at() throws on a missing key. The
    // parsed number is discarded; only whether the cell parses matters.
    static bool IsInt(const SheetMap<std::string>& row, const char* column) {
        int v = 0;
        return row.contains(column) && CSVParser::TryParseInt(row.at(column), v);
    }
    static bool IsFloat(const SheetMap<std::string>& row, const char* column) {
        float v = 0;
        return row.contains(column) && CSVParser::TryParseFloat(row.at(column), v);
    }
    // A list of code:quantity pairs of in-game currencies.
    static void ExpectCurrencyList(const std::string& cell, const std::string& where) {
        // A cell such as "HC:50 CO:200" is split on spaces into pairs and then on the colon into
        // code and quantity.
        auto pieces = SplitOn(cell, ' ');
        // An empty cell yields no pieces and would otherwise pass the loop below unchecked.
        EXPECT_FALSE(pieces.empty()) << where;
        for (const auto& p : pieces) {
            auto halves = SplitOn(p, ':');
            // Both halves are indexed next, so a malformed pair ends this helper before it reads
            // past the list.
            ASSERT_EQ(halves.size(), 2u) << where << ": " << p;
            // "RV" is a known price code but is refused here, so a list cannot grant it.
            EXPECT_TRUE(kPriceCodes.contains(halves[0]) && halves[0] != "RV") << where << ": " << p;
            int q = 0;
            EXPECT_TRUE(CSVParser::TryParseInt(halves[1], q) && q > 0) << where << ": " << p;
        }
    }
};
std::vector<std::string> ShippedSheets::s_loadErrors;

}  // namespace

TEST_F(ShippedSheets, EveryShippedSheetLoadsCleanlyWithItsShape) {
    // A separate failure per load error shows the full list of broken sheets in one run.
    for (const auto& e : s_loadErrors) ADD_FAILURE() << e;
    // Pairs a sheet name with the table it should fill and the columns that have to be present. An
    // empty column list, as for MetaRewards, means that only the file, the sheet name and the
    // presence of rows are checked.
    struct Multi {
        const char* sheet;
        const MultiValueTable* table;
        std::vector<const char*> columns;
    } multis[] = {
        {"Worlds", &MetaData::WorldData,
         {"Index", "Name", "EnemyHealthMultiplierBase", "EnemyHealthMultiplierPerRoom", "EnemyDamageMultiplierBase",
          "EnemyDamageMultiplierPerRoom", "ThreatCapBase", "ThreatCapPerRoom", "CoinRewardMultiplier"}},
        {"PredefinedGearRewards", &MetaData::PredefinedGearRewardData, {"GearItems"}},
        {"MetaRewards", &MetaData::MetaRewardData, {}},
        {"Items", &MetaData::ItemData, {"Name", "Description"}},
        {"ItemUpgrades", &MetaData::ItemUpgradeData,
         {"CopiesCumulative", "CoinsRequiredForUpgrade", "CopiesRequiredForUpgrade"}},
        {"Skills", &MetaData::SkillData, {"Name", "Description", "MaxCount"}},
        {"WeaponMods", &MetaData::WeaponModData, {"Name", "Description"}},
        {"LootBoxes", &MetaData::LootBoxData,
         {"Name", "ShortDescription", "LongDescription", "Currency", "Price", "ItemID", "IndividualGearCount",
          "GearCount_Low", "GearCount_Med", "GearCount_High", "Coins_Low", "Coins_Med", "Coins_High",
          "PerkTokenCount_Low", "PerkTokenCount_Med", "PerkTokenCount_High", "EnergyCount_Low", "EnergyCount_Med",
          "EnergyCount_High"}},
        {"CurrencyPurchases", &MetaData::CurrencyPurchasesData,
         {"StoreID", "Name", "Price", "PurchaseCurrency", "Currencies"}},
        {"Enemies", &MetaData::DestroyableData, {"HP", "AttackType", "MovementType", "ThreatLevel", "AttackPrimary"}},
        {"Heroes", &MetaData::HeroData, {"Name", "Description", "HP", "PurchasePrice"}},
        {"DailyLoginRewards", &MetaData::DailyRewardData, {"Reward", "UseAlternative", "Sprite", "Description"}},
        {"VillageNPC", &MetaData::VillageNPC, {"Villager"}},
        {"GauntletLevels", &MetaData::GauntletData, {"Index", "DifficultyIndex"}},
    };
    for (const auto& m : multis) {
        // The path is resolved separately so that a missing file is reported by its sheet name.
        EXPECT_TRUE(engine::Resources::ResolveFile(MetaData::SheetPath(m.sheet) + ".csv")) << m.sheet;
        // The table remembers which sheet it came from, so this catches a table filled from the
        // wrong one.
        EXPECT_EQ(m.table->Sheet, m.sheet);
        EXPECT_FALSE(m.table->Rows.empty()) << m.sheet;
        for (const char* c : m.columns) EXPECT_TRUE(m.table->HasColumn(c)) << m.sheet << " lacks " << c;
    }
    // Single-value sheets: every named value is configured and positive.
    EXPECT_GT(MetaData::SingleCoinValueInGems(), 0.0f);
    EXPECT_GT(MetaData::SingleGearValueInGems(), 0.0f);
    // These settings must be above zero. PerkPrice(0) stands for the first perk price only; the
    // rest are compared with one another below.
    for (int v : {MetaData::PermaLevelGemReward(), MetaData::PermaLevelCoinReward(), MetaData::PermaLevelCap(),
                  MetaData::EnergyRefillGemPrice(), MetaData::CoinsPerHourPerVillager(), MetaData::ReviveGemPrice(),
                  MetaData::FairyItemGemPrice(), MetaData::SalesmanItemGemPrice(), MetaData::PerkPrice(0),
                  MetaData::GetInt("ItemMaxLevel", MetaData::MiscData)})
        EXPECT_GT(v, 0);
    // Perk prices never fall.
    const auto perkPrices = CSVParser::ParseIntArray(MetaData::PerkData.Rows.at("PerkUpgradePrice"));
    // Starts at 1 because each price is compared with the one before it. Equal neighbours pass:
    // 100, 100, 200 is accepted, 100, 90 is not.
    for (size_t i = 1; i < perkPrices.size(); ++i) EXPECT_GE(perkPrices[i], perkPrices[i - 1]);
    // Arrays: lines of speech and tips, none of them blank.
    EXPECT_GE(MetaData::LoadingTips.size(), 3u);
    EXPECT_GE(MetaData::WizardWeaponModLines.size(), 3u);
    for (const auto* lines : {&MetaData::LoadingTips, &MetaData::WizardWeaponModLines})
        for (const auto& l : *lines) EXPECT_FALSE(CSVParser::Trim(l).empty());
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(ShippedSheets, WorldsAndLevels) {
    // insert returns false in second for a value already present, which is how a repeated index or
    // name is caught.
    std::set<int> worldIndices;
    std::set<std::string> worldNames;
    for (const char* w : kWorlds) {
        const auto& row = Row(MetaData::WorldData, w);
        ASSERT_FALSE(row.empty()) << w;
        int index = MetaData::GetInt(w, "Index", MetaData::WorldData);
        EXPECT_TRUE(worldIndices.insert(index).second) << w;
        EXPECT_TRUE(worldNames.insert(MetaData::GetString(w, "Name", MetaData::WorldData)).second) << w;
    }
    EXPECT_EQ(*worldIndices.begin(), 1);
    // Together with the uniqueness check and the minimum of 1, a maximum of 7 for seven worlds
    // leaves no room for a gap.
    EXPECT_EQ(*worldIndices.rbegin(), static_cast<int>(std::size(kWorlds)));
    const char* numeric[] = {"EnemyHealthMultiplierBase", "EnemyHealthMultiplierPerRoom", "EnemyDamageMultiplierBase",
                             "EnemyDamageMultiplierPerRoom", "CoinRewardMultiplier"};
    for (size_t w = 0; w < std::size(kCampaignWorlds); ++w) {
        const std::string world = kCampaignWorlds[w];
        EXPECT_EQ(MetaData::GetInt(world, "Index", MetaData::WorldData), static_cast<int>(w) + 1);
        // Created anew for each campaign world, so level names must differ within a world but may
        // repeat between worlds.
        std::set<std::string> levelNames;
        std::vector<std::string> levels;
        for (int l = 1; l <= kLevelsPerCampaignWorld; ++l) levels.push_back(world + "_Level" + std::to_string(l));
        // Appended last, so positions below kLevelsPerCampaignWorld are exactly the numbered
        // levels.
        levels.push_back(world + "_Endless");
        for (size_t l = 0; l < levels.size(); ++l) {
            const auto& row = Row(MetaData::WorldData, levels[l]);
            ASSERT_FALSE(row.empty()) << levels[l];
            // The Endless row is exempt from the Index rule but not from the checks on its name
            // and numbers.
            if (l < kLevelsPerCampaignWorld) {
                EXPECT_EQ(MetaData::GetInt(levels[l], "Index", MetaData::WorldData), static_cast<int>(l) + 1);
            }
            EXPECT_TRUE(levelNames.insert(MetaData::GetString(levels[l], "Name", MetaData::WorldData)).second);
            // Tests that the cell itself is present and parses, so a failure names the level and
            // the column.
            for (const char* c : numeric) EXPECT_TRUE(IsFloat(row, c)) << levels[l] << " " << c;
            EXPECT_TRUE(IsInt(row, "ThreatCapBase") && IsInt(row, "ThreatCapPerRoom")) << levels[l];
            // A zero base would leave the enemies' health multiplier without a starting value, so
            // it has to be strictly positive, as do the coin multiplier and the threat cap.
            EXPECT_GT(MetaData::GetFloat(levels[l], "EnemyHealthMultiplierBase", MetaData::WorldData), 0.0f);
            EXPECT_GT(MetaData::GetFloat(levels[l], "CoinRewardMultiplier", MetaData::WorldData), 0.0f);
            EXPECT_GT(MetaData::GetInt(levels[l], "ThreatCapBase", MetaData::WorldData), 0);
        }
        // Campaign levels get harder in order.
        for (int l = 1; l < kLevelsPerCampaignWorld; ++l)
            EXPECT_GT(MetaData::GetFloat(levels[l], "EnemyHealthMultiplierBase", MetaData::WorldData),
                      MetaData::GetFloat(levels[l - 1], "EnemyHealthMultiplierBase", MetaData::WorldData));
    }
    // Every gauntlet level has its numbers, each index once.
    std::set<int> gauntlet;
    // Indices must be positive and distinct, but gaps are accepted: 1, 2, 4 passes.
    for (const auto& [id, row] : MetaData::GauntletData.Rows) {
        EXPECT_GT(MetaData::GetInt(id, "Index", MetaData::GauntletData), 0) << id;
        EXPECT_GT(MetaData::GetInt(id, "DifficultyIndex", MetaData::GauntletData), 0) << id;
        EXPECT_TRUE(gauntlet.insert(MetaData::GetInt(id, "Index", MetaData::GauntletData)).second) << id;
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(ShippedSheets, ItemReferencesResolve) {
    // References elsewhere in the sheets are item row keys, so the lookup is by key and not by
    // display name.
    auto hasItem = [](const std::string& id) { return MetaData::ItemData.Rows.contains(id); };
    for (const auto& [id, row] : MetaData::ItemData.Rows)
        EXPECT_FALSE(MetaData::GetString(id, "Name", MetaData::ItemData).empty()) << id;
    // Items the game names in code: the weapons of the 1.2.0 save migration, whose old
    // save keys use these display names.
    const std::map<std::string, std::string> named = {
        {"Weapon_HeavyCrossbow", "Heavy Crossbow"}, {"Weapon_LightningCrossbow", "Lightning Crossbow"},
        {"Weapon_Staff", "Wizard's Staff"}, {"Weapon_Bomb", "Fireball"}};
    // Renaming one of these items in the sheet would break the match with the old save keys, so
    // the display name has to stay exactly as listed, apostrophe included.
    for (const auto& [id, name] : named) EXPECT_EQ(MetaData::GetString(id, "Name", MetaData::ItemData), name);
    for (const char* id : {"Currency_Gem", "Currency_Coin", "Currency_Energy", "Currency_PerkToken",
                           "Currency_DungeonKey", "LootBox_Golden"})
        EXPECT_TRUE(hasItem(id)) << id;

    // Gear rewards: rows are levels, pieces are gear items; the first level lists gear.
    EXPECT_FALSE(MetaData::GetString("Forest_Level1", "GearItems", MetaData::PredefinedGearRewardData).empty());
    // Both sides are checked: the row key must be a row of the Worlds sheet, and the listed pieces
    // must exist as items and carry a gear prefix. An empty cell splits into nothing and passes,
    // which is why the first level is checked on its own above.
    for (const auto& [level, row] : MetaData::PredefinedGearRewardData.Rows) {
        EXPECT_TRUE(MetaData::WorldData.Rows.contains(level)) << level;
        for (const auto& id : SplitOn(MetaData::GetString(level, "GearItems", MetaData::PredefinedGearRewardData), ' '))
            EXPECT_TRUE(hasItem(id) && IsGearID(id)) << level << ": " << id;
    }
    // Loot boxes: a known price code, an owned-box item, amounts that grow by tier.
    for (const auto& [box, row] : MetaData::LootBoxData.Rows) {
        EXPECT_TRUE(kPriceCodes.contains(MetaData::GetString(box, "Currency", MetaData::LootBoxData))) << box;
        const std::string item = MetaData::GetString(box, "ItemID", MetaData::LootBoxData);
        // The prefix is needed as well as the lookup, since a currency or a weapon would also be
        // found among the items.
        EXPECT_TRUE(hasItem(item) && item.starts_with("LootBox_")) << box << ": " << item;
        EXPECT_TRUE(IsInt(row, "Price") && IsInt(row, "IndividualGearCount")) << box;
        for (const char* amount : {"GearCount", "Coins", "PerkTokenCount", "EnergyCount"}) {
            const std::string base = amount;
            // The cells are checked before GetInt reads them. The strings built for c_str() live
            // until the whole expression has been evaluated, so the pointers remain valid during
            // the calls.
            ASSERT_TRUE(IsInt(row, (base + "_Low").c_str()) && IsInt(row, (base + "_Med").c_str()) &&
                        IsInt(row, (base + "_High").c_str()))
                << box << " " << base;
            int low = MetaData::GetInt(box, base + "_Low", MetaData::LootBoxData);
            int med = MetaData::GetInt(box, base + "_Med", MetaData::LootBoxData);
            int high = MetaData::GetInt(box, base + "_High", MetaData::LootBoxData);
            // Amounts may be zero and tiers may be equal, but a higher tier must not give less: 0,
            // 0, 5 passes and 2, 1, 5 fails.
            EXPECT_TRUE(0 <= low && low <= med && med <= high) << box << " " << base;
        }
    }
    // Daily rewards: days 1 to 14, each an existing item with a positive quantity.
    ASSERT_EQ(MetaData::DailyRewardData.Rows.size(), 14u);
    // The row count is already fixed at 14, so finding the keys "1" to "14" also means there are
    // no other rows.
    for (int day = 1; day <= 14; ++day) {
        const std::string key = std::to_string(day);
        // The reward is an item row key and a quantity, in the form "Currency_Coin:100". Unlike
        // the currency lists, it holds one pair and uses no price code.
        auto halves = SplitOn(MetaData::GetString(key, "Reward", MetaData::DailyRewardData), ':');
        ASSERT_EQ(halves.size(), 2u) << "day " << day;
        EXPECT_TRUE(hasItem(halves[0])) << "day " << day << ": " << halves[0];
        EXPECT_GT(CSVParser::ParseInt(halves[1]), 0) << "day " << day;
        const std::string alt = MetaData::GetString(key, "UseAlternative", MetaData::DailyRewardData);
        // Only these two lower-case spellings are accepted; "True" or an empty cell fails.
        EXPECT_TRUE(alt == "true" || alt == "false") << "day " << day;
        EXPECT_FALSE(MetaData::GetString(key, "Sprite", MetaData::DailyRewardData).empty()) << "day " << day;
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(ShippedSheets, EconomyTables) {
    // Upgrades: a row for every level up to the cap, copies that add up.
    const int maxLevel = MetaData::GetInt("ItemMaxLevel", MetaData::MiscData);
    // One row per level from 1 to the cap, so raising ItemMaxLevel also requires new rows in the
    // upgrade sheet.
    ASSERT_EQ(MetaData::ItemUpgradeData.Rows.size(), static_cast<size_t>(maxLevel));
    int cumulative = 0;
    for (int level = 1; level <= maxLevel; ++level) {
        const std::string key = std::to_string(level);
        // CopiesCumulative is the sum of the requirements of the levels below. If level 1 needs 2
        // copies and level 2 needs 4, rows 1, 2 and 3 must hold 0, 2 and 6.
        EXPECT_EQ(MetaData::GetInt(key, "CopiesCumulative", MetaData::ItemUpgradeData), cumulative) << level;
        // The top level has no further upgrade, so its price and copy count are not checked; its
        // cumulative value already was.
        if (level == maxLevel) break;
        EXPECT_GT(MetaData::ItemUpgradePrice(level), 0) << level;
        EXPECT_GT(MetaData::ItemUpgradeCountRequirement(level), 0) << level;
        // Level 1 has no predecessor to compare with. From level 2 on, the price may stay the same
        // but must not fall.
        if (level > 1) {
            EXPECT_GE(MetaData::ItemUpgradePrice(level), MetaData::ItemUpgradePrice(level - 1));
        }
        // Added after the check, because a row's cumulative value excludes its own requirement.
        cumulative += MetaData::ItemUpgradeCountRequirement(level);
    }
    // Currency packs: in-game prices, valid currency lists, distinct store ids.
    std::set<std::string> storeIDs;
    for (const auto& [pack, row] : MetaData::CurrencyPurchasesData.Rows) {
        const std::string code = MetaData::GetString(pack, "PurchaseCurrency", MetaData::CurrencyPurchasesData);
        // Packs are bought with in-game currency, so "RV" is refused here although loot boxes may
        // use it.
        EXPECT_TRUE(kPriceCodes.contains(code) && code != "RV") << pack;
        EXPECT_GT(MetaData::GetInt(pack, "Price", MetaData::CurrencyPurchasesData), 0) << pack;
        // A store ID shared by two packs would make a purchase ambiguous, so a repeated one fails.
        EXPECT_TRUE(storeIDs.insert(MetaData::GetString(pack, "StoreID", MetaData::CurrencyPurchasesData)).second);
        ExpectCurrencyList(MetaData::GetString(pack, "Currencies", MetaData::CurrencyPurchasesData), pack);
    }
    for (const auto& [world, row] : MetaData::MetaRewardData.Rows) {
        // Reward rows are keyed by a row of the Worlds sheet, so a renamed world has to be renamed
        // in both sheets.
        EXPECT_TRUE(MetaData::WorldData.Rows.contains(world)) << world;
        ExpectCurrencyList(MetaData::GetString(world, "Currencies", MetaData::MetaRewardData), world);
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(ShippedSheets, ActorsSkillsAndLines) {
    for (const auto& [id, row] : MetaData::DestroyableData.Rows) {
        EXPECT_GT(MetaData::GetInt(id, "HP", MetaData::DestroyableData), 0) << id;
        // Zero threat is accepted, while health and primary attack must be above zero.
        EXPECT_GE(MetaData::GetInt(id, "ThreatLevel", MetaData::DestroyableData), 0) << id;
        EXPECT_GT(MetaData::GetInt(id, "AttackPrimary", MetaData::DestroyableData), 0) << id;
        const std::string attack = MetaData::GetString(id, "AttackType", MetaData::DestroyableData);
        const std::string move = MetaData::GetString(id, "MovementType", MetaData::DestroyableData);
        // These are exact, case-sensitive spellings, so a new attack or movement type has to be
        // added here as well.
        EXPECT_TRUE(attack == "Melee" || attack == "Ranged") << id;
        EXPECT_TRUE(move == "Ground" || move == "Air") << id;
    }
    EXPECT_GE(MetaData::DestroyableData.Rows.size(), 10u);

    // The default hero exists; every hero has health and a price.
    EXPECT_TRUE(MetaData::HeroData.Rows.contains("Hero_Character_01"));
    for (const auto& [id, row] : MetaData::HeroData.Rows) {
        EXPECT_GT(MetaData::GetInt(id, "HP", MetaData::HeroData), 0) << id;
        // A price of zero is allowed, for a hero that costs nothing; a negative one is not.
        EXPECT_GE(MetaData::GetInt(id, "PurchasePrice", MetaData::HeroData), 0) << id;
        EXPECT_FALSE(MetaData::GetString(id, "Name", MetaData::HeroData).empty()) << id;
    }

    // Skills: every one can be taken; at least three outlast a whole run of
    // level-ups, so every offer finds three eligible skills.
    int unbounded = 0;
    for (const auto& [id, row] : MetaData::SkillData.Rows) {
        const int maxCount = MetaData::GetInt(id, "MaxCount", MetaData::SkillData);
        EXPECT_GE(maxCount, 1) << id;
        EXPECT_FALSE(MetaData::GetString(id, "Name", MetaData::SkillData).empty()) << id;
        // The comparison adds 1 when true. With ten level-ups in a run, a skill whose MaxCount is
        // at least 10 cannot run out even if it is taken every time.
        unbounded += maxCount >= kRunLevelUps;
    }
    // Three such skills are enough to fill an offer of three at the last level-up, whatever was
    // picked before.
    EXPECT_GE(unbounded, 3);
    EXPECT_GE(MetaData::SkillData.Rows.size(), 20u);
    // The wizard draws two mods and redraws a disjoint pair.
    EXPECT_GE(MetaData::WeaponModData.Rows.size(), 4u);

    // Village lines "0" to "23".
    ASSERT_EQ(MetaData::VillageNPC.Rows.size(), 24u);
    // With exactly 24 rows required above, finding these keys filled also rules out stray rows and
    // gaps in the numbering.
    for (int i = 0; i < 24; ++i)
        EXPECT_FALSE(MetaData::GetString(std::to_string(i), "Villager", MetaData::VillageNPC).empty()) << i;
    EXPECT_TRUE(log.errors.empty());
}
