// Room culling, the gate trigger and the start areas.
#include <gtest/gtest.h>

#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/Player.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "foundation/Tags.h"
#include "hero/PlayerIngame.h"
#include "levels/GameStartAreas.h"
#include "levels/LevelGate.h"
#include "levels/LevelRoom.h"
#include "levels/LevelTestWorlds.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Checks what a room, its gate and the start areas do as the hero and the scene mode change.
// Culling is tested by calling Cull with a hero depth and again through the timed loop that
// Initialize starts. The gate is driven by real physics triggers, so its test steps frames and
// changes the scene mode in between. The start areas need no frames: Initialize reads the current
// world and can be called again after the world changes.
class Rooms : public testsupport::EngineTest {
protected:
    LevelRoom* Room(float z) {
        GameObject* g = GameObject::Create("Room");
        g->transform()->set_position(Vector3(0, 0, z));
        auto* room = g->AddComponent<LevelRoom>();
        GameObject* content = GameObject::Create("Content");
        content->transform()->SetParent(g->transform());
        // The content starts hidden, so a room that shows it must have been switched on by a
        // culling pass.
        content->SetActive(false);
        room->m_content = content;
        return room;
    }
};

TEST_F(Rooms, CullingSwitchesOnWithin140AheadAndOffForGood140Behind) {
    struct Case {
        float roomZ, heroZ;
        bool on;
    };
    // Room 139 is inside the 140 ahead and 141 is not. The room at -141 is already too far behind,
    // yet its first pass still switches it on.
    const Case cases[] = {{139, 0, true}, {141, 0, false}, {-141, 0, true}};  // a first pass always switches on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.roomZ << " hero " << c.heroZ);
        LevelRoom* room = Room(c.roomZ);
        room->Cull(c.heroZ);
        EXPECT_EQ(room->m_content->activeSelf(), c.on);
    }
    LevelRoom* passed = Room(0);
    passed->Cull(0);
    passed->Cull(141);
    // The hero is back at the room, but the content stays off. m_active records that the room was
    // switched on once and remains true, so it does not tell whether the content is visible now.
    passed->Cull(0);
    EXPECT_FALSE(passed->m_content->activeSelf());
    EXPECT_TRUE(passed->m_active);
}

TEST_F(Rooms, CullingRunsEveryHalfSecondOfGameTimeAndStopsWhilePaused) {
    GameObject* hero = GameObject::Create("Hero");
    hero->AddComponent<PlayerIngame>();
    hero->transform()->set_position(Vector3(0, 0, 0));
    LevelRoom* room = Room(100);
    room->Initialize();
    // The hero moves 200 past the room before any pass has run, so the first pass must switch it
    // on and the next one must switch it off.
    hero->transform()->set_position(Vector3(0, 0, 300));
    engine::Time::SetTimeScale(0.f);
    // Two seconds of frames would be enough for several passes if the timer counted real time and
    // not game time.
    engine::Player::RunFrames(120);
    EXPECT_FALSE(room->m_active);
    engine::Time::SetTimeScale(1.f);
    engine::Player::RunFrames(3);
    EXPECT_FALSE(room->m_active);  // the first pass waits 0.1 s
    engine::Player::RunFrames(10);
    EXPECT_TRUE(room->m_active);
    EXPECT_TRUE(room->m_content->activeSelf());  // switched on at the first pass
    // This makes 48 frames, or 0.8 s of game time, which is past the second pass at about 0.6 s
    // but before a third at 1.1 s.
    engine::Player::RunFrames(35);
    EXPECT_FALSE(room->m_content->activeSelf());
}

TEST_F(Rooms, GateTriggerWaitsForTheBattleToEndAndOpensOnce) {
    GameObject* gateObject = GameObject::Create("Gate");
    auto* gate = gateObject->AddComponent<LevelGate>();
    GameObject* trigger = GameObject::Create("OpenTrigger");
    trigger->transform()->SetParent(gateObject->transform());
    trigger->set_layer(Layers::CollidePlayerOnlyIndex);
    trigger->AddComponent<engine::BoxCollider>()->set_isTrigger(true);
    auto* opener = trigger->AddComponent<LevelGate_OpenTrigger>();
    auto* obstacle = gateObject->AddComponent<engine::NavMeshObstacle>();
    gate->m_navMeshObstacle = obstacle;

    GameObject* stranger = GameObject::Create("Stranger");
    stranger->AddComponent<engine::SphereCollider>();
    // A kinematic body takes part in trigger checks without falling away, so the object stays
    // inside the trigger for the whole test.
    stranger->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
    engine::Player::RunFrames(5);
    EXPECT_FALSE(gate->m_doorOpened);  // untagged colliders never open it

    // The mode is set before the hero appears, so the hero's first contact with the trigger
    // happens during the battle and must not open the gate.
    GameManager::SetSceneMode(GameManager::SCENEMODE::Battle);
    GameObject* hero = GameObject::Create("Hero");
    hero->set_tag(Tags::Player);
    hero->set_layer(Layers::PlayerIndex);
    hero->AddComponent<engine::SphereCollider>();
    hero->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
    engine::Player::RunFrames(5);
    EXPECT_FALSE(gate->m_doorOpened);
    EXPECT_TRUE(obstacle->enabled());
    // The hero has not moved, so no new entry takes place. The gate can open now only because the
    // trigger keeps checking while the hero stays inside.
    GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
    engine::Player::RunFrames(5);
    EXPECT_TRUE(gate->m_doorOpened);
    EXPECT_TRUE(opener->m_triggered);
    EXPECT_FALSE(obstacle->enabled());
    gate->CloseGate();
    // Closing enables the obstacle again but does not re-arm the gate, which is why the second
    // OpenGate leaves it enabled.
    EXPECT_TRUE(obstacle->enabled());
    gate->OpenGate();
    EXPECT_TRUE(obstacle->enabled());  // opens once only
}

TEST_F(Rooms, StartAreasShowOnePerDefinitionOfTheCurrentWorld) {
    auto* areas = GameObject::Create("StartAreas")->AddComponent<GameStartAreas>();
    auto make = [&](::World::IDENTIFIER world, int count) {
        GameStartAreas::Setup setup;
        setup.World = world;
        // New objects are active, so a definition that has not been touched counts all of its
        // areas as shown.
        for (int i = 0; i < count; ++i) setup.StartAreas.push_back(GameObject::Create("Area"));
        areas->m_definitions.push_back(setup);
    };
    make(::World::IDENTIFIER::Forest, 3);
    make(::World::IDENTIFIER::Winter, 2);
    make(::World::IDENTIFIER::Winter, 2);
    auto shown = [&](size_t d) {
        int n = 0;
        for (auto& a : areas->m_definitions[d].StartAreas) n += a->activeSelf();
        return n;
    };
    areas->Initialize();  // no world: one of the first definition
    EXPECT_EQ(shown(0), 1);
    // The fallback touches only the first definition here, so both areas of this one are still on.
    EXPECT_EQ(shown(1), 2);
    WorldManager::SetWorld(leveltest::MakeWorld("Winter", ::World::IDENTIFIER::Winter));
    areas->Initialize();
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(shown(1), 1);
    // Two definitions name the same world, and each shows one area of its own; the search does not
    // stop at the first match.
    EXPECT_EQ(shown(2), 1);
}

}  // namespace
