/*
 * Checks how game data sheets are loaded from text files and looked up by row and column, or by a
 * single key. The fixture writes four small sheets into a test folder, and the first lookup loads
 * the tables, which then stay as they are until a reset. The tests pin down what a caller gets
 * back: -1 or an empty string for a missing value, 0 for a cell that is not a number. They also
 * separate what is merely logged as information from what counts as a data error. Because loading
 * itself reports absent sheets as errors, tests that count messages load first and then clear the
 * log or note its size.
 */
#include <gtest/gtest.h>

#include <string>

#include "SheetTestSupport.h"
#include "foundation/MetaData.h"

namespace {

// A few sheets written for the lookup rules; the others are absent.
class MetaDataLookup : public ::testing::Test {
protected:
    SheetFolder folder{"lookup"};
    LogCatcher log;

    void SetUp() override {
        // Forest_Level1 has a comma inside quotes and stops before the last column. Winter has a
        // /n that must become a line break, and two number cells that do not parse.
        folder.Write("Worlds",
                     "ID,Index,Name,EnemyHealthMultiplierBase,ThreatCapBase\n"
                     "Forest,1,Green Woods,1.5,12\n"
                     "Forest_Level1,1,\"Clearing, north\",0.5\n"
                     "Winter,2,\"Two/nLines\",oops,x\n");
        folder.Write("Perks", "PerkUpgradePrice,100,200,300,400,500\nEmpty,a,b\n");
        folder.Write("ResourceValues", "SingleCoinValueInGems,0.1\nSingleGearValueInGems,2.5\n");
        // Three lines but two expected tips: the one starting with an underscore is left out, and
        // the comma does not split a tip.
        folder.Write("Tips", "Tip one, with comma\r\n_hidden\n second\n");
    }
};

}  // namespace

TEST_F(MetaDataLookup, LoadsOnFirstLookupOnly) {
    EXPECT_FALSE(MetaData::IsInitialized());
    EXPECT_TRUE(MetaData::WorldData.Rows.empty());
    // The table is passed while still empty. GetInt loads the sheets before reading it, so callers
    // need no separate set-up step.
    EXPECT_EQ(MetaData::GetInt("Forest", "Index", MetaData::WorldData), 1);
    EXPECT_TRUE(MetaData::IsInitialized());
    EXPECT_EQ(MetaData::LoadingTips.size(), 2u);
    // Later edits to the files are not seen: the tables are never reloaded.
    folder.Write("Worlds", "ID,Index\nForest,7\n");
    EXPECT_EQ(MetaData::GetInt("Forest", "Index", MetaData::WorldData), 1);
    // Every absent sheet is reported by name and leaves its table empty.
    bool itemsReported = false;
    // Searches the whole list because other sheets are absent too and the order of their messages
    // is not part of the check.
    for (const auto& e : log.errors) itemsReported |= e.find("\"Items\"") != std::string::npos;
    EXPECT_TRUE(itemsReported);
    EXPECT_TRUE(MetaData::ItemData.Rows.empty());
}

TEST_F(MetaDataLookup, CellLookups) {
    EXPECT_EQ(MetaData::GetString("Forest", "Name", MetaData::WorldData), "Green Woods");
    EXPECT_EQ(MetaData::GetString("Forest_Level1", "Name", MetaData::WorldData), "Clearing, north");
    EXPECT_EQ(MetaData::GetString("Winter", "Name", MetaData::WorldData), "Two\nLines");
    EXPECT_FLOAT_EQ(MetaData::GetFloat("Forest", "EnemyHealthMultiplierBase", MetaData::WorldData), 1.5f);
    EXPECT_EQ(MetaData::GetInt("Forest", "ThreatCapBase", MetaData::WorldData), 12);
    // A cell that does not parse reads 0.
    EXPECT_EQ(MetaData::GetFloat("Winter", "EnemyHealthMultiplierBase", MetaData::WorldData), 0.0f);
    // The cell exists but holds "x", so it gives 0, while a missing row or cell gives -1. Callers
    // can tell the two apart.
    EXPECT_EQ(MetaData::GetInt("Winter", "ThreatCapBase", MetaData::WorldData), 0);
}

// GetString trims the row and column names it is given. The number getters match them as they are,
// so one stray space turns a valid lookup into a missing value.
TEST_F(MetaDataLookup, PaddedKeysOnlyFoundByTheTextGetter) {
    EXPECT_EQ(MetaData::GetString("  Forest ", " Name ", MetaData::WorldData), "Green Woods");
    EXPECT_EQ(MetaData::GetInt("  Forest ", "Index", MetaData::WorldData), -1);
    EXPECT_EQ(MetaData::GetFloat("Forest", " EnemyHealthMultiplierBase", MetaData::WorldData), -1.0f);
}

TEST_F(MetaDataLookup, MissingRowsAndShortRowsReadAsMissingValues) {
    // Loading now puts the errors about absent sheets before the count taken on the next line, so
    // that just the lookups are measured.
    MetaData::Initialize();
    const size_t errorsBefore = log.errors.size();
    log.infos.clear();
    EXPECT_EQ(MetaData::GetString("Nowhere", "Name", MetaData::WorldData), "");
    EXPECT_EQ(MetaData::GetInt("Nowhere", "Index", MetaData::WorldData), -1);
    EXPECT_EQ(MetaData::GetFloat("Nowhere", "Index", MetaData::WorldData), -1.0f);
    // One information message per failed lookup, whichever getter was used. A missing row is
    // normal enough not to be an error.
    ASSERT_EQ(log.infos.size(), 3u);
    EXPECT_EQ(log.infos[0], "MetaData does not contain key: Nowhere in Dictionary: Worlds");
    // Forest_Level1 stops before ThreatCapBase: a missing value, not an error.
    EXPECT_EQ(MetaData::GetInt("Forest_Level1", "ThreatCapBase", MetaData::WorldData), -1);
    EXPECT_EQ(MetaData::GetString("Forest_Level1", "ThreatCapBase", MetaData::WorldData), "");
    EXPECT_EQ(log.errors.size(), errorsBefore);
}

TEST_F(MetaDataLookup, UnknownColumnIsAnErrorNamingSheetRowAndColumn) {
    MetaData::Initialize();
    // Drops the messages from loading, so the two errors expected below come from the two lookups.
    log.errors.clear();
    EXPECT_EQ(MetaData::GetInt("Forest", "Colour", MetaData::WorldData), -1);
    EXPECT_EQ(MetaData::GetString("Forest", "Colour", MetaData::WorldData), "");
    ASSERT_EQ(log.errors.size(), 2u);
    for (const auto& e : log.errors) {
        EXPECT_NE(e.find("\"Worlds\""), std::string::npos) << e;
        EXPECT_NE(e.find("\"Forest\""), std::string::npos) << e;
        EXPECT_NE(e.find("\"Colour\""), std::string::npos) << e;
    }
}

TEST_F(MetaDataLookup, SingleValueLookups) {
    EXPECT_FLOAT_EQ(MetaData::GetFloat("SingleGearValueInGems", MetaData::ResourceData), 2.5f);
    // Without an index the first number after the key is read, here 100 of the five prices.
    EXPECT_EQ(MetaData::GetInt("PerkUpgradePrice", MetaData::PerkData), 100);
    // Five prices listed: seven perks gained read the fifth.
    EXPECT_EQ(MetaData::PerkPrice(0), 100);
    EXPECT_EQ(MetaData::PerkPrice(2), 300);
    // The index is held within the list: 7 becomes 4, the last of five prices, and -3 becomes 0,
    // the first.
    EXPECT_EQ(MetaData::PerkPrice(7), 500);
    EXPECT_EQ(MetaData::PerkPrice(-3), 100);
    EXPECT_EQ(MetaData::GetInt("Missing", MetaData::PerkData), -1);
    EXPECT_EQ(MetaData::GetInt("Missing", 2, MetaData::PerkData), -1);
    // Absent sheets give -1 for every named value.
    EXPECT_EQ(MetaData::ReviveGemPrice(), -1);
    EXPECT_EQ(MetaData::ItemUpgradePrice(1), -1);
    // A key without any number is a data error naming sheet and key.
    log.errors.clear();
    // The row exists but "a" and "b" are not numbers. Unlike the absent key above, which returns
    // the same -1, this is logged as an error.
    EXPECT_EQ(MetaData::GetInt("Empty", MetaData::PerkData), -1);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"Perks\""), std::string::npos);
    EXPECT_NE(log.errors[0].find("\"Empty\""), std::string::npos);
}

// Coins count 0.1 gem and gear 2.5. Three coins make 0.3, rounded up to 1, while two separate
// single coins round up one by one to 2. In the mixed list 10 coins are exactly 1, which rounding
// noise must not push to 2, 3 gear make 7.5 and so 8, and Other adds nothing. The huge list goes
// past the int range and is capped at its maximum.
TEST_F(MetaDataLookup, GemValueRoundsEachEntryUp) {
    using K = MetaData::GemValueKind;
    const MetaData::GemValueEntry threeCoins[] = {{K::Coin, 3}};
    const MetaData::GemValueEntry twoSingleCoins[] = {{K::Coin, 1}, {K::Coin, 1}};
    const MetaData::GemValueEntry mixed[] = {{K::Coin, 10}, {K::Gear, 3}, {K::Other, 50}};
    const MetaData::GemValueEntry huge[] = {{K::Gear, 2147483647}, {K::Gear, 2147483647}};
    EXPECT_EQ(MetaData::GetGemValueForItems(threeCoins), 1);
    EXPECT_EQ(MetaData::GetGemValueForItems(twoSingleCoins), 2);
    EXPECT_EQ(MetaData::GetGemValueForItems(mixed), 1 + 8);
    EXPECT_EQ(MetaData::GetGemValueForItems({}), 0);
    EXPECT_EQ(MetaData::GetGemValueForItems(huge), 2147483647);
}

TEST_F(MetaDataLookup, ResetLoadsTheCurrentFilesAgain) {
    EXPECT_EQ(MetaData::GetInt("Forest", "Index", MetaData::WorldData), 1);
    // The file changes before the reset, so the 7 read afterwards can come only from a fresh load.
    folder.Write("Worlds", "ID,Index\nForest,7\n");
    MetaData::ResetForTests();
    EXPECT_FALSE(MetaData::IsInitialized());
    EXPECT_TRUE(MetaData::LoadingTips.empty());
    EXPECT_EQ(MetaData::GetInt("Forest", "Index", MetaData::WorldData), 7);
    EXPECT_EQ(MetaData::LoadingTips.size(), 2u);
}

TEST(MetaDataSheets, ByteOrderMarkIsNotPartOfTheFirstKey) {
    SheetFolder folder("bom");
    LogCatcher log;
    // The three leading bytes are the UTF-8 byte order mark. Left in place they would become part
    // of the key and the lookup would give -1. The escape \xBF ends at the R, which is not a hex
    // digit.
    folder.Write("Statics", "\xEF\xBB\xBFReviveGemPrice,25\n");
    EXPECT_EQ(MetaData::ReviveGemPrice(), 25);
}
