// Loads the "Game" scene headless for world 1 level 1 and plays the level's first gate.
#include <gtest/gtest.h>

#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/PlayerIngame.h"
#include "levels/Arena.h"
#include "levels/LevelCreation.h"
#include "levels/LevelGate.h"
#include "foundation/AudioManager.h"
#include "foundation/SFX.h"
#include "levels/LevelManager.h"
#include "levels/LevelRoom.h"
#include "levels/LevelTestWorlds.h"
#include "menus/LoadingScreen.h"
#include "support/EngineTest.h"

using engine::NavMesh; using engine::NavMeshPath; using engine::NavMeshPathStatus; using engine::Player; using engine::Ref;
using engine::Rigidbody; using engine::SceneManager; using engine::Transform; using engine::Vector3;
using RT = LevelRoom::TYPE;

namespace {

// Builds a one-level Forest campaign, loads the scene around it and checks the rooms, gates, hero
// and resume record that come out. SetUp prepares the campaign, a test may then change the level
// or plant a resume record, and LoadGame comes last because the load builds the rooms from that
// state. Afterwards the tests read the result through static instances and advance the engine by
// hand, in frames or fixed steps. The errors list gathers what was logged on the way.
class GameScene : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        // Five room types, though a load builds just three rooms: the Reward room is left for the
        // first gate's opening to bring in.
        level = leveltest::AddLevel(forest, "Forest_01", {RT::Battle, RT::Exploration, RT::Gate, RT::Reward, RT::Quest},
                                    "Forest_Boss_01");
        leveltest::PlayCampaign(forest, level);
    }

    // Running out of time records a failure but does not stop the test, and the instance is
    // returned either way, so callers assert that it is not null before using it.
    LevelManager* LoadGame() {
        SceneManager::LoadScene("Game");
        EXPECT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
        return LevelManager::Instance();
    }

    static float Z(const Ref<Transform>& t) { return t->position().z; }

    // A path that gets only part of the way counts as blocked: just the PathComplete status gives
    // true.
    bool PathComplete(Vector3 from, Vector3 to) {
        NavMeshPath path;
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        return path.status == NavMeshPathStatus::PathComplete;
    }

    // Moves the hero's body along z, one fixed step at a time.
    void Walk(Rigidbody* body, float toZ) {
        // The 400 steps of 0.1 limit a walk to about 40 units, so a body that is held up ends the
        // loop and fails the caller's checks instead of hanging the test.
        for (int i = 0; i < 400 && body->transform()->position().z < toZ; ++i) {
            body->MovePosition(body->transform()->position() + Vector3(0, 0, 0.1f));
            Player::Step(0.02);
        }
    }

    ::World* forest = nullptr;
    // Kept so that a test can still edit the level's sequence between SetUp and LoadGame.
    Level* level = nullptr;
};

TEST_F(GameScene, BuildsThreeRoomsWhosePathsGatesAndTriggersWork) {
    // Taken before the load, so that the comparison further down covers the tiles of the load as
    // well as those of the gate switching.
    const int builds = NavMesh::tileBuildsOnFrame();
    LevelManager* lm = LoadGame();
    ASSERT_NE(lm, nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(lm->m_levelRooms.size(), 3u);
    const char* expected[] = {"Forest_Battle_01", "Forest_Exploration_01", "Forest_Gate_01"};
    for (size_t i = 0; i < 3; ++i) {
        LevelRoom* room = lm->m_levelRooms[i];
        EXPECT_EQ(room->ID, expected[i]);
        ASSERT_TRUE(room->Gate);
        // Each shipped gate has its opening sound.
        ASSERT_TRUE(room->Gate->m_openSFX) << "room " << i;
        ASSERT_FALSE(room->Gate->m_openSFX->m_clips.empty());
        EXPECT_EQ(room->Gate->m_openSFX->m_clips.front().Clip->name(), "GateOpen");
        Vector3 start = room->m_startNode->position();
        // Rooms are chained end to start: room 0 begins at the origin, and room 2, for example,
        // must begin at the end node of room 1.
        Vector3 want = i == 0 ? Vector3(0.f) : lm->m_levelRooms[i - 1]->m_endNode->position();
        EXPECT_NEAR(glm::distance(start, want), 0.f, 1e-4f) << "room " << i;
    }
    // Three rooms in a row meet at two joints, hence two links.
    EXPECT_EQ(lm->m_navMeshLinks.size(), 2u);
    EXPECT_EQ(LevelManager::StageIndex, 4);
    // Templates stay parked and inactive.
    for (auto& t : lm->m_levelRoomTemplates) {
        EXPECT_FALSE(t->gameObject()->activeSelf());
        EXPECT_NEAR(t->transform()->position().x, LevelManager::kTemplateOffsetX, 1e-4f);
    }
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    // Placed 3 above its start; the dynamic body may already have begun to fall.
    const Vector3 placed = hero->transform()->position();
    EXPECT_NEAR(placed.x, 0.f, 1e-4f);
    EXPECT_NEAR(placed.z, 2.f, 1e-4f);
    EXPECT_LE(placed.y, 3.f + 1e-4f);
    EXPECT_GT(placed.y, 2.5f);

    Vector3 from(0, 0, 1), to(0, 0, Z(lm->m_levelRooms[2]->m_endNode) - 1.f);
    EXPECT_FALSE(PathComplete(from, to)) << "closed gates must block";
    for (auto& room : lm->m_levelRooms) room->Gate->m_navMeshObstacle->set_enabled(false);
    EXPECT_TRUE(PathComplete(from, to));
    // With the other obstacles off, one closed gate in the middle must be enough to break the
    // path.
    lm->m_levelRooms[1]->Gate->m_navMeshObstacle->set_enabled(true);
    EXPECT_FALSE(PathComplete(from, to));
    lm->m_levelRooms[1]->Gate->m_navMeshObstacle->set_enabled(false);
    // The rooms' tiles, with their gates open and closed, come from the builds shipped with the content
    // (scripts/bake-navmesh makes them again after the rooms change).
    EXPECT_EQ(NavMesh::tileBuildsOnFrame(), builds);

    // Walk the hero through the first gate's trigger; this walk is about gates, so the battle room's
    // arena is not entered.
    for (auto* trigger : lm->m_levelRooms[0]->GetComponentsInChildren<Arena_StartTrigger>(true))
        engine::World::DestroyImmediate(trigger->gameObject());
    auto* body = hero->GetComponent<Rigidbody>();
    hero->transform()->set_position(Vector3(0, 0, 4));
    // Read after the load and before the walk, so that the expected increase of one comes from the
    // gate alone.
    int stage = GameManager::Instance()->Stage;
    // From z 4 to 13 takes about 90 steps of 0.1, well inside the limit of Walk.
    Walk(body, 13.f);
    EXPECT_TRUE(lm->m_levelRooms[0]->Gate->m_doorOpened);
    // The opening was heard: the run's sound manager has played the gate's clip.
    ASSERT_NE(AudioManager::Instance(), nullptr);
    const engine::AudioClip* gateClip = lm->m_levelRooms[0]->Gate->m_openSFX->m_clips.front().Clip.get();
    EXPECT_TRUE(AudioManager::Instance()->m_lastPlayedTimes.count(gateClip->GetInstanceID()));
    EXPECT_FALSE(lm->m_levelRooms[1]->Gate->m_doorOpened);
    EXPECT_EQ(GameManager::Instance()->Stage, stage + 1);
    // Opening the first gate appends one room, taking three to four, and the new one starts where
    // room 2 ends.
    ASSERT_EQ(lm->m_levelRooms.size(), 4u);
    EXPECT_EQ(lm->m_levelRooms[3]->ID, "Forest_Reward_01");
    EXPECT_NEAR(glm::distance(lm->m_levelRooms[3]->m_startNode->position(), lm->m_levelRooms[2]->m_endNode->position()), 0.f, 1e-4f);
    EXPECT_FALSE(lm->m_levelRooms[0]->Gate->m_navMeshObstacle->enabled());

    // Far past the first room it switches off for good.
    hero->transform()->set_position(Vector3(0, 0, 150));
    Player::RunFrames(60);
    EXPECT_FALSE(lm->m_levelRooms[0]->m_content->activeSelf());
    EXPECT_TRUE(lm->m_levelRooms[3]->m_content->activeSelf());
    // Coming back near the start must not switch the first room on again.
    hero->transform()->set_position(Vector3(0, 0, 2));
    Player::RunFrames(60);
    EXPECT_FALSE(lm->m_levelRooms[0]->m_content->activeSelf());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameScene, ResumeRecordRebuildsRoomsUpToTheSavedPoint) {
    Save::LevelInProgress::Data record;
    record.RoomSequence = {"Forest_Battle_01", "Forest_Reward_01", "Forest_Battle_01", "Forest_Gate_01", "Forest_Exploration_01",
                           "Forest_Battle_01", "Forest_Reward_01", "Forest_Gate_01", "Forest_Boss_01"};
    // Index 4 leads to seven rooms, entries 0 to 6 of the nine, and the strategy's own index then
    // stands at 7.
    record.LevelCreationRoomIndex = 4;
    record.PlayerPosition = Vector3(1, 0, 85);
    Save::LevelInProgress::SaveData = record;
    LevelManager* lm = LoadGame();
    ASSERT_NE(lm, nullptr);
    ASSERT_EQ(lm->m_levelRooms.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(lm->m_levelRooms[i]->ID, record.RoomSequence[i]);
    // The nine entries name five different scenes. The boss room is among them although it is not
    // built yet, so templates are loaded for the whole sequence.
    EXPECT_EQ(lm->m_levelRoomTemplates.size(), 5u);  // repeats load once
    // The saved height of 0 comes back as 3: the hero is placed above the saved point, as at a
    // fresh start.
    EXPECT_NEAR(glm::distance(PlayerIngame::Instance()->transform()->position(), Vector3(1, 3, 85)), 0.f, 1e-4f);
    auto* strategy = dynamic_cast<LevelCreation_Default*>(lm->m_levelCreation.get());
    ASSERT_NE(strategy, nullptr);
    EXPECT_EQ(strategy->LevelCreationRoomIndex, 7);
    Save::LevelInProgress::Data again;
    // Capturing again keeps the full sequence but stores the advanced index 7, not the 4 that was
    // loaded.
    Save::LevelInProgress::Capture(again);
    EXPECT_EQ(again.RoomSequence, record.RoomSequence);
    EXPECT_EQ(again.LevelCreationRoomIndex, 7);
}

TEST_F(GameScene, InvalidResumeRecordIsFlushedAndTheRunStartsFresh) {
    struct Case {
        const char* what;
        std::vector<std::string> sequence;
        int index;
    };
    const Case cases[] = {
        {"unknown scene", {"Forest_Battle_01", "No_Such_Room"}, 0},
        {"index past the end", {"Forest_Battle_01"}, 2},
        {"negative index", {"Forest_Battle_01"}, -1},
        {"empty sequence", {}, 0},
        {"scene without a room", {"BattleArenaLibrary", "Forest_Battle_01"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp and TearDown once per test, so the loop calls them itself to
        // give each case a fresh world. The first pass undoes the framework's SetUp, and its
        // TearDown closes the last case.
        TearDown();
        SetUp();
        Save::LevelInProgress::Data record;
        record.RoomSequence = c.sequence;
        record.LevelCreationRoomIndex = c.index;
        // Far from the fresh start at z 2, so a position taken from the rejected record would
        // show.
        record.PlayerPosition = Vector3(0, 0, 500);
        Save::LevelInProgress::SaveData = record;
        LevelManager* lm = LoadGame();
        ASSERT_NE(lm, nullptr);
        EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
        ASSERT_EQ(lm->m_levelRooms.size(), 3u);
        EXPECT_EQ(lm->m_levelRooms[0]->ID, "Forest_Battle_01");
        EXPECT_EQ(lm->m_levelRooms[1]->ID, "Forest_Exploration_01");
        EXPECT_NEAR(PlayerIngame::Instance()->transform()->position().z, 2.f, 1e-4f);
        bool logged = false;
        // Other errors may be logged too; one entry containing this text is enough.
        for (auto& e : errors) logged |= e.find("Run-resume record discarded") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST_F(GameScene, EmptyLevelSequenceBuildsNoRoomsButTheRunStillGetsReady) {
    level->Sequence.clear();
    LevelManager* lm = LoadGame();
    ASSERT_NE(lm, nullptr);
    EXPECT_TRUE(lm->m_levelRooms.empty());
    EXPECT_FALSE(errors.empty());
    // Asking for a room when the sequence is empty must leave the list empty.
    LevelManager::CreateNextRoom();
    EXPECT_TRUE(lm->m_levelRooms.empty());
}

}  // namespace
