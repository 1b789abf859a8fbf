// Loads "Game" with a level that is only its boss room and plays the boss arena from its entry to the level end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "combat/BossAttack.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/QuestBoss.h"
#include "economy/Attributes.h"
#include "economy/PlayerGear.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/SaveGeneric.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerIngame.h"
#include "hero/UserInput.h"
#include "levels/LevelTestWorlds.h"
#include "levels/QuestArena.h"
#include "levels/QuestEndPedestal.h"
#include "menus/LoadingScreen.h"
#include "RunSetup.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/Joystick.h"
#include "ui/UI_Ingame.h"

using engine::GameObject; using engine::Player; using engine::Vector3;
using RT = LevelRoom::TYPE;

namespace {

// The step used throughout these tests; StepUntil limits are counts of it, so 100 steps are 2
// seconds of game time and 300 are 6.
constexpr double kStep = 0.02;

// Each level here has the Quest room as its only room, so the scene holds exactly one arena. Gear
// and attributes are static and are therefore reset both before and after a test.
class BossArenaFlow : public testsupport::EngineTest {
protected:
    BossArenaFlow() { Save::Generic::ResetForTests(); }
    ~BossArenaFlow() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        // A failure here ends SetUp, and the test body is then not run.
        ASSERT_NE(runtest::PlaceRoster(), nullptr);
        engine::Random::InitState(3);
        Attributes::ResetState();
        PlayerGear::ResetState();
        UseWorld("Forest", ::World::IDENTIFIER::Forest);
    }
    void UseWorld(const std::string& name, ::World::IDENTIFIER id) {
        ::World* world = leveltest::MakeWorld(name, id);
        // The names derive from the world's: "Winter" gives the level "Winter_01" and the boss
        // room "Winter_Boss_01".
        Level* level = leveltest::AddLevel(world, name + "_01", {RT::Quest}, name + "_Boss_01");
        leveltest::PlayCampaign(world, level);
    }
    void TearDown() override {
        PlayerGear::ResetState();
        Attributes::ResetState();
        EngineTest::TearDown();
    }

    template <class Fn>
    bool StepUntil(Fn done, int maxSteps) {
        // The condition is tested before each step and once more after the last one, so a
        // condition that already holds costs no step and one met by the final step still counts.
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Player::Step(kStep);
        }
        return done();
    }

    // Puts the hero's body at a ground point and lets the physics see it there.
    void Place(PlayerIngame* hero, const Vector3& at) {
        hero->transform()->set_position(at);
        // Sets the body as well as the transform, so that physics and scene agree on the position.
        // The steps that follow give trigger contacts time to be reported.
        if (hero->RB) hero->RB->set_position(at);
        Player::Step(kStep);
        Player::Step(kStep);
    }

    testsupport::TempDataDir data;
};

// Plays one boss fight in order: start, a full attack cycle, the death, the gem and the level end.
// Later stages need the state left by the earlier ones, so the order of the waits matters.
TEST_F(BossArenaFlow, TheBossCyclesAttacksAndDiesWithItsMinionsThenThePedestalEndsTheLevel) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    Player::RunFrames(30);
    hero->m_reviveTimer = 100.f;

    auto arenas = engine::World::FindObjectsOfType<QuestArena>();
    ASSERT_EQ(arenas.size(), 1u);
    QuestArena* arena = arenas.front();
    ASSERT_EQ(arena->m_bosses.size(), 1u);
    QuestBoss* boss = arena->m_bosses.front().get();
    ASSERT_TRUE(arena->m_questEndPedestal);
    QuestEndPedestal* pedestal = arena->m_questEndPedestal.get();
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    // The argument true includes inactive objects; the boss is still switched off here, and its
    // attacks would not be found otherwise.
    auto* row = boss->GetComponentInChildren<BossAttack_StraightProjectiles>(true);
    auto* summon = boss->GetComponentInChildren<BossAttack_SpawnEnemies>(true);
    auto* move = boss->GetComponentInChildren<BossAttack_MoveTo>(true);
    ASSERT_TRUE(row && summon && move);

    // Entering wakes the boss's object; the battle trigger starts the fight.
    arena->OnArenaStart();
    EXPECT_TRUE(boss->gameObject()->activeSelf());
    const Vector3 centre = arena->transform()->position();
    const Vector3 lane = centre + Vector3(3.5f, 0.f, 0.f);
    Place(hero, lane + Vector3(0.f, 0.f, -8.f));
    // At z -8 from the centre the hero is still outside the battle trigger; at -5 it is inside.
    EXPECT_FALSE(arena->m_battleActivated);
    Place(hero, lane + Vector3(0.f, 0.f, -5.f));
    ASSERT_TRUE(arena->m_battleActivated);
    ASSERT_TRUE(StepUntil([&] { return boss->Targetable; }, 100));
    EXPECT_TRUE(boss->Alive);
    Place(hero, lane + Vector3(0.f, 0.f, -7.f));

    // A whole cycle: a row of shots, a summon, a move between its nodes.
    const Vector3 home = boss->transform()->position();
    // Each wait starts only when the one before has succeeded, so the attacks are expected in this
    // order: shots, summon, move.
    ASSERT_TRUE(StepUntil([&] { return !row->m_projectiles.empty(); }, 200));
    ASSERT_TRUE(StepUntil([&] { return !summon->m_enemies.empty(); }, 300));
    ASSERT_TRUE(StepUntil([&] { return engine::Vec3::Distance(boss->transform()->position(), home) > 1.f; }, 300));
    // Keeps its own references, because the attack's list can change while the fight goes on; a
    // reference to a destroyed minion turns false and is skipped below.
    std::vector<engine::Ref<Enemy>> minions(summon->m_enemies.begin(), summon->m_enemies.end());
    EXPECT_EQ(arena->m_enemies.size(), minions.size());
    // Let the minions appear and fight.
    ASSERT_TRUE(StepUntil([&] {
        // A minion that is already gone counts as ready, or the wait could never end.
        return std::all_of(minions.begin(), minions.end(), [](const auto& m) { return !m || m->Behaviour()->BehaviourEnabled; });
    }, 100));

    // The pedestal does nothing while the boss lives; the hero stays on it.
    Place(hero, pedestal->transform()->position());
    EXPECT_FALSE(pedestal->m_activated);

    // The boss dies: its fighting minions die with it, the gem appears.
    boss->ReceiveDamage(AttackData::GetData(::Team::Ally, 1e7f, 0.f, DamageSourceType::Ranged), false);
    ASSERT_FALSE(boss->Alive);
    for (const auto& m : minions) {
        if (m) {
            EXPECT_FALSE(m->Alive);
        }
    }
    // Minions still appearing at the death survive it; the hero finishes them.
    for (Enemy* e : engine::World::FindObjectsOfType<Enemy>()) {
        if (!e->Alive) continue;
        // A minion is finished only after its behaviour has been switched on, that is, once it has
        // completed its appearance.
        ASSERT_TRUE(StepUntil([&] { return e->Behaviour()->BehaviourEnabled; }, 100));
        e->SystemKill();
    }
    // Searches inactive children too, so the gem is found whether or not it is showing yet.
    QuestEndDiamond* gem = pedestal->GetComponentInChildren<QuestEndDiamond>(true);
    ASSERT_NE(gem, nullptr);
    ASSERT_TRUE(StepUntil([&] { return gem->m_appeared; }, 100));
    EXPECT_TRUE(gem->m_content->activeSelf());
    EXPECT_TRUE(arena->m_bosses.empty());

    // Standing on the pedestal when the gem appears starts the level end once: input off, joystick hidden,
    // then the level-end camera.
    ASSERT_TRUE(StepUntil([&] { return pedestal->m_activated; }, 5));
    ASSERT_NE(UserInput::Instance(), nullptr);
    EXPECT_FALSE(UserInput::Instance()->InputEnabled);
    ASSERT_TRUE(UI_Ingame::Instance() && UI_Ingame::Instance()->Joystick());
    EXPECT_FALSE(UI_Ingame::Instance()->Joystick()->Content()->activeSelf());
    Player::RunFrames(100);
    ASSERT_NE(IngameCamera::Instance(), nullptr);
    EXPECT_FLOAT_EQ(IngameCamera::Instance()->m_generalSpeed, QuestEndPedestal::kCameraSpeed);
    // Only errors that mention "Quest" fail the test; others are tolerated.
    for (const std::string& e : errors) EXPECT_EQ(e.find("Quest"), std::string::npos) << e;
}

// Every world's boss room: its boss fights through two cycles, dies, and the gem appears.
TEST_F(BossArenaFlow, EachWorldsBossFightsDiesAndLeavesTheGem) {
    // Forest is left out because the test above plays it.
    const std::pair<const char*, ::World::IDENTIFIER> worlds[] = {{"Winter", ::World::IDENTIFIER::Winter},
                                                                  {"Waterworld", ::World::IDENTIFIER::Waterworld}};
    for (const auto& [name, id] : worlds) {
        SCOPED_TRACE(name);
        // The current world, Forest in the first pass and Winter in the second, is removed before
        // its successor is built.
        engine::World::Destroy(WorldManager::World()->gameObject());
        UseWorld(name, id);
        engine::SceneManager::LoadScene("Game");
        ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
        // Looked up again in each pass, since loading the scene replaces the hero and the arena.
        PlayerIngame* hero = PlayerIngame::Instance();
        ASSERT_NE(hero, nullptr);
        Player::RunFrames(30);
        auto arenas = engine::World::FindObjectsOfType<QuestArena>();
        ASSERT_EQ(arenas.size(), 1u);
        QuestArena* arena = arenas.front();
        ASSERT_EQ(arena->m_bosses.size(), 1u);
        QuestBoss* boss = arena->m_bosses.front().get();
        arena->OnArenaStart();
        const Vector3 lane = arena->transform()->position() + Vector3(3.5f, 0.f, 0.f);
        Place(hero, lane + Vector3(0.f, 0.f, -5.f));
        ASSERT_TRUE(arena->m_battleActivated);
        Place(hero, lane + Vector3(0.f, 0.f, -8.f));
        auto* summon = boss->GetComponentInChildren<BossAttack_SpawnEnemies>(true);
        ASSERT_NE(summon, nullptr);
        // The limit is 1000 steps, or 20 seconds, because the summon is awaited without following
        // the attacks before it.
        ASSERT_TRUE(StepUntil([&] { return !summon->m_enemies.empty(); }, 1000));
        Player::RunFrames(400);
        // After the long fight the boss must be either open to attack or already dead; alive but
        // untargetable would mean it is stuck.
        ASSERT_TRUE(boss->Targetable || !boss->Alive);
        boss->SystemKill();
        ASSERT_TRUE(StepUntil([&] {
            // The condition also acts: on every check it kills the minions that are fighting.
            // Those still appearing are caught by a later check, so the gem is not held back by
            // survivors.
            for (Enemy* e : engine::World::FindObjectsOfType<Enemy>())
                if (e->Alive && e->Behaviour()->BehaviourEnabled) e->SystemKill();
            return arena->m_questEndPedestal->GetComponentInChildren<QuestEndDiamond>(true)->m_appeared;
        }, 300));
    }
    // Checked after the loop, so it covers the errors of both worlds.
    for (const std::string& e : errors) EXPECT_EQ(e.find("Boss"), std::string::npos) << e;
}

}  // namespace
