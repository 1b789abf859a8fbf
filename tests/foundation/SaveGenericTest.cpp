/*
 * Checks the key-value store that keeps the player's local data on disk. Values are written with a
 * type and read with a default, which comes back when the key is absent or holds another type.
 * Each test works in its own temporary directory and resets the store around it, because the store
 * is static and does one-time clean-up on first use. Where a test must prove that data reached the
 * disk, it drops the in-memory stores between writing and reading.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/PlayerPrefs.h"
#include "foundation/SaveGeneric.h"
#include "support/TempDataDir.h"

namespace {

class SaveGenericTest : public ::testing::Test {
protected:
    // Runs once `data` exists, so the store starts afresh inside the temporary directory, and the
    // matching reset runs before that directory goes away.
    SaveGenericTest() { Save::Generic::ResetForTests(); }
    ~SaveGenericTest() override { Save::Generic::ResetForTests(); }
    testsupport::TempDataDir data;
};

TEST_F(SaveGenericTest, TypedValuesRoundTripAndAbsentKeysReadTheDefault) {
    using Save::Generic;
    EXPECT_TRUE(Generic::Set("FirstLaunch", false));
    EXPECT_TRUE(Generic::Set("QualityLevel", 2));
    EXPECT_TRUE(Generic::Set<int64_t>("FirstLoginTime", 1700000000LL));
    EXPECT_TRUE(Generic::Set("CurrentCharacter", "Hero_Character_02"));
    EXPECT_TRUE(Generic::Set("DailyLoginRewardManager_ClaimedIndices", std::vector<int>{0, 1, 4}));
    // Forgets what is held in memory but leaves the files, so the reads below must come from disk.
    engine::ResetLocalStoresForTests();

    EXPECT_FALSE(Generic::Get("FirstLaunch", true));
    // The defaults in this group differ from the stored values, so a failed read cannot pass for a
    // good one.
    EXPECT_EQ(Generic::Get("QualityLevel", 1), 2);
    EXPECT_EQ(Generic::Get<int64_t>("FirstLoginTime", 0), 1700000000LL);
    EXPECT_EQ(Generic::Get<std::string>("CurrentCharacter", "Hero_Character_01"), "Hero_Character_02");
    EXPECT_EQ(Generic::Get<std::vector<int>>("DailyLoginRewardManager_ClaimedIndices", {}),
              (std::vector<int>{0, 1, 4}));

    EXPECT_TRUE(Generic::Get("Haptics", true));
    EXPECT_EQ(Generic::Get("PermaLevel", 1), 1);
    EXPECT_EQ(Generic::Get<int64_t>("MostRecentLoginTime", 0), 0);
    EXPECT_EQ(Generic::Get<std::string>("GameVersion", ""), "");
    // A value of another type reads as the default.
    EXPECT_EQ(Generic::Get("FirstLoginTime", 5), 5);
}

TEST_F(SaveGenericTest, HasKeyAndRemoveKey) {
    using Save::Generic;
    Generic::Set("GamesStarted", 3);
    EXPECT_TRUE(Generic::HasKey("GamesStarted"));
    Generic::RemoveKey("GamesStarted");
    EXPECT_FALSE(Generic::HasKey("GamesStarted"));
    // Removing a key that is already gone does nothing and logs no error.
    Generic::RemoveKey("GamesStarted");
    EXPECT_FALSE(Generic::HasKey("GamesStarted"));
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(SaveGenericTest, DeleteSaveDataRemovesEveryPreferenceAndTheSaveFile) {
    using Save::Generic;
    Generic::Set("TutorialFinished", true);
    // Written directly to PlayerPrefs, outside Save::Generic, to show that the deletion clears
    // other code's preferences as well.
    engine::PlayerPrefs::SetString("QMX.consent", "yes");
    engine::PlayerPrefs::SetInt("framework.counter", 4);
    const std::string file = engine::SaveFile::FilePath();
    // The file has to exist first, or its absence after the deletion would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(file));

    Generic::DeleteSaveData();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("QMX.consent"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("framework.counter"));
    EXPECT_FALSE(Generic::Get("TutorialFinished", false));

    // The store keeps working afterwards.
    EXPECT_TRUE(Generic::Set("TutorialFinished", true));
    EXPECT_TRUE(Generic::Get("TutorialFinished", false));
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(SaveGenericTest, FirstUseDeletesTheLegacyFilesOnlyOnce) {
    const std::string progress = data.file(std::string("Progress") + engine::SaveFile::kExtension);
    const std::string highscore = data.file(std::string("Highscore") + engine::SaveFile::kExtension);
    // Goes through SaveFile directly, so that Save::Generic has not been used yet and its clean-up
    // is still to come.
    engine::SaveFile::SetInt("old", 1, Save::Generic::WorldProgressData());
    engine::SaveFile::SetInt("old", 1, Save::Generic::HighscoreData());
    engine::ResetLocalStoresForTests();
    ASSERT_TRUE(std::filesystem::exists(progress));
    ASSERT_TRUE(std::filesystem::exists(highscore));

    // Even a plain query counts as the first use and removes both old files before it answers.
    EXPECT_FALSE(Save::Generic::HasKey("TutorialFinished"));
    EXPECT_FALSE(std::filesystem::exists(progress));
    EXPECT_FALSE(std::filesystem::exists(highscore));

    // Recreates one of the files after the clean-up. The next Set must leave it alone, or newly
    // written data would be lost on later calls.
    engine::SaveFile::SetInt("new", 1, Save::Generic::WorldProgressData());
    Save::Generic::Set("GamesStarted", 1);
    EXPECT_TRUE(std::filesystem::exists(progress)) << "later calls leave the files alone";
}

}  // namespace
