#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Time.h"

using namespace engine;

namespace {

constexpr int kGroundLayer = 13;

struct Rect2 {
    float x0, x1, z0, z1;
    bool Contains(const Vector3& p) const { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1; }
};

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override { EngineReset::ResetAll(); }
    void TearDown() override { EngineReset::ResetAll(); }

    // A room: a surface on its root and a 20 x 20 floor whose top is at the root's height.
    static GameObject* Room(const char* name, Vector3 at) {
        GameObject* root = GameObject::Create(name);
        root->transform()->set_position(at);
        GameObject* floor = GameObject::Create("floor");
        floor->set_layer(kGroundLayer);
        floor->transform()->SetParent(root->transform(), false);
        floor->transform()->set_localPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->set_size({20, 1, 20});
        root->AddComponent<NavMeshSurface>();
        return root;
    }
    static GameObject* Wall(GameObject* room, Vector3 localCenter, Vector3 size) {
        GameObject* w = GameObject::Create("wall");
        w->transform()->SetParent(room->transform(), false);
        w->transform()->set_localPosition(localCenter);
        w->AddComponent<BoxCollider>()->set_size(size);
        NavMesh::MarkDirty();
        return w;
    }
    // True when some point of the path (sampled every 5 cm) lies inside r.
    static bool Crosses(const std::vector<Vector3>& corners, const Rect2& r) {
        for (size_t i = 1; i < corners.size(); ++i)
            for (float t = 0; t <= 1.f; t += 0.05f / std::max(0.05f, glm::distance(corners[i - 1], corners[i])))
                if (r.Contains(Vec3::Lerp(corners[i - 1], corners[i], t))) return true;
        return false;
    }
};

TEST_F(NavigationTest, PathGoesAroundAWallAndOffMeshEndsAreInvalid) {
    GameObject* room = Room("room", {0, 0, 0});
    Wall(room, {0, 1, 0}, {12, 2, 1});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5.f, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 5.f, 0.05f);
    EXPECT_FALSE(Crosses(path.corners, {-6.f, 6.f, -0.5f, 0.5f}));
    EXPECT_GT(path.Length(), 2.f * std::sqrt(36.f + 25.f) - 0.5f);  // round the wall's end, not through it
    for (const Vector3& c : path.corners) EXPECT_NEAR(c.y, 0.f, 0.2f);

    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit, NavMesh::AllAreas));  // the wall cuts the mesh
    EXPECT_NEAR(hit.position.z, -1.f, 0.3f);                                     // wall face less the agent radius
    EXPECT_NEAR(hit.normal.z, -1.f, 0.05f);
    EXPECT_FALSE(NavMesh::Raycast({-8, 0, -5}, {-8, 0, 5}, hit, NavMesh::AllAreas));  // past the wall's end

    EXPECT_FALSE(NavMesh::CalculatePath({50, 0, 50}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, 0, path));  // no area allowed
}

TEST_F(NavigationTest, SamplePositionFindsTheNearestPointWithinTheRadius) {
    Room("room", {0, 0, 0});
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({3, 5, 3}, hit, 1.f, NavMesh::AllAreas));  // 5 above: none within 1
    EXPECT_EQ(hit.position, Vector3(3, 5, 3));
    ASSERT_TRUE(NavMesh::SamplePosition({3, 5, 3}, hit, 100.f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 3.f, 1e-3f);
    EXPECT_NEAR(hit.position.y, 0.f, 0.2f);
    EXPECT_NEAR(hit.distance, 5.f, 0.2f);
    EXPECT_EQ(hit.mask, 1);
    // Beyond the edge (eroded by the agent radius) the hit comes back onto the mesh.
    ASSERT_TRUE(NavMesh::SamplePosition({12, 0, 0}, hit, 5.f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 9.5f, 0.3f);
    EXPECT_FALSE(NavMesh::SamplePosition({12, 0, 0}, hit, 5.f, 1 << NavMesh::kJump));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.f, NavMesh::AllAreas));
}

// The same question asked again after the mesh under it changed gets the new mesh's answer.
TEST_F(NavigationTest, ThePointAskedAgainFollowsTheMeshUnderIt) {
    GameObject* room = Room("room", {0, 0, 0});
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({2, 1, 2}, hit, 3.f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.f, 0.2f);
    World::DestroyImmediate(room);
    EXPECT_FALSE(NavMesh::SamplePosition({2, 1, 2}, hit, 3.f, NavMesh::AllAreas));
    Room("raised", {0, 2, 0});
    ASSERT_TRUE(NavMesh::SamplePosition({2, 1, 2}, hit, 3.f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 2.f, 0.2f);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 1, 2}, {-2, 1, -2}, NavMesh::AllAreas, path));
    EXPECT_NEAR(path.corners.front().y, 2.f, 0.2f);
}

// The walker's height follows the floor from polygon to polygon: up a ramp onto a raised deck and
// back down, every frame at the surface's own height under it.
TEST_F(NavigationTest, AnAgentWalkingUpARampAndBackKeepsToTheSurfaceHeightEveryFrame) {
    GameObject* room = Room("room", {0, 0, 0});
    GameObject* deck = Wall(room, {0, 0.5f, 6.5f}, {6, 1, 5});  // top at 1, from z 4 to 9
    deck->set_layer(kGroundLayer);
    GameObject* ramp = Wall(room, {0, 0, 2.f}, {4, 0.2f, 4.5f});
    ramp->set_layer(kGroundLayer);
    ramp->transform()->set_localRotation(Quat::Euler(-14.f, 0.f, 0.f));  // rising toward the deck
    ramp->transform()->set_localPosition({0, 0.45f, 2.1f});
    NavMesh::UpdateIfDirty();

    GameObject* walker = GameObject::Create("walker");
    walker->transform()->set_position({0, 0, -6});
    auto* agent = walker->AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->Warp({0, 0, -6}));
    float highest = -1.f;
    int frames = 0;
    auto walk = [&](const Vector3& goal) {
        EXPECT_TRUE(agent->SetDestination(goal));
        return Player::RunUntil(
            [&] {
                ++frames;
                const Vector3 at = walker->transform()->position();
                NavMeshHit hit;
                EXPECT_TRUE(NavMesh::SamplePosition(at, hit, 0.5f, NavMesh::AllAreas));
                EXPECT_NEAR(at.y, hit.position.y, 1e-3f) << "frame " << frames << " at z " << at.z;
                highest = std::max(highest, at.y);
                return agent->remainingDistance() < 0.05f;
            },
            60 * 20);
    };
    ASSERT_TRUE(walk({0, 1, 7}));
    EXPECT_NEAR(walker->transform()->position().y, 1.f, 0.15f);
    EXPECT_GT(highest, 0.85f);
    ASSERT_TRUE(walk({3, 0, -6}));
    EXPECT_NEAR(walker->transform()->position().y, 0.f, 0.15f);
}

TEST_F(NavigationTest, ClosedGateBlocksThePathUntilOpened) {
    GameObject* room = Room("room", {0, 0, 0});
    Wall(room, {-5.75f, 1, 0}, {8.5f, 2, 1});  // a door from x -1.5 to 1.5
    Wall(room, {5.75f, 1, 0}, {8.5f, 2, 1});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

    GameObject* gate = GameObject::Create("gate");
    gate->transform()->SetParent(room->transform(), false);
    gate->transform()->set_localPosition({0, 1, 0});
    auto* obstacle = gate->AddComponent<NavMeshObstacle>();
    obstacle->set_size({3, 2, 1});
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().z, 0.f);  // as near as it gets, on the near side

    obstacle->set_enabled(false);  // the gate opens
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    obstacle->set_enabled(true);
    obstacle->set_carving(false);  // a non-carving obstacle leaves the mesh whole
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

// Two rooms 5 units apart, the second placed at its offset after it was made, and a link across the gap.
class LinkedRoomsTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        a = Room("roomA", {100, 0, 0});
        b = Room("roomB", {0, 0, 0});
        Wall(b, {0, 1, 0}, {12, 2, 1});
        b->transform()->set_position({100, 0, 25});  // placed at run time
        GameObject* seam = GameObject::Create("seam");
        seam->transform()->set_position({100, 0, 12.5f});
        link = seam->AddComponent<NavMeshLink>();
        link->set_startPoint({0, 0, -3.5f});
        link->set_endPoint({0, 0, 3.5f});
    }
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    NavMeshLink* link = nullptr;
};

TEST_F(LinkedRoomsTest, PathCrossesTheLinkBetweenSurfacesAtOffsets) {
    NavMeshPath path;
    const Vector3 from{92, 0, -8}, to{108, 0, 33};
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    bool usedLink = false;
    for (const Vector3& c : path.corners) usedLink = usedLink || glm::distance(c, link->worldStart()) < 0.6f;
    EXPECT_TRUE(usedLink);
    EXPECT_NEAR(path.corners.back().x, 108.f, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 33.f, 0.05f);
    EXPECT_FALSE(Crosses(path.corners, {94.f, 106.f, 24.5f, 25.5f}));  // the wall moved with its room

    link->set_area(NavMesh::kJump);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, 1 << NavMesh::kWalkable, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

    link->set_enabled(false);
    EXPECT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);

    b->GetComponent<NavMeshSurface>()->set_enabled(false);  // the far room leaves the mesh
    EXPECT_FALSE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
}

TEST_F(LinkedRoomsTest, LinkMovedWithItsObjectAfterUpdate) {
    link->transform()->set_position({110, 0, 12.5f});
    link->UpdateLink();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({92, 0, -8}, {108, 0, 33}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    bool usedLink = false;
    for (const Vector3& c : path.corners) usedLink = usedLink || glm::distance(c, Vector3(110, 0, 9)) < 0.6f;
    EXPECT_TRUE(usedLink);
}

TEST_F(LinkedRoomsTest, AgentReachesItsDestinationAcrossTheLinkAndPausesAtTimeScaleZero) {
    GameObject* walker = GameObject::Create("walker");
    walker->transform()->set_position({100, 0, -5});
    auto* agent = walker->AddComponent<NavMeshAgent>();
    agent->set_stoppingDistance(0.5f);
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vector3 goal{104, 0, 30};
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const float planned = agent->remainingDistance();
    EXPECT_GT(planned, glm::distance(Vector3(100, 0, -5), goal));

    Player::RunFrames(30);  // half a second
    const Vector3 mid = walker->transform()->position();
    EXPECT_GT(mid.z, -5.f + 0.5f);
    EXPECT_LE(glm::length(agent->velocity()), agent->speed() + 1e-3f);
    EXPECT_NEAR(agent->remainingDistance(), planned - glm::distance(Vector3(100, 0, -5), mid), 0.3f);

    Time::SetTimeScale(0.f);
    Player::RunFrames(120);
    EXPECT_EQ(walker->transform()->position(), mid);
    Time::SetTimeScale(1.f);

    bool crossedWall = false;
    bool arrived = Player::RunUntil(
        [&] {
            crossedWall = crossedWall || Rect2{94.f, 106.f, 24.5f, 25.5f}.Contains(walker->transform()->position());
            return agent->remainingDistance() <= agent->stoppingDistance() && agent->velocity() == Vector3(0.f);
        },
        60 * 30);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(crossedWall);
    const Vector3 end = walker->transform()->position();
    EXPECT_LE(glm::distance(Vector3(end.x, 0, end.z), Vector3(goal.x, 0, goal.z)), agent->stoppingDistance() + 0.05f);
    EXPECT_GT(glm::distance(Vector3(end.x, 0, end.z), Vector3(goal.x, 0, goal.z)), 0.3f);  // stopped short, not on top
    EXPECT_NEAR(end.y, 0.f, 0.2f);
    // Facing the way it last walked.
    EXPECT_GT(glm::dot(walker->transform()->forward(), glm::normalize(goal - mid)), -0.5f);
}

TEST_F(NavigationTest, AgentOffTheMeshRefusesDestinationsAndWarpPutsItBack) {
    Room("room", {0, 0, 0});
    GameObject* walker = GameObject::Create("walker");
    walker->transform()->set_position({0, 30, 0});
    auto* agent = walker->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_EQ(walker->transform()->position(), Vector3(0, 30, 0));
    ASSERT_TRUE(agent->Warp({2, 0.3f, 2}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(walker->transform()->position().y, 0.f, 0.2f);

    // Stopped agents hold still and go on when resumed.
    ASSERT_TRUE(agent->SetDestination({2, 0, 8}));
    agent->set_isStopped(true);
    Player::RunFrames(20);
    EXPECT_NEAR(walker->transform()->position().z, 2.f, 1e-3f);
    agent->set_isStopped(false);
    Player::RunFrames(20);
    EXPECT_GT(walker->transform()->position().z, 2.1f);

    // Placed elsewhere by code: the agent walks on from there.
    walker->transform()->set_position({-6, 0, 2});
    ASSERT_TRUE(Player::RunUntil([&] { return agent->remainingDistance() < 1e-3f; }, 600));
    EXPECT_NEAR(walker->transform()->position().x, 2.f, 0.05f);
    EXPECT_NEAR(walker->transform()->position().z, 8.f, 0.05f);

    walker->SetActive(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavigationTest, NavigationComponentsLoadTheirFields) {
    for (const char* name : {"NavMeshSurface", "NavMeshLink", "NavMeshObstacle", "NavMeshAgent"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    GameObject* g = GameObject::Create("agent");
    g->SetActive(false);
    auto* agent = static_cast<NavMeshAgent*>(g->AddComponent(TypeRegistry::Find("NavMeshAgent")));
    LoadContext ctx;
    ctx.strict = true;
    TypeRegistry::Find("NavMeshAgent")
        ->ReadFields(agent, Json::parse(R"({"m_speed": 5, "m_stoppingDistance": 1.5, "m_areaMask": 1})"), ctx);
    EXPECT_TRUE(ctx.ok());
    EXPECT_EQ(agent->speed(), 5.f);
    EXPECT_EQ(agent->stoppingDistance(), 1.5f);
    EXPECT_EQ(agent->areaMask(), 1);
}

}  // namespace

namespace {

// A chaser whose goal moves a little each frame keeps its corridor and only moves the path's end;
// a goal that moves behind a wall, or far, is planned for afresh, so the path never cuts the wall.
TEST_F(NavigationTest, ChasedGoalMovesThePathEndAndReplansWhenTheLastLegIsBlocked) {
    GameObject* room = Room("room", {0, 0, 0});
    Wall(room, {0, 1, 0}, {12, 2, 1});
    GameObject* chaser = GameObject::Create("chaser");
    chaser->transform()->set_position({-3, 0, -6});
    auto* agent = chaser->AddComponent<NavMeshAgent>();
    agent->set_speed(0.f);  // stands still: only the plan is under test
    ASSERT_TRUE(agent->SetDestination({-2, 0, -3}));
    const size_t corners = agent->path().corners.size();
    for (int i = 1; i <= 10; ++i) {
        const Vector3 goal{-2.f + 0.08f * static_cast<float>(i), 0, -3};
        ASSERT_TRUE(agent->SetDestination(goal));
        EXPECT_NEAR(agent->path().corners.back().x, goal.x, 0.05f);
        EXPECT_NEAR(agent->destination().x, goal.x, 0.05f);
        EXPECT_EQ(agent->path().corners.size(), corners);
    }
    // Across the wall: a fresh plan around its end.
    ASSERT_TRUE(agent->SetDestination({-2.f, 0, 3}));
    EXPECT_GT(agent->path().corners.size(), 2u);
    EXPECT_FALSE(Crosses(agent->path().corners, {-6.f, 6.f, -0.5f, 0.5f}));
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(agent->SetDestination({-2.f + 0.5f * static_cast<float>(i), 0, 3}));
        EXPECT_FALSE(Crosses(agent->path().corners, {-6.f, 6.f, -0.5f, 0.5f})) << i;
        EXPECT_NEAR(agent->path().corners.back().x, -2.f + 0.5f * static_cast<float>(i), 0.05f);
    }
}

}  // namespace

namespace {

// Rooms in a chain along z, each a copy of one template, joined by a link at each seam.
class RoomChainTest : public NavigationTest {
protected:
    GameObject* Template() {
        if (!roomTemplate) {
            roomTemplate = Room("template", {0, 0, 0});
            Wall(roomTemplate, {-3, 1, 0}, {14, 2, 1});  // a door at the right-hand end
            roomTemplate->SetActive(false);
        }
        return roomTemplate;
    }
    GameObject* Place(Vector3 at) {
        GameObject* room = World::Instantiate(Template(), at, Quaternion(1, 0, 0, 0));
        room->SetActive(true);
        return room;
    }
    NavMeshLink* Seam(Vector3 at) {
        GameObject* seam = GameObject::Create("seam");
        seam->transform()->set_position(at);
        auto* link = seam->AddComponent<NavMeshLink>();
        link->set_startPoint({0, 0, -3.5f});
        link->set_endPoint({0, 0, 3.5f});
        return link;
    }
    // A room every 25 units from z0, with a link at each seam.
    std::vector<GameObject*> Chain(int rooms, float z0) {
        std::vector<GameObject*> placed;
        for (int r = 0; r < rooms; ++r) {
            placed.push_back(Place({0, 0, z0 + 25.f * static_cast<float>(r)}));
            if (r > 0) Seam({0, 0, z0 + 25.f * static_cast<float>(r) - 12.5f});
        }
        return placed;
    }
    GameObject* roomTemplate = nullptr;
};

// A copy anywhere gives the template's mesh moved by its offset: the same nearest points and the same
// way round its wall, at small, odd and far offsets.
TEST_F(RoomChainTest, CopiesAtAnyOffsetHaveTheTemplatesMeshMovedWithThem) {
    struct Probe {
        Vector3 at;  // relative to the room
    };
    const Probe probes[] = {{{12, 0, 0}}, {{0, 3, -5}}, {{9.9f, 0, 9.9f}}, {{-4, 0, 0.2f}}};
    Place({0, 0, 0});
    std::vector<Vector3> reference;
    for (const Probe& p : probes) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(p.at, hit, 6.f, NavMesh::AllAreas));
        reference.push_back(hit.position);
    }
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, NavMesh::AllAreas, path));
    const float length = path.Length();
    EXPECT_GT(length, 14.f);  // round the wall's end

    for (Vector3 offset : {Vector3(0, 0, 40), Vector3(0.1f, 0.05f, 80.37f), Vector3(-333.3f, 2.5f, 1777.7f),
                           Vector3(5000, 0, -5000)}) {
        Place(offset);
        for (size_t i = 0; i < std::size(probes); ++i) {
            NavMeshHit hit;
            ASSERT_TRUE(NavMesh::SamplePosition(probes[i].at + offset, hit, 6.f, NavMesh::AllAreas)) << offset.z;
            EXPECT_NEAR(hit.position.x, reference[i].x + offset.x, 0.01f) << offset.z;
            EXPECT_NEAR(hit.position.y, reference[i].y + offset.y, 0.01f) << offset.z;
            EXPECT_NEAR(hit.position.z, reference[i].z + offset.z, 0.01f) << offset.z;
        }
        ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-5, 0, -5) + offset, Vector3(-5, 0, 5) + offset, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        EXPECT_NEAR(path.Length(), length, 0.02f) << offset.z;
        // Rooms apart are not joined.
        EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, -5}, Vector3(-5, 0, 5) + offset, NavMesh::AllAreas, path) &&
                     path.status == NavMeshPathStatus::PathComplete);
    }
}

// Forty rooms over a thousand units: links join rooms in one area and rooms in neighbouring areas;
// a room taken out of the middle cuts the way, and put back joins it again.
TEST_F(RoomChainTest, LongChainIsWalkableEndToEndAndARoomTakenOutCutsIt) {
    std::vector<GameObject*> rooms = Chain(40, -10.f);
    const Vector3 from{-5, 0, -15}, to{5, 0, -10.f + 25.f * 39.f + 5.f};
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.corners.back().z, to.z, 0.05f);
    const int polygons = NavMesh::polygonCount();

    World::DestroyImmediate(rooms[21]);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().z, -10.f + 25.f * 21.f);
    EXPECT_LT(NavMesh::polygonCount(), polygons);

    rooms[21] = Place({0, 0, -10.f + 25.f * 21.f});
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_EQ(NavMesh::polygonCount(), polygons);
}

// A gate in one room of three blocks only that room's door, and opening it lets the path through.
TEST_F(RoomChainTest, GateCarvesOnlyItsRoom) {
    std::vector<GameObject*> rooms = Chain(3, 0.f);
    GameObject* gate = GameObject::Create("gate");
    gate->transform()->SetParent(rooms[1]->transform(), false);
    gate->transform()->set_localPosition({7, 1, 0});
    auto* obstacle = gate->AddComponent<NavMeshObstacle>();
    obstacle->set_size({6, 2, 1});
    NavMeshPath path;
    for (int r : {0, 2}) {
        const float z = 25.f * static_cast<float>(r);
        ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, z - 5}, {-5, 0, z + 5}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << r;
    }
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 20}, {-5, 0, 30}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 55}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);

    gate->SetActive(false);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 55}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    gate->SetActive(true);  // closed again: the same tile as before
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 20}, {-5, 0, 30}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

}  // namespace

namespace {

// A room placed with its gate closed has its open state built in the background: the frame that
// opens the gate builds nothing, and the mesh is the one a fresh build gives.
TEST_F(RoomChainTest, AGatesFirstOpeningFindsItsTileBuilt) {
    // A room of its own size, so no earlier build in this process is reused.
    GameObject* room = Room("gated", {0, 0, 300});
    Wall(room, {-3.125f, 1, 0}, {13.75f, 2, 1});
    GameObject* gate = GameObject::Create("gate");
    gate->transform()->SetParent(room->transform(), false);
    gate->transform()->set_localPosition({6.9f, 1, 0});
    gate->AddComponent<NavMeshObstacle>()->set_size({6.2f, 2, 1});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 295}, {0, 0, 305}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    for (int i = 0; i < 10000 && NavMesh::backgroundBuildsPending() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(NavMesh::backgroundBuildsPending(), 0);

    const int before = NavMesh::tileBuildsOnFrame();
    gate->SetActive(false);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 295}, {0, 0, 305}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_EQ(NavMesh::tileBuildsOnFrame(), before) << "the open state came from the background build";
    const float opened = path.Length();
    gate->SetActive(true);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 295}, {0, 0, 305}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_EQ(NavMesh::tileBuildsOnFrame(), before) << "closed again: the first build";

    // The same room without a gate gives the same way through.
    GameObject* plain = Room("plain", {0, 0, 600});
    Wall(plain, {-3.125f, 1, 0}, {13.75f, 2, 1});
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 595}, {0, 0, 605}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.Length(), opened, 1e-3f);
}

// Rooms laid end to start with no gap, a link at each seam as the level builder places them: the floor
// runs on across the seam, so a path crosses it straight (not back round through the link), also when
// the goal lies past a closed gate and the path ends short of it.
TEST_F(RoomChainTest, AbuttingRoomsJoinAcrossTheSeam) {
    std::vector<GameObject*> rooms;
    for (int r = 0; r < 3; ++r) {
        GameObject* room = Room("room", {0, 0, 10.f + 20.f * static_cast<float>(r)});
        rooms.push_back(room);
        if (r > 0) {
            NavMeshLink* link = Seam({0, 0, 20.f * static_cast<float>(r)});
            link->set_startPoint({0, 0, -2.5f});
            link->set_endPoint({0, 0, 2.5f});
            link->set_width(4.f);
        }
    }
    GameObject* gate = GameObject::Create("gate");
    gate->transform()->SetParent(rooms[1]->transform(), false);
    gate->transform()->set_localPosition({0, 1, 0});
    gate->AddComponent<NavMeshObstacle>()->set_size({20, 2, 1});
    NavMeshPath path;
    for (float z : {15.f, 18.6f, 19.6f, 19.95f}) {
        ASSERT_TRUE(NavMesh::CalculatePath({0, 0, z}, {0, 0, 22}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        EXPECT_EQ(path.corners.size(), 2u) << z;
        ASSERT_TRUE(NavMesh::CalculatePath({0, 0, z}, {0, 0, 42}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
        for (const Vector3& c : path.corners) EXPECT_GE(c.z, z - 0.01f) << z;  // never back
        EXPECT_NEAR(path.corners.back().z, 29.f, 0.3f) << z;                    // short of the gate
    }
    gate->SetActive(false);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 1}, {5, 0, 59}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.Length(), glm::distance(Vector3(-5, 0, 1), Vector3(5, 0, 59)), 0.05f);  // one straight line
}

}  // namespace

namespace {

// A build shipped with the content stands in for building its tile: the mesh is the one the build
// gave, and nothing is built on the frame. A damaged file is reported and the tile built instead.
TEST_F(NavigationTest, AShippedBuildStandsInForBuildingTheTileAndADamagedOneIsNotUsed) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("arvelle-navmesh-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "NavMesh");
    const std::string previousRoot = Resources::Root();
    Resources::SetRoot(root.string());
    auto build = [] {
        // A room of its own size, so no build made earlier in this process matches it.
        GameObject* room = Room("shipped", {3, 0, 40});
        Wall(room, {-2.75f, 1, 1.5f}, {13.25f, 2, 1});
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({3, 0, 35}, {3, 0, 45}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        return std::pair{path.Length(), NavMesh::polygonCount()};
    };

    NavMesh::SetBakeFolder((root / "NavMesh").string());
    int builds = NavMesh::tileBuildsOnFrame();
    const auto built = build();
    NavMesh::SetBakeFolder("");
    EXPECT_EQ(NavMesh::tileBuildsOnFrame(), builds + 1);
    const std::vector<fs::path> files{fs::directory_iterator(root / "NavMesh"), fs::directory_iterator()};
    ASSERT_EQ(files.size(), 1u);
    std::string bytes;
    {
        std::ifstream in(files[0], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }

    EngineReset::ResetAll();  // the build made is forgotten
    builds = NavMesh::tileBuildsOnFrame();
    EXPECT_EQ(build(), built);
    EXPECT_EQ(NavMesh::tileBuildsOnFrame(), builds) << "the tile came from its file";

    std::string flipped = bytes;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 9), flipped, std::string("nav")}) {
        std::ofstream(files[0], std::ios::binary | std::ios::trunc) << damaged;
        EngineReset::ResetAll();
        std::vector<std::string> warnings;
        const EventToken token = Debug::logMessageReceived().Subscribe(
            [&](const std::string& m, const std::string&, LogType t) {
                if (t == LogType::Warning) warnings.push_back(m);
            });
        builds = NavMesh::tileBuildsOnFrame();
        EXPECT_EQ(build(), built);
        EXPECT_EQ(NavMesh::tileBuildsOnFrame(), builds + 1);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("is broken; building the tile instead"), std::string::npos) << warnings[0];
        Debug::logMessageReceived().Unsubscribe(token);
    }
    Resources::SetRoot(previousRoot);
    fs::remove_all(root);
}

}  // namespace
