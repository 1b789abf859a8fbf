// The ground and navigation-mesh helpers.
#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Rendering.h"
#include "foundation/Layers.h"
#include "foundation/RandomUtils.h"
#include "levels/WorldManager.h"

using testsupport::LevelsTest;
using engine::GameObject;
using engine::Vector3;

namespace {

// Exercises the helpers that snap points to the ground or the navigation mesh, judge paths and
// switch off shadow receiving. Each ground test builds its own floors, whose collider serves the
// ray queries and whose surface serves the mesh queries. A point helper that finds nothing in
// reach returns its input unchanged, so callers get no failure signal. No frames are stepped, so a
// test brings physics or the mesh up to date itself where it needs to.
class GroundNavigationTest : public LevelsTest {
protected:
    // A 20 x 20 floor on the ground layer, top at height y, with a navigation surface.
    static GameObject* Floor(Vector3 centre) {
        GameObject* root = GameObject::Create("Room");
        root->transform()->set_position(centre);
        GameObject* floor = GameObject::Create("Floor");
        floor->set_layer(Layers::GroundIndex);
        floor->transform()->SetParent(root->transform(), false);
        // The box is 1 high and centred half a unit below the root, which puts its top face
        // exactly at the root's y.
        floor->transform()->set_localPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->set_size({20, 1, 20});
        root->AddComponent<engine::NavMeshSurface>();
        return root;
    }
};

TEST_F(GroundNavigationTest, ToGroundFindsTheFloorWithinTenUnitsOnlyAndIgnoresTriggersAndOtherLayers) {
    Floor({0, 0, 0});
    GameObject* trigger = GameObject::Create("Trigger");
    trigger->set_layer(Layers::GroundIndex);
    trigger->transform()->set_position({0, 4, 0});
    auto* box = trigger->AddComponent<engine::BoxCollider>();
    box->set_size({4, 1, 4});
    // The trigger lies on the ground layer between the first test point and the floor, so only its
    // trigger flag can exclude it.
    box->set_isTrigger(true);
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->set_position({5, 2, 5});
    // The crate spans y from 0 to 4 on a non-ground layer and encloses the second test point at y
    // = 3.
    crate->AddComponent<engine::BoxCollider>()->set_size({2, 4, 2});
    // Pushes the positions set above into the physics world; queries made without a frame could
    // otherwise still see the old ones.
    engine::Physics::SyncTransforms();

    struct Case {
        Vector3 in, out;
    };
    // The point at y = -8 shows that the search also goes upward. At 10.5 above or below the floor
    // is out of reach, and x = 30 lies beyond the floor's edge at 10, so those three come back
    // unchanged.
    for (Case c : {Case{{0, 6, 0}, {0, 0, 0}}, Case{{5, 3, 5}, {5, 0, 5}}, Case{{1, -8, 1}, {1, 0, 1}},
                   Case{{2, 10.5f, 2}, {2, 10.5f, 2}}, Case{{2, -10.5f, 2}, {2, -10.5f, 2}},
                   Case{{30, 1, 0}, {30, 1, 0}}})
        EXPECT_EQ(WorldManager::ToGround(c.in), c.out) << c.in.x << "," << c.in.y << "," << c.in.z;
}

TEST_F(GroundNavigationTest, ClosestPointsSearchOneUnitForTheUtilityAndFarWiderForTheManager) {
    Floor({0, 0, 0});
    const Vector3 above{2, 5, 2};
    // The mesh is 5 units below, outside the utility's reach of 1, so the input comes back; the
    // manager's wider search finds it from the same point.
    EXPECT_EQ(RandomUtils::GetClosestPointOnNavMesh(above), above);
    const Vector3 onMesh = WorldManager::ClosestPointOnNavMesh(above);
    EXPECT_NEAR(onMesh.y, 0.f, 0.3f);
    EXPECT_NEAR(onMesh.x, 2.f, 0.3f);
    const Vector3 near = RandomUtils::GetClosestPointOnNavMesh({2, 0.5f, 2});
    EXPECT_NEAR(near.y, 0.f, 0.3f);
    const Vector3 far{500, 0, 500};
    // Even the wide search has a limit, and past it the input is returned as well.
    EXPECT_EQ(WorldManager::ClosestPointOnNavMesh(far), far);
}

TEST_F(GroundNavigationTest, PathIsCompleteOnlyForAnAgentOnTheMeshWithAReachableDestination) {
    Floor({0, 0, 0});
    // The floors span z from -10 to 10 and from 30 to 50, so a gap of 20 separates two meshes that
    // no path connects.
    Floor({0, 0, 40});
    EXPECT_FALSE(RandomUtils::IsPathComplete(nullptr, {0, 0, 0}));
    GameObject* walker = GameObject::Create("Walker");
    walker->transform()->set_position({0, 0, -5});
    auto* agent = walker->AddComponent<engine::NavMeshAgent>();
    // The mesh must be built before the warp, because no frame has run to do it and the agent
    // needs a mesh to land on.
    engine::NavMesh::UpdateIfDirty();
    ASSERT_TRUE(agent->Warp({0, 0, -5}));
    EXPECT_TRUE(RandomUtils::IsPathComplete(agent, {3, 0, 6}));
    EXPECT_FALSE(RandomUtils::IsPathComplete(agent, {0, 0, 40}));
}

TEST_F(GroundNavigationTest, ShadowReceivingGoesOffOnEveryMeshRendererInactiveOnesIncluded) {
    GameObject* root = GameObject::Create("Enemy");
    GameObject* child = GameObject::Create("Body");
    child->transform()->SetParent(root->transform(), false);
    child->SetActive(false);
    auto* a = root->AddComponent<engine::MeshRenderer>();
    auto* b = child->AddComponent<engine::MeshRenderer>();
    WorldManager::DisableShadowReceivanceOnAllChildren(root);
    // A null root must be accepted and do nothing.
    WorldManager::DisableShadowReceivanceOnAllChildren(nullptr);
    EXPECT_FALSE(a->receiveShadows());
    EXPECT_FALSE(b->receiveShadows());
}

}  // namespace
