/*
 * Pins how the resume record of a run is stored, reloaded, refreshed and deleted. The tests put a
 * record into the static LevelInProgress::SaveData, or raw JSON into the store under
 * "LevelInProgressData", then call a save, load or flush function and compare memory with the
 * store. Both places outlive a single test, so the fixture resets them before and after the test
 * body. Relaunch empties the two in-memory copies, which forces the next read to come from what
 * was really stored.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "levels/Arena.h"
#include "levels/ArenaManager.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

using Save::LevelInProgress;
using Data = LevelInProgress::Data;

// A record as a run in its second world would leave it.
Data SampleRecord() {
    // The round-trip test compares against a second call of this function, so it has to return the
    // same values on both calls. Negative and fractional numbers, one skill with state and one
    // without give the comparison more to catch than a plain record would.
    Data d;
    d.WorldIndex = 2;
    d.LevelIndex = 5;
    d.RoomSequence = {"Room_A", "Room_B", "Room_Boss"};
    d.DifficultyRoomIndex = 4;
    d.LevelCreationRoomIndex = 6;
    d.Stage = 3;
    d.Revived = true;
    d.PlayerXPLevel = 2;
    d.PlayerXP = 45.5f;
    d.PlayerHealth = 80.f;
    d.PlayerMaxHealth = 120.f;
    d.PlayerPosition = {1.5f, 0.f, -7.25f};
    d.Loot = {{"Coin", 30}, {"Gem", 2}};
    d.Skills = {{"Skill_Ricochet", 2, {{"bounces", "3"}}}, {"Skill_Multishot", 1, {}}};
    d.WeaponMod = "WeaponMod_Fire";
    d.BattleArenaCoordinates = {2, -1, -4};
    return d;
}

class LevelInProgressTest : public testsupport::EngineTest {
protected:
    // The resets run in the constructor body, after the member directory below exists, so nothing
    // left by an earlier test is visible to the first load.
    LevelInProgressTest() {
        Save::Generic::ResetForTests();
        LevelInProgress::ResetForTests();
    }
    // The destructor body runs before members are destroyed, so the reset still has the temporary
    // directory in place.
    ~LevelInProgressTest() override {
        LevelInProgress::ResetForTests();
        Save::Generic::ResetForTests();
    }

    // What a later launch finds: nothing in memory, the store read afresh.
    static std::optional<Data> Relaunch() {
        // Load leaves the record in memory alone when the key is absent, so without this reset a
        // stale record could pass for a loaded one.
        LevelInProgress::SaveData.reset();
        engine::ResetLocalStoresForTests();
        LevelInProgress::Load();
        return LevelInProgress::SaveData;
    }

    testsupport::TempDataDir data;
};

TEST_F(LevelInProgressTest, AStoredRecordSurvivesARelaunchWhole) {
    LevelInProgress::SaveData = SampleRecord();
    // With no hero in the scene the refresh keeps the health and stores the record.
    LevelInProgress::SaveHealth();
    auto loaded = Relaunch();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, SampleRecord());
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(LevelInProgressTest, StoredFormHasTheFieldsInDeclarationOrder) {
    LevelInProgress::SaveData = SampleRecord();
    // An empty optional must still be written, as null, so the key list below includes WeaponMod
    // although it has no value.
    LevelInProgress::SaveData->WeaponMod.reset();
    LevelInProgress::SaveHealth();
    // ordered_json keeps keys in the order they appear in the text; plain nlohmann::json would
    // sort them and hide a change of order.
    auto j = nlohmann::ordered_json::parse(engine::SaveFile::GetJson("LevelInProgressData"));
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"WorldIndex", "LevelIndex", "RoomSequence", "DifficultyRoomIndex",
                                              "LevelCreationRoomIndex", "Stage", "Revived", "PlayerXPLevel",
                                              "PlayerXP", "PlayerHealth", "PlayerMaxHealth", "PlayerPosition", "Loot",
                                              "Skills", "WeaponMod", "BattleArenaCoordinates"}));
    EXPECT_TRUE(j["WeaponMod"].is_null());
    EXPECT_EQ(j["Loot"][0], (nlohmann::ordered_json{{"ID", "Coin"}, {"Quantity", 30}}));
    EXPECT_EQ(j["Skills"][0]["State"]["bounces"], "3");
    EXPECT_EQ(j["BattleArenaCoordinates"], (nlohmann::ordered_json{{"x", 2}, {"y", -1}, {"z", -4}}));
}

TEST_F(LevelInProgressTest, ARecordStoredWithItsPositionAsXyzStillReads) {
    // The text goes straight into the store, bypassing the writer, because the test is about
    // reading a position given as an object with named x, y and z.
    ASSERT_TRUE(engine::SaveFile::SetJson("LevelInProgressData",
                                          R"({"WorldIndex":1,"PlayerPosition":{"x":1.5,"y":0,"z":-7.25}})"));
    LevelInProgress::Load();
    ASSERT_TRUE(LevelInProgress::SaveData);
    EXPECT_EQ(LevelInProgress::SaveData->PlayerPosition, engine::Vector3(1.5f, 0.f, -7.25f));
}

TEST_F(LevelInProgressTest, ArenaCoordinatesRoundDown) {
    auto* arenas = engine::GameObject::Create("ArenaManager")->AddComponent<ArenaManager>();
    auto* arena = engine::GameObject::Create("Arena")->AddComponent<Arena>();
    // The current arena is set by hand, and SaveCompleteState takes the coordinates from its
    // position.
    arenas->CurrentArena = arena;
    const float big = 1e20f, nan = std::numeric_limits<float>::quiet_NaN();
    // Negative fractions tell rounding down from truncation: -3.5 must give -4 and -0.001 must
    // give -1, where a plain cast would give -3 and 0. The last case expects values beyond the int
    // range to stop at its limits and NaN to become 0, since casting such floats to int is
    // undefined in C++.
    const std::vector<std::pair<engine::Vector3, glm::ivec3>> cases = {
        {{2.7f, -0.2f, -3.5f}, {2, -1, -4}},
        {{0.f, -0.f, 5.f}, {0, 0, 5}},
        {{-5.f, 0.999f, -0.001f}, {-5, 0, -1}},
        {{big, -big, nan}, {INT_MAX, INT_MIN, 0}},
    };
    for (auto& [position, expected] : cases) {
        arena->transform()->set_position(position);
        LevelInProgress::SaveCompleteState();
        EXPECT_EQ(LevelInProgress::SaveData->BattleArenaCoordinates, expected)
            << position.x << " " << position.y << " " << position.z;
    }
}

TEST_F(LevelInProgressTest, RefreshesWithoutARecordStoreNothing) {
    // The fixture has left SaveData empty, so these partial refreshes have no record to update and
    // must not create one.
    LevelInProgress::SaveSkills();
    LevelInProgress::SaveHealth();
    LevelInProgress::SaveXP();
    EXPECT_FALSE(LevelInProgress::SaveData);
    EXPECT_FALSE(Save::Generic::HasKey("LevelInProgressData"));
}

TEST_F(LevelInProgressTest, FlushDeletesTheRecord) {
    // Unlike the partial refreshes, a complete save creates the record when there is none.
    LevelInProgress::SaveCompleteState();
    ASSERT_TRUE(Save::Generic::HasKey("LevelInProgressData"));
    LevelInProgress::Flush();
    EXPECT_FALSE(LevelInProgress::SaveData);
    EXPECT_FALSE(Save::Generic::HasKey("LevelInProgressData"));
    EXPECT_FALSE(Relaunch());
    // The second Flush finds neither record nor key and must leave that state unchanged.
    LevelInProgress::Flush();
    EXPECT_FALSE(LevelInProgress::SaveData);
}

TEST_F(LevelInProgressTest, LoadWithoutTheKeyKeepsTheRecordInMemory) {
    LevelInProgress::SaveData = Data{};
    LevelInProgress::SaveData->WorldIndex = 7;
    LevelInProgress::Load();
    ASSERT_TRUE(LevelInProgress::SaveData);
    EXPECT_EQ(LevelInProgress::SaveData->WorldIndex, 7);
}

TEST_F(LevelInProgressTest, UnreadableRecordIsReportedAndKept) {
    // The cases are text where a number belongs, an array where the record object belongs, a
    // number as an item ID, and text inside the position object.
    for (const char* stored : {R"({"WorldIndex":"two"})", "[1,2,3]", R"({"Loot":[{"ID":5}]})",
                               R"({"PlayerPosition":{"x":"far"}})"}) {
        SCOPED_TRACE(stored);
        // Cleared per case, so the count of one below belongs to this stored text alone.
        data.errors.clear();
        ASSERT_TRUE(engine::SaveFile::SetJson("LevelInProgressData", stored));
        LevelInProgress::SaveData.reset();
        LevelInProgress::Load();
        EXPECT_FALSE(LevelInProgress::SaveData);
        EXPECT_EQ(data.errors.size(), 1u);
        // The stored text must be unchanged after the failed load, so reading a bad record neither
        // deletes nor rewrites it.
        EXPECT_EQ(engine::SaveFile::GetJson("LevelInProgressData"), stored);
    }
}

TEST_F(LevelInProgressTest, RecordWithMissingFieldsLoadsWithDefaults) {
    ASSERT_TRUE(engine::SaveFile::SetJson("LevelInProgressData", R"({"WorldIndex":1,"LevelIndex":3})"));
    LevelInProgress::Load();
    ASSERT_TRUE(LevelInProgress::SaveData);
    EXPECT_EQ(LevelInProgress::SaveData->WorldIndex, 1);
    EXPECT_EQ(LevelInProgress::SaveData->LevelIndex, 3);
    EXPECT_EQ(LevelInProgress::SaveData->PlayerXP, 0.f);
    EXPECT_TRUE(LevelInProgress::SaveData->Loot.empty());
    EXPECT_EQ(LevelInProgress::SaveData->WeaponMod, std::nullopt);
}

}  // namespace
