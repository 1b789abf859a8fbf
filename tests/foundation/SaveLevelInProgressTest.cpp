#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "support/TempDataDir.h"

namespace {

using Save::LevelInProgress;
using Data = LevelInProgress::Data;

// The running game as the record's hooks see it.
struct FakeRun {
    int world = 2, level = 5, difficultyRoom = 4, createdRooms = 6, stage = 3, xpLevel = 2;
    std::vector<std::string> rooms{"Room_A", "Room_B", "Room_Boss"};
    bool revived = true;
    float health = 80.f, maxHealth = 120.f, xp = 45.5f;
    engine::Vector3 position{1.5f, 0.f, -7.25f};
    std::vector<Data::LootItem> loot{{"Coin", 30}, {"Gem", 2}};
    std::vector<Data::Skill> skills{{"Skill_Ricochet", 2, {{"bounces", "3"}}}, {"Skill_Multishot", 1, {}}};
    std::optional<std::string> weaponMod{"WeaponMod_Fire"};
    engine::Vector3 arena{2.7f, -0.2f, -3.5f};

    LevelInProgress::RunHooks Hooks() {
        LevelInProgress::RunHooks h;
        h.worldIndex = [this] { return world; };
        h.levelIndex = [this] { return level; };
        h.roomSequence = [this] { return rooms; };
        h.levelCreationRoomIndex = [this] { return createdRooms; };
        h.difficultyRoomIndex = [this] { return difficultyRoom; };
        h.stage = [this] { return stage; };
        h.revived = [this] { return revived; };
        h.playerHealth = [this] { return health; };
        h.playerMaxHealth = [this] { return maxHealth; };
        h.playerPosition = [this] { return position; };
        h.lootBag = [this] { return loot; };
        h.ownedSkills = [this] { return skills; };
        h.equippedWeaponModId = [this] { return weaponMod; };
        h.currentArenaPosition = [this] { return arena; };
        h.runXPLevel = [this] { return xpLevel; };
        h.runXP = [this] { return xp; };
        return h;
    }
};

class LevelInProgressTest : public ::testing::Test {
protected:
    LevelInProgressTest() {
        Save::Generic::ResetForTests();
        LevelInProgress::ResetForTests();
        LevelInProgress::SetRunHooks(run.Hooks());
    }
    ~LevelInProgressTest() override {
        LevelInProgress::ResetForTests();
        Save::Generic::ResetForTests();
    }

    // What a later launch finds: nothing in memory, the store read afresh.
    static std::optional<Data> Relaunch() {
        LevelInProgress::SaveData.reset();
        engine::ResetLocalStoresForTests();
        LevelInProgress::Load();
        return LevelInProgress::SaveData;
    }

    testsupport::TempDataDir data;
    FakeRun run;
};

TEST_F(LevelInProgressTest, SnapshotRecordsTheRunAndSurvivesARelaunch) {
    LevelInProgress::SaveCompleteState();
    ASSERT_TRUE(LevelInProgress::SaveData);
    const Data& d = *LevelInProgress::SaveData;
    EXPECT_EQ(d.WorldIndex, 2);
    EXPECT_EQ(d.LevelIndex, 5);
    EXPECT_EQ(d.RoomSequence, run.rooms);
    EXPECT_EQ(d.DifficultyRoomIndex, 4);
    EXPECT_EQ(d.LevelCreationRoomIndex, 6);
    EXPECT_EQ(d.Stage, 3);
    EXPECT_TRUE(d.Revived);
    EXPECT_EQ(d.PlayerHealth, 80.f);
    EXPECT_EQ(d.PlayerMaxHealth, 120.f);
    EXPECT_EQ(d.PlayerPosition, run.position);
    EXPECT_EQ(d.Loot, run.loot);
    EXPECT_EQ(d.Skills, run.skills);
    EXPECT_EQ(d.WeaponMod, run.weaponMod);
    EXPECT_EQ(d.BattleArenaCoordinates, glm::ivec3(2, -1, -4));
    EXPECT_EQ(d.PlayerXPLevel, 2);
    EXPECT_EQ(d.PlayerXP, 45.5f);

    const Data before = d;
    auto loaded = Relaunch();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, before);
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(LevelInProgressTest, StoredFormHasTheFieldsInDeclarationOrder) {
    run.weaponMod.reset();
    LevelInProgress::SaveCompleteState();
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

TEST_F(LevelInProgressTest, ArenaCoordinatesRoundDown) {
    const float big = 1e20f, nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<engine::Vector3, glm::ivec3>> cases = {
        {{2.7f, -0.2f, -3.5f}, {2, -1, -4}},
        {{0.f, -0.f, 5.f}, {0, 0, 5}},
        {{-5.f, 0.999f, -0.001f}, {-5, 0, -1}},
        {{big, -big, nan}, {INT_MAX, INT_MIN, 0}},
    };
    for (auto& [position, expected] : cases) {
        run.arena = position;
        LevelInProgress::SaveCompleteState();
        EXPECT_EQ(LevelInProgress::SaveData->BattleArenaCoordinates, expected)
            << position.x << " " << position.y << " " << position.z;
    }
}

TEST_F(LevelInProgressTest, SecondSnapshotReplacesTheRecordButKeepsTheRunExperience) {
    LevelInProgress::SaveCompleteState();
    run.xpLevel = 3;
    run.xp = 120.f;
    LevelInProgress::SaveXP();
    run.loot = {{"Key", 1}};
    run.weaponMod.reset();
    run.stage = 4;

    LevelInProgress::SaveCompleteState();
    auto loaded = Relaunch();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Loot, run.loot);
    EXPECT_EQ(loaded->WeaponMod, std::nullopt);
    EXPECT_EQ(loaded->Stage, 4);
    EXPECT_EQ(loaded->PlayerXPLevel, 3);
    EXPECT_EQ(loaded->PlayerXP, 120.f);
}

TEST_F(LevelInProgressTest, RefreshesWithoutARecordStoreNothing) {
    LevelInProgress::SaveSkills();
    LevelInProgress::SaveHealth();
    LevelInProgress::SaveXP();
    EXPECT_FALSE(LevelInProgress::SaveData);
    EXPECT_FALSE(Save::Generic::HasKey("LevelInProgressData"));
}

TEST_F(LevelInProgressTest, RefreshesUpdateTheirFieldsOnly) {
    LevelInProgress::SaveCompleteState();
    run.skills.push_back({"Skill_Orbit", 1, {{"angle", "90"}}});
    run.health = 33.f;
    run.maxHealth = 200.f;
    run.xp = 99.f;
    run.stage = 9;

    LevelInProgress::SaveSkills();
    auto loaded = Relaunch();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Skills.size(), 2u) << "skills alone are not stored";

    // The suspend step: skills, then health (which stores).
    LevelInProgress::SaveSkills();
    LevelInProgress::SaveHealth();
    loaded = Relaunch();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Skills, run.skills);
    EXPECT_EQ(loaded->PlayerHealth, 33.f);
    EXPECT_EQ(loaded->PlayerMaxHealth, 120.f);
    EXPECT_EQ(loaded->PlayerXP, 45.5f);
    EXPECT_EQ(loaded->Stage, 3);

    LevelInProgress::SaveXP();
    loaded = Relaunch();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->PlayerXP, 99.f);
    EXPECT_EQ(loaded->PlayerHealth, 33.f);
}

TEST_F(LevelInProgressTest, FlushDeletesTheRecord) {
    LevelInProgress::SaveCompleteState();
    LevelInProgress::Flush();
    EXPECT_FALSE(LevelInProgress::SaveData);
    EXPECT_FALSE(Save::Generic::HasKey("LevelInProgressData"));
    EXPECT_FALSE(Relaunch());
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
    for (const char* stored : {R"({"WorldIndex":"two"})", "[1,2,3]", R"({"Loot":[{"ID":5}]})",
                               R"({"PlayerPosition":{"x":"far"}})"}) {
        SCOPED_TRACE(stored);
        data.errors.clear();
        ASSERT_TRUE(engine::SaveFile::SetJson("LevelInProgressData", stored));
        LevelInProgress::SaveData.reset();
        LevelInProgress::Load();
        EXPECT_FALSE(LevelInProgress::SaveData);
        EXPECT_EQ(data.errors.size(), 1u);
        EXPECT_EQ(engine::SaveFile::GetJson("LevelInProgressData"), stored);
    }
}

TEST_F(LevelInProgressTest, RecordWithMissingFieldsLoadsWithDefaults) {
    ASSERT_TRUE(engine::SaveFile::SetJson("LevelInProgressData", R"({"WorldIndex":1,"LevelIndex":3,"PlayerXP":null})"));
    LevelInProgress::Load();
    ASSERT_TRUE(LevelInProgress::SaveData);
    EXPECT_EQ(LevelInProgress::SaveData->WorldIndex, 1);
    EXPECT_EQ(LevelInProgress::SaveData->LevelIndex, 3);
    EXPECT_TRUE(std::isnan(LevelInProgress::SaveData->PlayerXP));
    EXPECT_TRUE(LevelInProgress::SaveData->Loot.empty());
    EXPECT_EQ(LevelInProgress::SaveData->WeaponMod, std::nullopt);
}

}  // namespace
