// The room-sequence draw and the strategies' room creation.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/SaveLevelInProgress.h"
#include "levels/LevelCreation.h"
#include "levels/LevelGate.h"
#include "levels/LevelManager.h"
#include "levels/LevelTestWorlds.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Vector3;
using RT = LevelRoom::TYPE;

namespace {

// Covers how a level's room types become a list of scene names and how the strategies turn such a
// list into joined rooms. The first fixture only needs a current world with scene lists, because
// the draw picks from those by room type. The second fills a level manager with templates and
// installs a strategy, which adds rooms to the manager's list as CreateLevel and CreateNextRoom
// are called. Game mode, the saved run and the debug scene are static inputs, so tests set them
// before the strategy runs.
class SequenceDraw : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        WorldManager::SetWorld(world);
    }
    // Counts neighbouring equal pairs, so three equal names count as 2. Starting at index 1 makes
    // empty and one-element lists give 0.
    static int ConsecutiveRepeats(const std::vector<std::string>& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) n += s[i] == s[i - 1];
        return n;
    }
    ::World* world = nullptr;
};

TEST_F(SequenceDraw, OneBattleSceneRepeatsAndTwoAvoidRepeatsUnlessFiveRedrawsFail) {
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    // With a single battle scene a repeat cannot be avoided, so the draw must accept it and still
    // fill each position.
    Level* three = leveltest::AddLevel(world, "L3", {RT::Battle, RT::Battle, RT::Battle}, "Forest_Boss_01");
    EXPECT_EQ(LevelCreation::DrawSequence(*three),
              (std::vector<std::string>{"Forest_Battle_01", "Forest_Battle_01", "Forest_Battle_01"}));

    world->BattleScenes = {"A", "B"};
    Level* many = leveltest::AddLevel(world, "Long", std::vector<RT>(640, RT::Battle), "Forest_Boss_01");
    auto drawn = LevelCreation::DrawSequence(*many);
    ASSERT_EQ(drawn.size(), 640u);
    // A repeat needs six equal draws in a row: about 1 in 64 positions, never the 1 in 2 of a plain draw.
    EXPECT_LT(ConsecutiveRepeats(drawn), 30);

    // The battle-scene count gates the re-draws even for other room types.
    world->RewardScenes = {"R1", "R2"};
    world->BattleScenes = {"A"};
    Level* rewards = leveltest::AddLevel(world, "Rewards", std::vector<RT>(200, RT::Reward), "Forest_Boss_01");
    // Two reward scenes would allow re-draws, but the single battle scene turns them off. About
    // half of the 199 pairs then repeat, well above 50.
    EXPECT_GT(ConsecutiveRepeats(LevelCreation::DrawSequence(*rewards)), 50);
}

TEST_F(SequenceDraw, CampaignEndsOnTheBossSceneAndTheEndlessModeDrawsEveryPosition) {
    Level* level = leveltest::AddLevel(world, "L2", {RT::Battle, RT::Reward}, "Forest_Boss_01");
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
    // The boss scene takes the place of the last position and is not appended, so two room types
    // still give two rooms and the reward is never drawn.
    EXPECT_EQ(LevelCreation::DrawSequence(*level), (std::vector<std::string>{"Forest_Battle_01", "Forest_Boss_01"}));
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    EXPECT_EQ(LevelCreation::DrawSequence(*level), (std::vector<std::string>{"Forest_Battle_01", "Forest_Reward_01"}));
}

TEST_F(SequenceDraw, EmptySequencesAndEmptySceneListsYieldNoRoomWithAnError) {
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    Level* empty = leveltest::AddLevel(world, "Empty", {}, "Forest_Boss_01");
    EXPECT_TRUE(LevelCreation::DrawSequence(*empty).empty());
    EXPECT_EQ(errors.size(), 1u);
    world->GateScenes.clear();
    Level* gaps = leveltest::AddLevel(world, "Gaps", {RT::Battle, RT::Gate, RT::Quest, RT::Reward}, "Forest_Boss_01");
    // The gate and quest rooms have no scene to draw and are dropped, so the result is shorter
    // than the level's sequence and holds no blank names.
    EXPECT_EQ(LevelCreation::DrawSequence(*gaps), (std::vector<std::string>{"Forest_Battle_01", "Forest_Reward_01"}));
    // Errors add up across the test: one from the empty level above, then at least one for each of
    // the two missing scene types.
    EXPECT_GE(errors.size(), 3u);
}

TEST_F(SequenceDraw, ResumeRecordReplacesTheDrawAndUniqueNamesKeepFirstOrder) {
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
    Level* level = leveltest::AddLevel(world, "L", {RT::Battle, RT::Battle}, "Forest_Boss_01");
    Save::LevelInProgress::Data record;
    record.RoomSequence = {"X", "Y", "X", "Z"};
    Save::LevelInProgress::SaveData = record;
    LevelCreation_Default strategy;
    // The level's own two battle rooms would give a different list. The saved names are returned
    // as they are, repeats included and with no boss scene added.
    EXPECT_EQ(strategy.GenerateRoomSequenceFromLevel(*level), record.RoomSequence);
    EXPECT_EQ(LevelCreation::GetUniqueStrings(record.RoomSequence), (std::vector<std::string>{"X", "Y", "Z"}));
}

// A level builder with hand-made templates; its Start never runs (no frame is stepped).
class Strategies : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lm = GameObject::Create("LevelBuilder")->AddComponent<LevelManager>();
    }
    // The nodes lie at -2 and length - 2, so a room spans its length between them while its origin
    // is 2 past the start. Rooms joined by origin instead of by node would therefore miss each
    // other.
    LevelRoom* Template(const std::string& id, float length, bool gate, RT type = RT::Battle) {
        GameObject* g = GameObject::Create(id);
        auto* room = g->AddComponent<LevelRoom>();
        room->ID = id;
        room->m_type = type;
        GameObject* start = GameObject::Create("StartNode");
        start->transform()->SetParent(g->transform());
        start->transform()->set_localPosition(Vector3(0, 0, -2));
        GameObject* end = GameObject::Create("EndNode");
        end->transform()->SetParent(g->transform());
        end->transform()->set_localPosition(Vector3(0, 0, length - 2));
        room->m_startNode = start->transform();
        room->m_endNode = end->transform();
        if (gate) {
            GameObject* gateObject = GameObject::Create("Gate");
            gateObject->transform()->SetParent(g->transform());
            gateObject->AddComponent<LevelGate>();
            // The gate is inactive, so finding it in a room must include inactive children, or the
            // room would get no stage number.
            gateObject->SetActive(false);
        }
        g->transform()->set_position(Vector3(LevelManager::kTemplateOffsetX, 0, 0));
        // Templates are parked to the side and switched off, so the rooms made from them have to
        // be switched on when they are created.
        g->SetActive(false);
        lm->m_levelRoomTemplates.push_back(room);
        return room;
    }
    // Adds a strategy to the builder's object and makes it the current one, which the static
    // LevelManager::CreateNextRoom then uses. A strategy installed earlier stays attached but is
    // no longer asked, while the rooms it made remain in the list.
    template <class S>
    S* Use() {
        S* s = lm->gameObject()->AddComponent<S>();
        lm->m_levelCreation = s;
        return s;
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> out;
        for (auto& r : lm->m_levelRooms) out.push_back(r->ID);
        return out;
    }
    LevelManager* lm = nullptr;
};

TEST_F(Strategies, EndlessModeWrapsItsSequenceAndRoomsJoinEndToStart) {
    Template("A", 10, true);
    Template("B", 30, false);
    Template("C", 20, true);
    Template("D", 15, true);
    auto* endless = Use<LevelCreation_Infinity>();
    endless->m_sequence = {"A", "B", "C", "D"};
    endless->CreateLevel();
    // CreateLevel makes three rooms up front. The next three calls take D and then wrap to A and
    // B.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B", "C"}));
    for (int i = 0; i < 3; ++i) LevelManager::CreateNextRoom();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B", "C", "D", "A", "B"}));
    // The first room is moved so that its start node lies at z = 0, not its origin.
    EXPECT_NEAR(lm->m_levelRooms[0]->m_startNode->position().z, 0.f, 1e-4f);
    for (size_t i = 1; i < lm->m_levelRooms.size(); ++i)
        EXPECT_NEAR(glm::distance(lm->m_levelRooms[i]->m_startNode->position(), lm->m_levelRooms[i - 1]->m_endNode->position()),
                    0.f, 1e-4f);
    // Gates number 1, 2, ... in creation order; rooms without one take no number.
    EXPECT_EQ(LevelManager::StageIndex, 5);
    for (auto& r : lm->m_levelRooms) EXPECT_TRUE(r->gameObject()->activeSelf());
}

TEST_F(Strategies, MissingTemplatesAreSkippedAndAnEmptyEndlessSequenceCreatesNothing) {
    Template("A", 10, false);
    auto* endless = Use<LevelCreation_Infinity>();
    endless->m_sequence = {"A", "Missing"};
    endless->CreateLevel();
    // A missing template does not use up one of the three rooms: the strategy moves on to the next
    // name, wraps and takes A again.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "A", "A"}));
    EXPECT_FALSE(errors.empty());
    endless->m_sequence.clear();
    endless->m_roomIndex = 0;
    // An empty sequence has no position to wrap to, so the call must return without adding a room.
    LevelManager::CreateNextRoom();
    EXPECT_EQ(lm->m_levelRooms.size(), 3u);

    auto* campaign = Use<LevelCreation_Default>();
    campaign->PredefinedRoomSequence = {"Missing", "A", "Missing"};
    campaign->CreateNextRoom();
    EXPECT_EQ(lm->m_levelRooms.size(), 4u);
    // The first call skips index 0, creates A from index 1 and stops at 2. The second skips the
    // last name, reaches the end at 3 and adds nothing.
    EXPECT_EQ(campaign->LevelCreationRoomIndex, 2);
    campaign->CreateNextRoom();
    EXPECT_EQ(lm->m_levelRooms.size(), 4u);
    EXPECT_EQ(campaign->LevelCreationRoomIndex, 3);
}

TEST_F(Strategies, CampaignStopsAtTheEndOfItsSequence) {
    Template("Battle", 10, true);
    Template("Boss", 10, false, RT::Quest);
    auto* campaign = Use<LevelCreation_Default>();
    campaign->PredefinedRoomSequence = {"Battle", "Boss"};
    campaign->CreateLevel();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Battle", "Boss"}));
    // Running past the end is normal in a campaign, so it neither adds a room nor logs an error.
    LevelManager::CreateNextRoom();
    EXPECT_EQ(lm->m_levelRooms.size(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Strategies, ResumedCampaignRecreatesRoomsUpToTheSavedPointAndThreeBeyond) {
    for (const char* id : {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8"}) Template(id, 10, false);
    Save::LevelInProgress::Data record;
    record.RoomSequence = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8"};
    // Saved index 4 means R0 to R3 were already created. Those are made again and the usual three
    // follow, so the list ends at R6 while R7 and R8 wait for later calls.
    record.LevelCreationRoomIndex = 4;
    Save::LevelInProgress::SaveData = record;
    auto* campaign = Use<LevelCreation_Default>();
    campaign->PredefinedRoomSequence = record.RoomSequence;
    campaign->CreateLevel();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"R0", "R1", "R2", "R3", "R4", "R5", "R6"}));
}

TEST_F(Strategies, DebugRunOnABossRoomCreatesOneRoomOnly) {
    Template("Boss", 10, false, RT::Quest);
    // The debug strategy takes its scene from this static, so it is set before the strategy is
    // used.
    Initializer::DebugGameAreaScene = "Boss";
    auto* debug = Use<LevelCreation_Debug>();
    EXPECT_EQ(debug->GetScenes(), (std::vector<std::string>{"Boss"}));
    debug->CreateLevel();
    LevelManager::CreateNextRoom();
    // The room type decides this: a quest room ends the run, so the extra call adds nothing.
    EXPECT_EQ(lm->m_levelRooms.size(), 1u);

    Template("Arena", 10, true);
    Initializer::DebugGameAreaScene = "Arena";
    auto* again = Use<LevelCreation_Debug>();
    again->CreateLevel();
    LevelManager::CreateNextRoom();
    // The boss room is still in the list. The arena is no quest room, so its level and the extra
    // call add four more.
    EXPECT_EQ(lm->m_levelRooms.size(), 5u);
}

}  // namespace
