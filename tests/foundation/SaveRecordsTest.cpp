// The table of saved records: its shape, the local store's check, and the
// owners' capture, restore and reset through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SaveRecords.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

using Save::Records;
using Save::Store;

class SaveRecordsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Records::ResetOwners();
    }
    void TearDown() override {
        Records::ResetOwners();
        EngineTest::TearDown();
    }
    size_t ErrorsAbout(const std::string& key) const {
        return std::count_if(errors.begin(), errors.end(),
                             [&](const std::string& e) { return e.find("\"" + key + "\"") != std::string::npos; });
    }
    testsupport::TempDataDir data;
};

// Every record names an owner; exactly the records the backend keeps have a capture and a restore; no key is
// declared twice, and no family start swallows another record's exact key unnoticed.
TEST_F(SaveRecordsTest, EveryRecordIsDeclaredOnceWithWhatItsStoreNeeds) {
    std::set<std::string> keys;
    for (const Save::Record& r : Records::All()) {
        SCOPED_TRACE(r.key);
        ASSERT_TRUE(r.owner && r.owner->name && *r.owner->name);
        EXPECT_TRUE(keys.insert(r.key).second) << "declared twice";
        const bool backend = r.store != Store::Local;
        EXPECT_EQ(r.capture != nullptr, backend);
        EXPECT_EQ(r.restore != nullptr, backend);
        EXPECT_EQ(Records::Find(r.family ? std::string(r.key) + "X" : r.key), &r);
    }
}

TEST_F(SaveRecordsTest, FindTakesTheExactKeyThenTheLongestFamily) {
    struct Case {
        const char* key;
        const char* record;  // null: none
    };
    const Case cases[] = {
        {"ItemCounts", "ItemCounts"},              // exact, though "ItemCount-" does not match it either
        {"ItemCount-Hunter's Bow", "ItemCount-"},  // the older per-item count
        {"ItemCount-", "ItemCount-"},              // a member with an empty name
        {"LevelCompleted Forest 1", "LevelCompleted "},
        {"LevelCompletedForest 1", nullptr},
        {"InfiniteLevelScoreForest", "InfiniteLevelScore"},
        {"Weapon-0", "Weapon-"},
        {"TutorialDone", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Save::Record* r = Records::Find(c.key);
        if (!c.record) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_STREQ(r->key, c.record);
        }
    }
}

// The local store reports a key it does not declare, once however often it is used, and a key the backend
// keeps; the value still goes through so nothing is lost.
TEST_F(SaveRecordsTest, TheLocalStoreReportsUndeclaredAndBackendOnlyKeysOnce) {
    EXPECT_TRUE(Save::Generic::Set("TutorialDone", true));
    EXPECT_TRUE(Save::Generic::Get("TutorialDone", false));
    Save::Generic::RemoveKey("TutorialDone");
    EXPECT_EQ(ErrorsAbout("TutorialDone"), 1u);

    Save::Generic::Set<std::string>("ItemCounts", "{}");
    EXPECT_EQ(ErrorsAbout("ItemCounts"), 1u);
    EXPECT_NE(errors.back().find("PlayerInventory keeps it on the backend"), std::string::npos) << errors.back();

    const size_t before = errors.size();
    Save::Generic::Set("ItemIsNew-Weapon_Bow", false);
    Save::Generic::Set<int>("InfiniteLevelScoreForest", 12);
    Save::Generic::Set("AudioSFXMuted", true);
    EXPECT_EQ(errors.size(), before);
}

// A backend record's value goes to the owner and comes back out of it the same; a key the backend keeps no
// record of is skipped with a warning.
TEST_F(SaveRecordsTest, RestoreGivesTheOwnerItsValueAndCaptureReadsItBack) {
    EXPECT_TRUE(Records::Restore("LevelCompleted Forest 2", "true"));
    EXPECT_EQ(Progress::CompletedLevels, (std::vector<std::string>{"Forest 2"}));
    const Save::Record* completed = Records::Find("LevelCompleted Forest 2");
    EXPECT_EQ(completed->capture("LevelCompleted Forest 2"), "true");
    EXPECT_EQ(completed->capture("LevelCompleted Forest 3"), "false");

    EXPECT_TRUE(Records::Restore("InfiniteLevelScoreForest", "17"));
    EXPECT_EQ(Save::Generic::Get<int>("InfiniteLevelScoreForest", 0), 17);
    EXPECT_EQ(Records::Find("InfiniteLevelScoreForest")->capture("InfiniteLevelScoreForest"), "17");

    const size_t warned = warnings.size();
    EXPECT_FALSE(Records::Restore("TutorialDone", "true"));
    EXPECT_FALSE(Records::Restore("Haptics", "true")) << "a local record is not the backend's to set";
    EXPECT_EQ(warnings.size(), warned + 2);
    EXPECT_FALSE(Save::Generic::HasKey("Haptics"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SaveRecordsTest, UploadRefusesALocalOrUndeclaredKey) {
    EXPECT_FALSE(Records::Upload("Haptics"));
    EXPECT_FALSE(Records::Upload("TutorialDone"));
    EXPECT_EQ(ErrorsAbout("Haptics"), 1u);
    EXPECT_EQ(ErrorsAbout("TutorialDone"), 1u);
}

// The tests' reset reaches every owner that keeps a copy in memory.
TEST_F(SaveRecordsTest, ResetOwnersEmptiesEveryOwnersCopyInMemory) {
    Progress::SetLevelCompleted("Forest 1");
    Save::LevelInProgress::SaveData = Save::LevelInProgressData{};
    Records::ResetOwners();
    EXPECT_TRUE(Progress::CompletedLevels.empty());
    EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
    EXPECT_FALSE(PlayerGear::EquippedWeapon);
}

}  // namespace
