/*
 * These tests run small scenes through the engine's physics and compare the outcome with numbers
 * worked out by hand. A test builds objects with the fixture's helpers, then either asks a query
 * straight away or runs fixed steps first and reads positions, velocities and the counts a
 * recording component has gathered. Queries are expected to see transform changes without a step,
 * while trigger and collision entries are reported by the steps. The world is global state, so the
 * fixture resets it around each test, and tests that loop over cases reset it again between them.
 * Expected distances come from sizes and radii, with tolerances for the solver and for shape
 * margins.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/SphereCastNearFirst.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Masks are written both as shifts of these numbers and as plain literals: 1 << 8 is 256, 1 << 10
// is 1024 and 1 << 13 is 8192. Changing a layer here means changing those literals as well.
constexpr int kPlayerLayer = 8, kEnemyLayer = 10, kGroundLayer = 13;

// Objects made by the helpers belong to the world, not to the test, so nothing here deletes them.
// Pointers to them are dead after a reset.
class PhysicsTest : public ::testing::Test {
protected:
    // The reset runs on both sides of a test, so a scene left by a test that stopped at a failed
    // ASSERT cannot leak into the next one.
    void SetUp() override { EngineReset::ResetAll(); }
    void TearDown() override { EngineReset::ResetAll(); }

    // The size is the full edge length, so faces lie half of it from the position: a box at z = 5
    // with depth 1 has its near face at 4.5. Without a Rigidbody added by the caller it is a
    // static collider.
    static GameObject* Box(const char* name, Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
        GameObject* g = GameObject::Create(name);
        g->set_layer(layer);
        g->transform()->set_position(pos);
        auto* c = g->AddComponent<BoxCollider>();
        c->set_size(size);
        c->set_isTrigger(trigger);
        return g;
    }
    // The position is the centre, so a ball resting on a floor whose top is y = 0 sits at y equal
    // to its radius.
    static GameObject* Ball(const char* name, Vector3 pos, float radius, int layer = 0, bool trigger = false) {
        GameObject* g = GameObject::Create(name);
        g->set_layer(layer);
        g->transform()->set_position(pos);
        auto* c = g->AddComponent<SphereCollider>();
        c->set_radius(radius);
        c->set_isTrigger(trigger);
        return g;
    }
    // Goes through the player's whole step rather than the physics alone, so component callbacks
    // such as FixedUpdate run too. The expected values below rest on a fixed step of 0.02 s: 25
    // steps are half a second.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Player::Step(Time::fixedDeltaTime());
    }
};

// Counts the contact callbacks its object receives.
class Recorder : public MonoBehaviour {
public:
    // The counters are running totals that are not cleared between phases of a test, so later
    // expectations include the earlier events.
    int enter = 0, stay = 0, exit = 0, hitEnter = 0, hitExit = 0;
    std::vector<std::string> others;
    // Holds the first contact of the latest collision that had one; a later collision overwrites
    // it, so the order of contacts matters to a test that reads it.
    Vector3 lastNormal{0.f};
    // Not owned; null leaves the callback as a plain counter.
    Collider* disableOnEnter = nullptr;
    // The event is recorded before the collider is switched off, because switching it off is
    // itself an event that can raise an exit.
    void OnTriggerEnter(Collider* c) override {
        ++enter;
        others.push_back(c->gameObject()->name());
        if (disableOnEnter) disableOnEnter->set_enabled(false);
    }
    void OnTriggerStay(Collider*) override { ++stay; }
    void OnTriggerExit(Collider*) override { ++exit; }
    void OnCollisionEnter(Collision* c) override {
        ++hitEnter;
        // A collision may carry no contact points, in which case the previous normal is kept.
        if (!c->contacts.empty()) lastNormal = c->contacts[0].normal;
    }
    void OnCollisionExit(Collision*) override { ++hitExit; }
};

// The boxes stand in a row along z with near faces at 2.5 (sensor), 4.5 (wall), 6.5 (enemy body)
// and 8.5 (hero), so the reported distance alone tells which one was hit.
TEST_F(PhysicsTest, RaycastPicksFirstColliderByMaskAndTriggerChoice) {
    Box("wall", {0, 0, 5}, {4, 4, 1});
    Box("enemySensor", {0, 0, 3}, {1, 1, 1}, kEnemyLayer, true);
    Box("enemyBody", {0, 0, 7}, {1, 1, 1}, kEnemyLayer);
    Box("hero", {0, 0, 9}, {1, 1, 1}, kPlayerLayer);
    struct Case {
        uint32_t mask;
        QueryTriggerInteraction q;
        const char* expect;  // null: no hit
        float distance;
    };
    // The mask and the trigger choice filter independently. Mask 1024 with Ignore drops the sensor
    // for being a trigger and the wall for its layer, which leaves the enemy body at 6.5.
    // UseGlobal gives the same answer as Collide here, as the global setting still lets queries
    // hit triggers.
    const Case cases[] = {
        {LayerMask::kEverything, QueryTriggerInteraction::Collide, "enemySensor", 2.5f},
        {LayerMask::kEverything, QueryTriggerInteraction::Ignore, "wall", 4.5f},
        {LayerMask::kEverything, QueryTriggerInteraction::UseGlobal, "enemySensor", 2.5f},
        {1024, QueryTriggerInteraction::Ignore, "enemyBody", 6.5f},
        {256, QueryTriggerInteraction::Collide, "hero", 8.5f},
        {LayerMask::GetMask({"Player", "Enemy"}), QueryTriggerInteraction::Ignore, "enemyBody", 6.5f},
        {1u << kGroundLayer, QueryTriggerInteraction::Collide, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << c.mask << " q " << static_cast<int>(c.q));
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, c.mask, c.q);
        ASSERT_EQ(got, c.expect != nullptr);
        // The hit is read only after a successful cast; for the null case there is no collider to
        // look at.
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expect);
        EXPECT_EQ(hit.transform, hit.collider->transform());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along z with unit length, so the z of the hit
        // point equals the distance, and the face that is hit looks back along -z.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    }
    // Too short to reach anything solid.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.f, LayerMask::kEverything, QueryTriggerInteraction::Ignore));

    // This call passes no trigger choice and so follows the global setting: with it off, the ray
    // passes the sensor at 2.5 and stops at the wall.
    Physics::set_queriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");

    // An explicit Collide wins over the global setting, which is still off, so the sensor is among
    // the four hits. The first and last entries show that the hits come ordered by distance.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.f, LayerMask::kEverything, QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].collider->gameObject()->name(), "enemySensor");
    EXPECT_EQ(all[3].collider->gameObject()->name(), "hero");
}

// A ray without a mask must leave out the Ignore Raycast layer, and a ray that begins inside a
// collider must not report that collider.
TEST_F(PhysicsTest, RaycastSkipsIgnoreRaycastLayerByDefaultAndTheColliderItStartsIn) {
    GameObject* route = Box("routeTrigger", {0, 0, 3}, {2, 2, 2}, 0, true);
    // The trigger's near face is at z = 2, well within the 10 units of the ray below, so the miss
    // can come only from its layer and trigger state, not from its place.
    route->set_layer(LayerMask::NameToLayer("Ignore Raycast"));
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, kGroundLayer);
    RaycastHit hit;
    // At height 0.5 the ray runs above the floor, whose top is at y = 0, so the floor cannot be
    // hit by mistake.
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 10.f));
    // Started inside the floor: the floor is not hit, as from outside it is.
    EXPECT_FALSE(Physics::Raycast({0, -0.5f, 0}, {0, -1, 0}, hit, 10.f));
    // The floor's top is -0.5 + 1 / 2 = 0, so the ray meets it there with an upward normal.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f, 1u << kGroundLayer, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
}

// No step runs in this test, so a query has to pick up the changed transforms by itself.
TEST_F(PhysicsTest, QueriesSeeTransformsMovedByCodeAtOnce) {
    GameObject* g = Box("crate", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    // This first cast makes the world read the old pose, so the next one would expose a pose that
    // was kept too long.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.f));
    g->transform()->set_position({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.f));
    // The near face is now at 8 - 0.5 = 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    g->transform()->set_localScale({1, 1, 3});  // the shape follows the scale
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.f));
    // With the depth scaled to 3 the half depth is 1.5, so the near face is at 8 - 1.5 = 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    g->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.f));
}

// Here the step moves the body, and the colliders on its child objects have to be found at the
// carried places, with hits naming the body they belong to.
TEST_F(PhysicsTest, QueriesFollowBodiesMovedByTheStep) {
    GameObject* body = Ball("body", {0, 10, 0}, 0.5f, kEnemyLayer);
    body->AddComponent<Rigidbody>();
    GameObject* sensor = Ball("sensor", {0, 0, 2}, 0.5f, kEnemyLayer, true);
    // Passing false keeps the local position, so the sensor ends up 2 units in front of the body
    // rather than at the world place it was created at.
    sensor->transform()->SetParent(body->transform(), false);
    GameObject* arm = Box("arm", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, kEnemyLayer);
    arm->transform()->SetParent(body->transform(), false);
    arm->transform()->set_localPosition({-2, 0, 0});
    Steps(25);  // half a second of falling: about 1.2 units
    const float y = body->transform()->position().y;
    // The formula gives a fall of 1.226. Stepping that adds gravity to the speed before moving
    // gives 9.81 * 0.0004 * 325 = 1.275 over 25 steps, so the tolerance leaves room for the
    // difference.
    EXPECT_NEAR(y, 10.f - 0.5f * 9.81f * 0.25f, 0.15f);
    RaycastHit hit;
    // Later queries are placed relative to the height just read, so they do not depend on the
    // exact distance fallen.
    ASSERT_TRUE(Physics::Raycast({0, y, -5}, {0, 0, 1}, hit, 10.f, 1024, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), body);
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
    // The arm has no Rigidbody of its own, so the hit names the arm as collider and the parent's
    // body as rigidbody. Its top is half of 0.2 above its centre.
    ASSERT_TRUE(Physics::Raycast({-2, y + 5, 0}, {0, -1, 0}, hit, 10.f, 1024, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), arm);
    EXPECT_NEAR(hit.point.y, y + 0.1f, 0.01f);
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
    // The body's ball ends at z = 0.5, so a small sphere at z = 2 can touch only the sensor. The
    // trigger counts because no trigger choice is passed.
    std::vector<Collider*> found = Physics::OverlapSphere({0, y, 2}, 0.1f, 1024);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), sensor);

    // A kinematic body carried by the falling one follows it too.
    GameObject* rider = Box("rider", {0, 0, 0}, {0.4f, 0.4f, 0.4f}, kEnemyLayer);
    rider->transform()->SetParent(body->transform(), false);
    rider->transform()->set_localPosition({2, 0, 0});
    // With its own Rigidbody the rider is a separate body and not a part of the falling one, so
    // the hit below must name the rider's body.
    rider->AddComponent<Rigidbody>()->set_isKinematic(true);
    Steps(10);
    const float y2 = body->transform()->position().y;
    ASSERT_TRUE(Physics::Raycast({2, y2 + 5, 0}, {0, -1, 0}, hit, 10.f, 1024, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), rider);
    EXPECT_EQ(hit.rigidbody, rider->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.point.y, y2 + 0.2f, 0.01f);
}

// One body with three parts is taken through the loss of a part, the body's disabling and its
// destruction. After each change the parts must still answer queries under their own names, with
// or without a body.
TEST_F(PhysicsTest, BodyPartsKeepTheirIdentityAsPartsAndBodiesComeAndGo) {
    GameObject* body = GameObject::Create("body");
    auto* rb = body->AddComponent<Rigidbody>();
    rb->set_isKinematic(true);
    std::vector<GameObject*> parts;
    for (int i = 0; i < 3; ++i) {
        // The parts stand at x = 0, 2 and 4 with width 1, which leaves gaps of 1, so a vertical
        // ray at one of those places can meet one part at most.
        GameObject* p = Box(("part" + std::to_string(i)).c_str(), {static_cast<float>(i) * 2.f, 0, 0}, {1, 1, 1});
        p->transform()->SetParent(body->transform());
        parts.push_back(p);
    }
    // Packs the result into one string: the collider's name, "+body" when the hit names a
    // rigidbody, or an empty string for a miss. This way one comparison checks both the identity
    // and the attachment.
    auto hitAt = [](float x) -> std::string {
        RaycastHit hit;
        if (!Physics::Raycast({x, 5, 0}, {0, -1, 0}, hit, 10.f)) return "";
        return hit.collider->gameObject()->name() + (hit.rigidbody ? "+body" : "");
    };
    EXPECT_EQ(hitAt(0), "part0+body");
    EXPECT_EQ(hitAt(4), "part2+body");
    World::DestroyImmediate(parts[0]->GetComponent<BoxCollider>());  // the last part takes its slot
    EXPECT_EQ(hitAt(0), "");
    // The two parts that are left are both checked, since removing one from the middle of the
    // bookkeeping could leave another's index pointing at the wrong collider.
    EXPECT_EQ(hitAt(2), "part1+body");
    EXPECT_EQ(hitAt(4), "part2+body");
    rb->set_enabled(false);  // the parts stay as static colliders
    EXPECT_EQ(hitAt(4), "part2");
    rb->set_enabled(true);
    EXPECT_EQ(hitAt(4), "part2+body");
    // Destroying the body must release its parts to stand alone; they stay in the world and lose
    // only the "+body".
    World::DestroyImmediate(rb);
    EXPECT_EQ(hitAt(2), "part1");
    body->transform()->set_position({0, 0, 10});  // the parts move with their parent object
    EXPECT_EQ(hitAt(2), "");
    // No expectation follows: the steps only have to run through with the body gone and its former
    // parts moved.
    Steps(2);
}

// The pole spans x from 0.4 to 0.6, so a ray along x = 0 slips past it while a sphere of radius
// 0.45 grazes its edge.
TEST_F(PhysicsTest, SphereCastHitsWhatARayMissesAndSkipsItsOwnStartingCollider) {
    Box("pole", {0.5f, 0, 5}, {0.2f, 4, 0.2f});
    Box("hero", {0, 0, 10}, {1, 2, 1}, kPlayerLayer);
    // The sensor encloses the start of the casts. Triggers are included in the first sphere cast,
    // so it would be the first hit if starting inside it counted.
    GameObject* self = Box("selfSensor", {0, 0, 0}, {2, 2, 2}, kEnemyLayer, true);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.f, LayerMask::kEverything, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "hero");

    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.45f, {0, 0, 1}, hit, 20.f, LayerMask::kEverything, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "pole");
    // The contact is on the pole's near edge at x = 0.4. The sphere centre is then sqrt(0.45² -
    // 0.4²), about 0.21, in front of the pole's face at 4.9, so the distance is about 4.7.
    EXPECT_NEAR(hit.point.x, 0.4f, 0.02f);
    EXPECT_GT(hit.distance, 4.f);
    EXPECT_LT(hit.distance, 5.f);
    EXPECT_NE(hit.collider->gameObject(), self);

    // The sight test of an enemy: only the hero's layer.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, 0, 1}, hit, 20.f, 256, QueryTriggerInteraction::Collide));
    EXPECT_TRUE(hit.collider->gameObject()->name() == "hero");
    // A sphere cast's distance is how far the centre travels: the hero's face at 9.5 less the
    // radius.
    EXPECT_NEAR(hit.distance, 9.5f - 0.4f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-2f);
    // The centre would have to travel 9.1 to touch the hero, so a cast of length 5 misses.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, 0, 1}, hit, 5.f, 256));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, 0, 0}, hit, 5.f));  // no direction
}

// Tried first up to the likely distance, the cast still gives the whole sweep's first hit, met within
// that distance or only past it.
TEST_F(PhysicsTest, ANearFirstSphereCastGivesTheWholeSweepsFirstHit) {
    // With radius 0.4 the sphere touches the near box after 3.9 - 0.4 = 3.5 and the far one after
    // 11.9 - 0.4 = 11.5; the likely distances are picked around these two.
    Box("near", {0, 0, 4}, {2, 2, 0.2f});
    Box("far", {0, 0, 12}, {2, 2, 0.2f}, kPlayerLayer);
    const uint32_t all = LayerMask::kEverything, hero = 1u << kPlayerLayer;
    struct Case {
        // At 6 the near box lies within the first try, at 2 it lies past it, and with the hero
        // mask the hit at 11.5 is past 6 as well. The values 30, longer than the whole cast of 20,
        // and -1 must not change the answer either.
        float likely;
        uint32_t mask;
        const char* first;
    } cases[] = {{6.f, all, "near"}, {2.f, all, "near"}, {6.f, hero, "far"}, {30.f, all, "near"}, {-1.f, hero, "far"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "likely " << c.likely << " mask " << c.mask);
        RaycastHit whole, hit;
        ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, 0, 1}, whole, 20.f, c.mask, QueryTriggerInteraction::Collide));
        ASSERT_TRUE(SphereCastNearFirst({0, 0, 0}, 0.4f, {0, 0, 1}, hit, c.likely, 20.f, c.mask, QueryTriggerInteraction::Collide));
        EXPECT_EQ(hit.collider->gameObject()->name(), c.first);
        // The plain cast over the full length is the reference: collider and distance must both
        // agree with it.
        EXPECT_EQ(hit.collider, whole.collider);
        EXPECT_NEAR(hit.distance, whole.distance, 1e-3f);
    }
    // No collider is on the enemy layer, so neither the near part nor the rest of the path may
    // give a hit.
    RaycastHit hit;
    EXPECT_FALSE(SphereCastNearFirst({0, 0, 0}, 0.4f, {0, 0, 1}, hit, 6.f, 20.f, 1u << kEnemyLayer,
                                     QueryTriggerInteraction::Collide));
    // The far box would be met after 11.5, so a cast of 10 must miss; a search past the likely
    // distance still has to respect the full length.
    EXPECT_FALSE(SphereCastNearFirst({0, 0, 0}, 0.4f, {0, 0, 1}, hit, 6.f, 10.f, hero, QueryTriggerInteraction::Collide))
        << "past the whole sweep's end";
}

// A body of several colliders: the part a cast starts in is skipped, the others still count, and a body the
// mask leaves out is passed through.
TEST_F(PhysicsTest, SphereCastFromInsideABodySkipsOnlyThePartItStartsIn) {
    // The core surrounds the start and the shield is ahead on the same body, so skipping the whole
    // body instead of one part would wrongly give the wall.
    GameObject* body = GameObject::Create("body");
    body->AddComponent<Rigidbody>()->set_isKinematic(true);
    GameObject* core = Box("core", {0, 0, 0}, {1, 2, 1});
    GameObject* shield = Box("shield", {0, 0, 3}, {2, 2, 0.5f});
    core->transform()->SetParent(body->transform());
    shield->transform()->SetParent(body->transform());
    Box("wall", {0, 0, 8}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 20.f, LayerMask::kEverything, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "shield");
    // The shield's near face is at 3 - 0.25 = 2.75, less the radius of the sphere.
    EXPECT_NEAR(hit.distance, 2.75f - 0.3f, 0.02f);

    // The layers change after the colliders exist and with no step between, so the next cast must
    // filter by the new layers.
    core->set_layer(kPlayerLayer);
    shield->set_layer(kPlayerLayer);
    const uint32_t notPlayer = LayerMask::kEverything & ~(1u << kPlayerLayer);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 20.f, notPlayer, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
    // With both parts masked out the sphere goes on to the wall's face at 8 - 0.5 = 7.5.
    EXPECT_NEAR(hit.distance, 7.5f - 0.3f, 0.02f);
}

// The grid holds 150 enemy balls, the 75 with an even index being triggers, and the query sphere
// of radius 20 covers them all.
TEST_F(PhysicsTest, OverlapSphereFillsTheCallersBufferAndReturnsTheCount) {
    for (int i = 0; i < 150; ++i)
        Ball("enemy", {static_cast<float>(i % 15) * 0.6f - 4.f, 0, static_cast<float>(i / 15) * 0.6f - 3.f}, 0.25f, kEnemyLayer,
             i % 2 == 0);
    Ball("hero", {0, 0, 0}, 0.4f, kPlayerLayer);
    std::array<Collider*, 100> buffer{};
    // There are more matches than places, so the result is the number written, capped at the
    // buffer's size, and not the number found.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.f, buffer, 1024, QueryTriggerInteraction::Collide), 100);
    for (Collider* c : buffer) ASSERT_EQ(c->gameObject()->layer(), kEnemyLayer);
    std::vector<Collider*> big(300, nullptr);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.f, big.data(), 300, 1024, QueryTriggerInteraction::Collide), 150);
    // Entries past the returned count are left alone, so a caller must use the count and not look
    // at stale entries.
    EXPECT_EQ(big[150], nullptr);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.f, big.data(), 300, 1024, QueryTriggerInteraction::Ignore), 75);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.f, big.data(), 300, 256), 1);
    // A zero capacity or a null buffer gives a count of 0, and nothing is written.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.f, big.data(), 0, 1024), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.f, nullptr, 10, 1024), 0);
    // Without a mask or a trigger choice the hero is counted along with the 150 enemies.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 20.f).size(), 151u);
}

TEST_F(PhysicsTest, OverlapTestsTheShapeNotItsBox) {
    GameObject* diamond = Box("diamond", {0, 0, 0}, {2, 2, 2});
    // Turned by 45 degrees, the box has its corners on the axes at sqrt(2), about 1.414, while its
    // bounds reach that far in x and z together.
    diamond->transform()->set_rotation(Quat::Euler(0, 45, 0));
    // Inside the rotated box's bounds but outside the box itself.
    EXPECT_FALSE(Physics::CheckSphere({1.2f, 0, 1.2f}, 0.1f));
    // On the x axis 1.2 is short of the corner at 1.414, so this point lies inside. At (1.2, 1.2)
    // the nearest face is about 0.7 away, far more than the query's 0.1, although that point is
    // within the bounds.
    EXPECT_TRUE(Physics::CheckSphere({1.2f, 0, 0}, 0.1f));
    // The point nearest to one far out on x is the corner, which checks that the rotation is
    // applied in ClosestPoint too.
    Vector3 cp = diamond->GetComponent<Collider>()->ClosestPoint({5, 0, 0});
    EXPECT_NEAR(cp.x, std::sqrt(2.f), 1e-3f);
    Bounds b = diamond->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.extents.x, std::sqrt(2.f), 1e-3f);

    GameObject* cap = GameObject::Create("capsule");
    cap->transform()->set_position({10, 0, 0});
    cap->AddComponent<CapsuleCollider>();  // radius 0.5, height 2, along Y
    // The upper cap is centred at y = 0.5 and ends at y = 1, so the point at 0.95 is inside on the
    // axis. Moved 0.45 sideways it is about 0.64 from the cap's centre, outside the radius of 0.5.
    EXPECT_TRUE(Physics::CheckSphere({10, 0.95f, 0}, 0.01f));
    EXPECT_FALSE(Physics::CheckSphere({10.45f, 0.95f, 0}, 0.01f));  // beside the rounded end
}

// The mask 9217 is 8192 + 1024 + 1, that is layers 13, 10 and 0. The hero overlaps the box but is
// filtered out by layer, and the far box is filtered out by distance.
TEST_F(PhysicsTest, OverlapBoxWithTheProjectileSpawnMask) {
    Box("default", {0, 0, 0}, {1, 1, 1}, 0);
    Box("enemy", {1, 0, 0}, {1, 1, 1}, kEnemyLayer);
    Box("ground", {0, -1, 0}, {5, 1, 5}, kGroundLayer);
    Box("hero", {-1, 0, 0}, {1, 1, 1}, kPlayerLayer);
    Box("far", {0, 0, 10}, {1, 1, 1}, 0);
    // The extents are half sizes: the box reaches down to y = -0.6 and so touches the ground's top
    // at -0.5, which full sizes would miss.
    auto found = Physics::OverlapBox({0, 0, 0}, {1.2f, 0.6f, 0.6f}, Quaternion(1, 0, 0, 0), 9217);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject()->name());
    // The query's order is no part of the contract, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"default", "enemy", "ground"}));
    EXPECT_EQ(9217u, LayerMask::GetMask({"Default", "Enemy", "Ground"}));
    // The buffer form finds the same colliders and stops when the buffer is full.
    Collider* buffer[4] = {};
    // The array is taken with its length, so four places are offered and three are filled.
    ASSERT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1.2f, 0.6f, 0.6f}, buffer, Quaternion(1, 0, 0, 0), 9217), 3);
    // Compared without regard to order, as the two forms need not list the colliders in the same
    // order.
    EXPECT_TRUE(std::is_permutation(buffer, buffer + 3, found.begin()));
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1.2f, 0.6f, 0.6f}, std::span(buffer, 2), Quaternion(1, 0, 0, 0), 9217), 2);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1.2f, 0.6f, 0.6f}, std::span<Collider*>(), Quaternion(1, 0, 0, 0), 9217), 0);
}

// The ball goes from x = -5 to 5 in steps of 0.1 and overlaps the zone while its centre is within
// 1.5 of the middle. That is about 30 steps, hence one enter, one exit and many stays.
TEST_F(PhysicsTest, TriggerEnterAndExitFireOncePerPassage) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 14, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* hero = Ball("hero", {-5, 0, 0}, 0.5f, kPlayerLayer);
    auto* rb = hero->AddComponent<Rigidbody>();
    rb->set_isKinematic(true);
    auto* heroRec = hero->AddComponent<Recorder>();
    for (int i = 0; i < 100; ++i) {
        // The target is taken from the transform again before each step, so it relies on the step
        // having written the last move back.
        rb->MovePosition(hero->transform()->position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(zoneRec->enter, 1);
    EXPECT_EQ(zoneRec->exit, 1);
    EXPECT_GT(zoneRec->stay, 10);
    // Both sides of the pair are told, the moving solid as well as the trigger.
    EXPECT_EQ(heroRec->enter, 1);
    EXPECT_EQ(heroRec->exit, 1);
    ASSERT_EQ(zoneRec->others.size(), 1u);
    EXPECT_EQ(zoneRec->others[0], "hero");
    EXPECT_EQ(zoneRec->hitEnter, 0);  // triggers never raise collisions
    EXPECT_NEAR(hero->transform()->position().x, 5.f, 1e-3f);
}

TEST_F(PhysicsTest, ColliderDisabledOrDestroyedInsideATriggerRaisesExitOnce) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* a = Ball("a", {0, 0, 0}, 0.5f);
    a->AddComponent<Rigidbody>()->set_isKinematic(true);
    GameObject* b = Ball("b", {1, 0, 0}, 0.5f);
    b->AddComponent<Rigidbody>()->set_isKinematic(true);
    // Both balls are inside the zone from the start, and the first contact still counts as an
    // entry.
    Steps(2);
    EXPECT_EQ(zoneRec->enter, 2);

    auto* col = a->GetComponent<SphereCollider>();
    col->set_enabled(false);
    EXPECT_EQ(zoneRec->exit, 1);  // at once, while the collider still exists
    Steps(3);
    // The pair was already closed when the collider was disabled, so the following steps must not
    // report the exit again.
    EXPECT_EQ(zoneRec->exit, 1);
    col->set_enabled(true);
    Steps(1);
    // Enabling it again makes a new passage: the two first entries plus this one give 3.
    EXPECT_EQ(zoneRec->enter, 3);

    Destroy(b);
    Steps(3);
    // The exit is checked after steps have run, so the test does not demand that Destroy raises it
    // at once, unlike disabling and deactivating.
    EXPECT_EQ(zoneRec->exit, 2);
    a->SetActive(false);
    // Deactivating the object acts like disabling its collider: the exit is there before a step
    // runs.
    EXPECT_EQ(zoneRec->exit, 3);
    Steps(2);
    EXPECT_EQ(zoneRec->exit, 3);
}

TEST_F(PhysicsTest, DisablingAColliderInsideItsOwnEnterCallbackIsSafe) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    auto* rec = zone->AddComponent<Recorder>();
    // The zone switches off its own trigger while the step is delivering the callback, so the
    // delivery must cope with its pair vanishing under it.
    rec->disableOnEnter = zone->GetComponent<BoxCollider>();
    GameObject* a = Ball("a", {0, 0, 0}, 0.5f);
    a->AddComponent<Rigidbody>()->set_isKinematic(true);
    Steps(3);
    EXPECT_EQ(rec->enter, 1);
    EXPECT_EQ(rec->exit, 1);
    // The pair ends during its entry, so no stay may follow, in that step or in the later ones.
    EXPECT_EQ(rec->stay, 0);
}

// The collider sits on a child and the Rigidbody on the parent. The entry has to reach the
// recorders on both objects, once each.
TEST_F(PhysicsTest, ChildColliderReportsToItsBodysObject) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    GameObject* body = GameObject::Create("body");
    body->transform()->set_position({0, 0, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->set_isKinematic(true);
    auto* bodyRec = body->AddComponent<Recorder>();
    GameObject* child = Ball("hand", {0.5f, 0, 0}, 0.3f);
    child->transform()->SetParent(body->transform());
    auto* childRec = child->AddComponent<Recorder>();
    // The attachment is expected right after reparenting, before a step runs.
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), rb);
    Steps(2);
    EXPECT_EQ(bodyRec->enter, 1);
    EXPECT_EQ(childRec->enter, 1);
    (void)zone;
}

// Force and Acceleration act over the step's 0.02 s, Impulse and VelocityChange act whole; Force
// and Impulse are divided by the mass. With push 10 and mass 2 the speeds are 0.1, 0.2, 5 and 10.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsExpected) {
    struct Case {
        ForceMode mode;
        float expectVx;  // mass 2, push 10 along x, one step of 0.02 s
    };
    const Case cases[] = {
        {ForceMode::Force, 10.f / 2.f * 0.02f},
        {ForceMode::Acceleration, 10.f * 0.02f},
        {ForceMode::Impulse, 10.f / 2.f},
        {ForceMode::VelocityChange, 10.f},
    };
    for (const Case& c : cases) {
        // Each case needs an empty world, as the ball of the previous case would stand at the same
        // place and collide with the new one.
        EngineReset::ResetAll();
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* g = Ball("ball", {0, 0, 0}, 0.5f);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->set_mass(2.f);
        rb->set_useGravity(false);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectVx, 1e-4f);
        Steps(1);  // a continuous force lasts one step only
        EXPECT_NEAR(rb->velocity().x, c.expectVx, 1e-4f);
        // Both steps move the ball at the new speed, the first one included, so it covers the
        // speed times 0.04 s.
        EXPECT_NEAR(g->transform()->position().x, c.expectVx * 0.04f, 1e-4f);
    }
}

// Adds the force anew on each fixed update, as a continuous force does not outlast its step. The
// body pointer must be set before the first step runs.
class Pusher : public MonoBehaviour {
public:
    Rigidbody* rb = nullptr;
    void FixedUpdate() override { rb->AddForce({20, 0, 0}); }
};

TEST_F(PhysicsTest, PushedBodyStopsAgainstAWallAndReportsTheContact) {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40}, kGroundLayer);
    GameObject* wall = Box("wall", {5.5f, 1, 0}, {1, 4, 4});
    auto* wallRec = wall->AddComponent<Recorder>();
    GameObject* ball = Ball("ball", {0, 0.5f, 0}, 0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    // Without rotation the ball slides instead of rolling, so the simple formula for its path
    // holds.
    rb->set_constraints(RigidbodyConstraints::FreezeRotation);
    auto* rec = ball->AddComponent<Recorder>();
    ball->AddComponent<Pusher>()->rb = rb;
    Steps(25);
    // x = a t^2 / 2 with a = 20 (mass 1); friction on the floor slows it a little.
    EXPECT_NEAR(ball->transform()->position().x, 0.5f * 20.f * 0.5f * 0.5f, 0.6f);
    // Five more seconds let the ball reach the wall and settle, while the push goes on pressing it
    // there.
    Steps(250);
    const Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 4.5f, 0.02f);  // wall face at 5, radius 0.5
    EXPECT_NEAR(p.y, 0.5f, 0.05f);  // resting on the floor
    EXPECT_NEAR(rb->velocity().x, 0.f, 0.05f);
    // A lasting contact counts as one entry; a ball that bounced off and came back would raise it
    // again.
    EXPECT_EQ(wallRec->hitEnter, 1);
    EXPECT_GE(rec->hitEnter, 2);  // the floor and the wall
    // The two sides get opposite normals, each pointing toward the receiver. The ball's last
    // normal is the wall's because it met the floor earlier.
    EXPECT_NEAR(wallRec->lastNormal.x, 1.f, 0.05f);  // toward the wall from the ball
    EXPECT_NEAR(rec->lastNormal.x, -1.f, 0.05f);
}

// Three balls start at the same height and differ only in what holds them, so the one that falls
// shows that gravity was acting on the scene.
TEST_F(PhysicsTest, GravityConstraintsAndKinematicSwitch) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, kGroundLayer);
    GameObject* a = Ball("falls", {0, 3, 0}, 0.5f);
    auto* ra = a->AddComponent<Rigidbody>();
    GameObject* b = Ball("frozenY", {3, 3, 0}, 0.5f);
    auto* rbB = b->AddComponent<Rigidbody>();
    rbB->set_constraints(RigidbodyConstraints::FreezePositionY);
    GameObject* c = Ball("floats", {-3, 3, 0}, 0.5f);
    c->AddComponent<Rigidbody>()->set_useGravity(false);
    // Falling from 3 to 0.5 takes about 0.7 s, so 3 s leave plenty of time to come to rest.
    Steps(150);
    EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->transform()->position().y, 3.f, 1e-4f);
    EXPECT_NEAR(c->transform()->position().y, 3.f, 1e-4f);
    ra->set_isKinematic(true);
    // A kinematic body stays where code puts it: gravity must not move it in the following steps.
    a->transform()->set_position({0, 5, 0});
    Steps(10);
    EXPECT_NEAR(a->transform()->position().y, 5.f, 1e-5f);
    ra->set_isKinematic(false);
    // The ball is dynamic again and in the air. Ten running steps would drop it by about 0.2, far
    // over the tolerance, so an unchanged height shows that no step ran.
    Time::SetTimeScale(0.f);  // no steps while paused
    Steps(10);
    EXPECT_NEAR(a->transform()->position().y, 5.f, 1e-5f);
}

// A body's turn and its inertia in the world follow its basis: turned by code, a long box spins up
// most easily about its long axis wherever that now points; a body at rest turns once it is spun.
TEST_F(PhysicsTest, ABodysInertiaAndTurnFollowItsBasis) {
    GameObject* g = Box("rod", {0, 5, 0}, {1, 1, 3});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    // Measures how much spin a unit of angular impulse gives about an axis. The spin is cleared
    // before and after, so the calls do not affect one another, and it is read without a step
    // because an impulse takes effect at once.
    auto gain = [&](Vector3 axis) {
        rb->set_angularVelocity(Vector3(0.f));
        rb->AddTorque(axis, ForceMode::Impulse);
        const float w = glm::dot(rb->angularVelocity(), axis);
        rb->set_angularVelocity(Vector3(0.f));
        return w;
    };
    Steps(3);
    // For a 1 x 1 x 3 box the inertia is proportional to 1 + 1 about the long axis and to 1 + 9
    // across it, so the gains differ by a factor of 5; the test asks for more than 3.
    EXPECT_GT(gain({0, 0, 1}), 3.f * gain({1, 0, 0}));  // long along z
    // A quarter turn about y points the long side along x, so the easy axis has to change with it.
    // An inertia kept from the old basis would fail the next check.
    g->transform()->set_rotation(Quat::AngleAxis(90.f, {0, 1, 0}));
    Steps(2);
    EXPECT_GT(gain({1, 0, 0}), 3.f * gain({0, 0, 1}));  // long along x now

    const Quaternion still = g->transform()->rotation();
    Steps(3);
    // The last gain call left the spin at zero, so the rotation must stay put.
    EXPECT_LT(Quat::Angle(still, g->transform()->rotation()), 1e-3f);
    rb->set_angularVelocity({0, 2, 0});
    Steps(1);
    // At 2 radians per second one step turns the body by 0.04 radians, about 2.3 degrees.
    EXPECT_NEAR(Quat::Angle(still, g->transform()->rotation()), 2.f * 0.02f * 180.f / 3.14159265f, 0.05f);
    rb->set_angularVelocity({2, 0, 0});
    // Taken anew, as the previous step has already turned the body away from the earlier
    // reference.
    const Quaternion before = g->transform()->rotation();
    Steps(1);
    EXPECT_NEAR(Quat::Angle(before, g->transform()->rotation()), 2.f * 0.02f * 180.f / 3.14159265f, 0.05f);
}

// At 3 units per step the shot stands at z = 3 and then at 6, so the wall around 5 is never
// touched at the end of a step. Only a mode that looks along the path can stop it.
TEST_F(PhysicsTest, ContinuousDetectionStopsFastBodiesThatDiscreteStepsTunnel) {
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    };
    for (Case c : {Case{CollisionDetectionMode::Discrete, false}, Case{CollisionDetectionMode::Continuous, true},
                   Case{CollisionDetectionMode::ContinuousDynamic, true}}) {
        EngineReset::ResetAll();
        SCOPED_TRACE(static_cast<int>(c.mode));
        Box("thinWall", {0, 0, 5}, {4, 4, 0.1f});
        GameObject* shot = Ball("shot", {0, 0, 0}, 0.1f, 9);
        auto* rb = shot->AddComponent<Rigidbody>();
        rb->set_useGravity(false);
        rb->set_collisionDetectionMode(c.mode);
        rb->set_velocity({0, 0, 150});  // 3 units per step
        Steps(5);
        // The same comparison serves both outcomes: an unhindered shot is at z = 15 after five
        // steps, a stopped one is still in front of the wall.
        EXPECT_EQ(shot->transform()->position().z < 5.f, c.stopped) << shot->transform()->position().z;
    }
}

TEST_F(PhysicsTest, IgnoredLayersAndPairsPassThrough) {
    Box("floorA", {0, -0.5f, 0}, {4, 1, 4}, kGroundLayer);
    Box("floorB", {10, -0.5f, 0}, {4, 1, 4}, kGroundLayer);
    GameObject* a = Ball("a", {0, 1, 0}, 0.5f, kEnemyLayer);
    a->AddComponent<Rigidbody>();
    GameObject* b = Ball("b", {10, 1, 0}, 0.5f, kPlayerLayer);
    b->AddComponent<Rigidbody>();
    // One ball is let through by a pair of layers, the other by a pair of colliders. The query
    // below swaps the layers, so the setting must hold in either order.
    Physics::IgnoreLayerCollision(kEnemyLayer, kGroundLayer);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kGroundLayer, kEnemyLayer));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kPlayerLayer, kGroundLayer));
    // Names just these two colliders; the check above shows that their layers still collide with
    // each other.
    Physics::IgnoreCollision(b->GetComponent<Collider>(), GameObject::Find("floorB")->GetComponent<Collider>());
    // In 1.2 s a free ball falls about 7 units, so both end far below the floors if nothing holds
    // them.
    Steps(60);
    EXPECT_LT(a->transform()->position().y, -1.f);
    EXPECT_LT(b->transform()->position().y, -1.f);
    // A trigger moved to an ignored layer at run time stops seeing what it overlaps.
    GameObject* zone = Box("roomTrigger", {20, 0, 0}, {4, 4, 4}, 0, true);
    auto* rec = zone->AddComponent<Recorder>();
    GameObject* enemy = Ball("enemy", {20, 0, 0}, 0.5f, kEnemyLayer);
    enemy->AddComponent<Rigidbody>()->set_isKinematic(true);
    Steps(2);
    EXPECT_EQ(rec->enter, 1);
    // This changes nothing for the zone yet, which is still on layer 0. The change of layer that
    // follows must end the overlap that was already reported.
    Physics::IgnoreLayerCollision(14, kEnemyLayer);
    zone->set_layer(14);
    Steps(2);
    EXPECT_EQ(rec->exit, 1);
    EXPECT_EQ(rec->enter, 1);

    // Bad input is reported, not fatal.
    Physics::IgnoreLayerCollision(-1, 40);
    Physics::IgnoreCollision(nullptr, b->GetComponent<Collider>());
}

TEST_F(PhysicsTest, ExplosionForcePushesAwayAndFallsOffWithDistance) {
    GameObject* nearBall = Ball("near", {1, 0, 0}, 0.2f);
    auto* rn = nearBall->AddComponent<Rigidbody>();
    rn->set_useGravity(false);
    GameObject* farBall = Ball("far", {0, 0, 3}, 0.2f);
    auto* rf = farBall->AddComponent<Rigidbody>();
    rf->set_useGravity(false);
    GameObject* outBall = Ball("out", {0, 0, -20}, 0.2f);
    auto* ro = outBall->AddComponent<Rigidbody>();
    ro->set_useGravity(false);
    // The push fades linearly with the distance to the body's centre: 10 * (1 - 1 / 10) = 9 and 10
    // * (1 - 3 / 10) = 7. The third ball, at 20, is beyond the radius of 10 and gets exactly
    // nothing. VelocityChange acts at once, so no step is needed.
    for (Rigidbody* r : {rn, rf, ro}) r->AddExplosionForce(10.f, {0, 0, 0}, 10.f, 0.f, ForceMode::VelocityChange);
    EXPECT_NEAR(rn->velocity().x, 9.f, 1e-4f);
    EXPECT_NEAR(rf->velocity().z, 7.f, 1e-4f);
    EXPECT_EQ(ro->velocity(), Vector3(0.f));
}

TEST_F(PhysicsTest, ComponentsLoadTheirFieldsByName) {
    const TypeInfo* box = TypeRegistry::Find("BoxCollider");
    const TypeInfo* body = TypeRegistry::Find("Rigidbody");
    ASSERT_TRUE(box && body);
    EXPECT_TRUE(box->IsA(TypeRegistry::Find("Collider")));
    GameObject* g = GameObject::Create("loaded");
    // The object is inactive while its fields are loaded, so the collider enters the world later
    // with its final values and not with the defaults.
    g->SetActive(false);
    auto* c = static_cast<BoxCollider*>(g->AddComponent(box));
    auto* r = static_cast<Rigidbody*>(g->AddComponent(body));
    LoadContext ctx;
    ctx.strict = true;
    box->ReadFields(c, Json::parse(R"({"m_isTrigger": true, "m_center": [0, 1, 0], "m_size": [2, 3, 4]})"), ctx);
    body->ReadFields(r, Json::parse(R"({"m_mass": 3, "m_isKinematic": true, "m_useGravity": false, "m_constraints": 112})"), ctx);
    EXPECT_TRUE(ctx.ok());
    EXPECT_TRUE(c->isTrigger());
    EXPECT_EQ(c->size(), Vector3(2, 3, 4));
    // The plain number 112 from the data has to come out as the named constraint.
    EXPECT_EQ(r->constraints(), RigidbodyConstraints::FreezeRotation);
    g->SetActive(true);
    // Activation is what registers the collider and ties it to the body on the same object.
    EXPECT_TRUE(c->registered());
    EXPECT_EQ(c->attachedRigidbody(), r);
    // The loaded centre offset of 1 shows up in the world bounds.
    EXPECT_NEAR(c->bounds().center.y, 1.f, 1e-5f);

    GameObject* copy = World::Instantiate(g, {5, 0, 0}, Quaternion(1, 0, 0, 0));
    auto* cc = copy->GetComponent<BoxCollider>();
    ASSERT_TRUE(cc);
    EXPECT_TRUE(cc->registered());
    EXPECT_EQ(cc->size(), Vector3(2, 3, 4));
    // The copy's collider must belong to the copy's own body and not still point to the
    // original's.
    EXPECT_EQ(cc->attachedRigidbody(), copy->GetComponent<Rigidbody>());
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_NEAR(cc->bounds().center.x, 5.f, 1e-5f);
}

TEST_F(PhysicsTest, MeshColliderIsHitAndBadMeshesAreRefused) {
    GameObject* g = GameObject::Create("ramp");
    g->set_layer(kGroundLayer);
    auto* m = g->AddComponent<MeshCollider>();
    // Two triangles form a flat square at y = 0, wound so that their right-hand normals point up,
    // toward the ray.
    m->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit, 10.f, 1u << kGroundLayer));
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
    // The sphere at height 0.2 with radius 0.3 reaches the surface; at height 0.5 the same sphere
    // stays 0.2 above it.
    EXPECT_TRUE(Physics::CheckSphere({0, 0.2f, 0}, 0.3f, 1u << kGroundLayer));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.5f, 0}, 0.3f, 1u << kGroundLayer));
    m->SetMesh({{0, 0, 0}}, {0, 1, 2});  // index out of range
    // A refused mesh also takes the earlier one away, so the ray that hit before now finds
    // nothing.
    EXPECT_FALSE(m->registered());
    EXPECT_FALSE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit, 10.f, 1u << kGroundLayer));
}

}  // namespace

namespace {

// The query grid is rebuilt after a move: a collider moved this frame is found where it now is.
TEST_F(PhysicsTest, OverlapFindsAColliderMovedInTheSameFrame) {
    GameObject* ball = Ball("ball", {0, 0, 0}, 0.5f, kEnemyLayer);
    Ball("other", {20, 0, 0}, 0.5f, kEnemyLayer);
    // Makes the query structure exist with the old position before the ball is moved.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f, 1024));
    ball->transform()->set_position({10, 0, 0});
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f, 1024));
    // The centre is 0.1 off the ball's surface, so a radius of 0.2 touches it at the new place.
    std::vector<Collider*> found = Physics::OverlapSphere({10, 0, 0.6f}, 0.2f, 1024);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), ball);
    // A body moved by the step is found at its new pose before any transform is touched.
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    rb->set_velocity({0, 0, 50});
    // Calls the simulation directly with a step of 0.1 s, which should carry the ball about 5
    // units.
    Physics::Simulate(0.1f);
    const Vector3 p = ball->transform()->position();
    // Guards the checks below: without a real move the old and the new place would be the same and
    // prove nothing.
    ASSERT_GT(p.z, 2.f);
    EXPECT_TRUE(Physics::CheckSphere(p, 0.1f, 1024));
    EXPECT_FALSE(Physics::CheckSphere({10, 0, 0}, 0.1f, 1024));
    // A resized shape is tested at its new size.
    ball->GetComponent<SphereCollider>()->set_radius(2.f);
    // A point 1.8 from the centre is out of reach for the old radius of 0.5 and inside the new one
    // of 2.
    EXPECT_TRUE(Physics::CheckSphere(p + Vector3(1.8f, 0, 0), 0.1f, 1024));
}

// A collider reparented under another object is found where its new parent carries it.
TEST_F(PhysicsTest, ReparentedColliderFollowsItsNewParentInQueries) {
    GameObject* first = GameObject::Create("first");
    first->transform()->set_position({0, 0, 0});
    GameObject* second = GameObject::Create("second");
    second->transform()->set_position({30, 0, 0});
    GameObject* child = Ball("child", {0, 0, 0}, 0.5f, kEnemyLayer);
    child->transform()->SetParent(first->transform(), false);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f, 1024));
    // The local position stays at zero, so the child jumps to the new parent's place without its
    // own position having been set.
    child->transform()->SetParent(second->transform(), false);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f, 1024));
    EXPECT_TRUE(Physics::CheckSphere({30, 0, 0}, 0.1f, 1024));
    // Moving only the parent must carry the child, and moving it after the reparenting shows that
    // the new link is the one followed.
    second->transform()->set_position({40, 0, 5});
    EXPECT_FALSE(Physics::CheckSphere({30, 0, 0}, 0.1f, 1024));
    std::vector<Collider*> found = Physics::OverlapSphere({40, 0, 5}, 0.1f, 1024);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), child);
    // Under a moving body it follows the body through a step.
    auto* rb = second->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    rb->set_velocity({0, 0, 50});
    Physics::Simulate(0.1f);
    const Vector3 p = child->transform()->position();
    // Starting at z = 5 with 5 units of travel, the child should be near 10, clear of the old
    // place that is checked last.
    ASSERT_GT(p.z, 7.f);
    // The body was added to the parent after the child was already there, and the child's collider
    // must have become part of it.
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_TRUE(Physics::CheckSphere(p, 0.1f, 1024));
    EXPECT_FALSE(Physics::CheckSphere({40, 0, 5}, 0.1f, 1024));
}

}  // namespace

TEST_F(PhysicsTest, TheProjectsTableKeepsShotsFromTouchingEachOtherOnly) {
    const int shotLayer = LayerMask::NameToLayer("Projectile");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(shotLayer, shotLayer));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(shotLayer, kEnemyLayer));
    // The two shots overlap heavily, so no entry between them can only be due to the layer table.
    GameObject* shotA = Box("shotA", {0, 0, 0}, {1, 1, 1}, shotLayer, true);
    auto* recA = shotA->AddComponent<Recorder>();
    shotA->AddComponent<Rigidbody>()->set_isKinematic(true);
    GameObject* shotB = Box("shotB", {0.2f, 0, 0}, {1, 1, 1}, shotLayer, true);
    shotB->AddComponent<Rigidbody>()->set_isKinematic(true);
    Steps(2);
    EXPECT_EQ(recA->enter, 0);
    GameObject* enemy = Ball("enemy", {0, 0, 0.3f}, 0.5f, kEnemyLayer);
    enemy->AddComponent<Rigidbody>()->set_isKinematic(true);
    Steps(2);
    // The same trigger does report an enemy, which shows that it works and that just the pair of
    // shot layers is shut off.
    EXPECT_EQ(recA->enter, 1);
    // A reset keeps the project's table.
    EngineReset::ResetAll();
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(shotLayer, shotLayer));
}

namespace {

// A small trigger shot with its body at high speed meets a thin wall it would step over.
TEST_F(PhysicsTest, FastSmallTriggerMeetsAThinWallOnItsPath) {
    struct Case {
        float speed;  // metres per second; one fixed step moves it speed * 0.02 m
        Vector3 wallSize;
        bool sphereWall;
    };
    const Case cases[] = {
        {400.f, {6, 6, 0.05f}, false},  // 8 m a step past a 5 cm wall
        {150.f, {6, 6, 0.02f}, false},
        {400.f, {0, 0, 0}, true},       // a small ball in the way
        {150.f, {6, 6, 6}, false},      // a thick block it stops in for a step: told once, as before
    };
    for (const Case& k : cases) {
        EngineReset::ResetAll();
        GameObject* wall = k.sphereWall ? Ball("wall", {0, 1, 10}, 0.1f) : Box("wall", {0, 1, 10}, k.wallSize);
        GameObject* shot = Ball("shot", {0, 1, 0}, 0.2f, 0, true);
        auto* rb = shot->AddComponent<Rigidbody>();
        rb->set_useGravity(false);
        auto* rec = shot->AddComponent<Recorder>();
        auto* wallRec = wall->AddComponent<Recorder>();
        // One step at rest comes first, so the flight starts from a pose the step has already
        // seen.
        Steps(1);
        rb->set_velocity({0, 0, k.speed});
        // Stops once the shot is well past the wall, with ten steps as the limit; at 150 that is 3
        // m a step, so up to 30 m.
        for (int i = 0; i < 10 && shot->transform()->position().z < 30.f; ++i) Steps(1);
        EXPECT_GT(shot->transform()->position().z, 20.f) << k.speed;
        // In the thick block, spanning z from 7 to 13, the shot ends steps at 9 and 12. Both the
        // path test and the overlap test can see it there, and still one entry and one exit may
        // come out.
        EXPECT_EQ(rec->enter, 1) << k.speed;
        EXPECT_EQ(rec->exit, 1) << k.speed;
        EXPECT_EQ(wallRec->enter, 1) << k.speed;
        ASSERT_FALSE(rec->others.empty());
        EXPECT_EQ(rec->others.front(), "wall");
    }
}

// The path test adds only what the step's own tests would miss: a teleport is no path, and a slow
// shot is told as before.
TEST_F(PhysicsTest, PathTestOfTriggersKeepsWhatTheStepsReport) {
    Box("wall", {0, 1, 10}, {6, 6, 0.05f});
    Box("block", {0, 1, 40}, {6, 6, 6});
    GameObject* shot = Ball("shot", {0, 1, 0}, 0.2f, 0, true);
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    auto* rec = shot->AddComponent<Recorder>();
    Steps(1);
    // Moved by code far past the wall: not a path.
    shot->transform()->set_position({0, 1, 20});
    // The shot jumped from z = 0 to 20, across the wall at 10, with no speed: an entry here would
    // mean the jump was swept.
    Steps(2);
    EXPECT_EQ(rec->enter, 0);
    // Slow toward the big block: told when it reaches it, then every step while inside.
    rb->set_velocity({0, 0, 5});
    // Four seconds at 5 m/s bring the shot from 20 to the block's middle at 40, so it is still
    // inside at the end and no exit is due.
    Steps(200);
    EXPECT_EQ(rec->enter, 1);
    EXPECT_EQ(rec->exit, 0);
    EXPECT_GT(rec->stay, 0);
    ASSERT_EQ(rec->others.size(), 1u);
    EXPECT_EQ(rec->others[0], "block");
}

// A trigger with a path-hit mask keeps, each step it moves, the first solid collider on those layers
// its ball met along the path: the nearer of two, never a trigger or another layer, none once it stops.
TEST_F(PhysicsTest, PathHitKeepsTheFirstSolidColliderOnTheMaskAlongTheStep) {
    const int enemyLayer = kEnemyLayer;
    Box("sensor", {0, 1, 4}, {6, 6, 0.5f}, 0, true);
    Box("other layer", {0, 1, 6}, {6, 6, 0.5f}, enemyLayer);
    GameObject* near = Box("near", {0, 1, 10}, {6, 6, 0.02f});
    Box("far", {0, 1, 11}, {6, 6, 0.02f});
    GameObject* shot = Ball("shot", {0, 1, 0}, 0.2f, 0, true);
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    auto* c = shot->GetComponent<SphereCollider>();
    // Only layer 0 counts, so the box on the enemy layer is left out; the sensor is on layer 0 and
    // is left out for being a trigger.
    c->set_pathHitMask(1u << 0);
    Steps(1);
    RaycastHit hit;
    EXPECT_FALSE(c->PathHit(hit)) << "not moved";
    rb->set_velocity({0, 0, 300});  // 6 m a step
    Steps(1);
    EXPECT_FALSE(c->PathHit(hit)) << "only the trigger and the other layer on the first 6 m";
    Steps(1);
    // The second step goes from z = 6 to 12 and crosses both thin walls; the nearer one has to
    // win.
    ASSERT_TRUE(c->PathHit(hit));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    // The distance counts from where the step began: the near face at 9.99, less the radius 0.2
    // and the start at 6, gives 3.79.
    EXPECT_NEAR(hit.distance, 10.f - 0.01f - 0.2f - 6.f, 0.02f);
    EXPECT_NEAR(hit.point.z, 9.99f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    // As a sphere cast along the same path finds it.
    RaycastHit cast;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 6}, 0.2f, Vec3::forward, cast, 6.f, 1u << 0, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(cast.collider, hit.collider);
    EXPECT_NEAR(cast.distance, hit.distance, 1e-4f);
    // The wall gone before it is read: no hit.
    near->GetComponent<Collider>()->set_enabled(false);
    // The hit is checked when it is read, so a collider disabled since the step is not handed out.
    EXPECT_FALSE(c->PathHit(hit));
    // Stopped: nothing kept from an earlier step.
    near->GetComponent<Collider>()->set_enabled(true);
    // Puts the shot back in front of the wall, where the earlier hit would fit again if it had
    // been kept.
    shot->transform()->set_position({0, 1, 6});
    rb->set_velocity({0, 0, 0});
    Steps(1);
    Steps(1);
    EXPECT_FALSE(c->PathHit(hit));
    // Without a mask nothing is kept.
    c->set_pathHitMask(0);
    rb->set_velocity({0, 0, 300});
    Steps(1);
    // The shot moved in this step, so the missing hit comes from the cleared mask and not from
    // standing still.
    EXPECT_FALSE(c->PathHit(hit));
}

// A shot in steady flight looks ahead of its path: a thin wall that comes to be just ahead of it
// (made there, or moved there by code) is met and its path hit kept, whichever way the sweep finds
// it. A pair told to ignore each other is not told of the meeting; the path hit, a cast as a query
// makes it, still sees the wall.
TEST_F(PhysicsTest, ASteadyShotMeetsAWallThatComesToBeJustAhead) {
    enum class Wall { Made, Moved };
    struct Case {
        Wall wall;
        bool ignoreTheShotsPair;   // the shot and the wall ignore each other
        bool ignoreAnotherPair;    // two other colliders ignore each other
    };
    const Case cases[] = {
        {Wall::Made, false, false}, {Wall::Moved, false, false}, {Wall::Made, false, true},
        {Wall::Moved, false, true}, {Wall::Made, true, false},
    };
    for (const Case& k : cases) {
        EngineReset::ResetAll();
        GameObject* shot = Ball("shot", {0, 1, 0}, 0.2f, 0, true);
        auto* rb = shot->AddComponent<Rigidbody>();
        rb->set_useGravity(false);
        auto* rec = shot->AddComponent<Recorder>();
        auto* c = shot->GetComponent<SphereCollider>();
        c->set_pathHitMask(1u << 0);
        // A wall that is to be moved starts far behind the shot, so the shot cannot meet it before
        // it is placed ahead.
        GameObject* wall = k.wall == Wall::Moved ? Box("wall", {0, 1, -20}, {6, 6, 0.05f}) : nullptr;
        // The ignored pair has nothing to do with the shot; its mere presence must not change what
        // the shot is told.
        if (k.ignoreAnotherPair)
            Physics::IgnoreCollision(Ball("a", {30, 0, 0}, 0.5f)->GetComponent<Collider>(),
                                     Ball("b", {30, 0, 0}, 0.5f)->GetComponent<Collider>());
        Steps(1);
        rb->set_velocity({0, 0, 50});  // 1 m a step
        // Several steps at the same speed put the shot in steady flight before the wall appears.
        Steps(3);
        const float z = shot->transform()->position().z;
        ASSERT_GT(z, 2.f);
        // The shot advances by 1 m a step, so it stands about half a metre before the wall and
        // then half a metre past it. No step ends in touch with the thin wall, and only the path
        // can reveal it.
        const Vector3 ahead{0, 1, z + 2.5f};
        if (wall) wall->transform()->set_position(ahead);
        else wall = Box("wall", ahead, {6, 6, 0.05f});
        if (k.ignoreTheShotsPair) Physics::IgnoreCollision(c, wall->GetComponent<Collider>());
        bool pathHit = false;
        for (int i = 0; i < 6; ++i) {
            Steps(1);
            RaycastHit hit;
            // A path hit lasts for one step, so it is read after each one and gathered over the
            // flight.
            pathHit = pathHit || (c->PathHit(hit) && hit.collider == wall->GetComponent<Collider>());
        }
        const char* name = k.wall == Wall::Made ? "made" : "moved";
        ASSERT_GT(shot->transform()->position().z, ahead.z + 1.f) << name;
        // Ignoring the pair silences the callbacks only; the path hit is expected in every case.
        EXPECT_EQ(rec->enter, k.ignoreTheShotsPair ? 0 : 1) << name << k.ignoreAnotherPair;
        EXPECT_EQ(rec->exit, k.ignoreTheShotsPair ? 0 : 1) << name << k.ignoreAnotherPair;
        EXPECT_TRUE(pathHit) << name << k.ignoreAnotherPair;
    }
}

// Only transforms that changed are read again, whatever their depth; a query sees them at once.
TEST_F(PhysicsTest, QueriesSeeEveryMovedColliderAfterIncrementalReads) {
    // A chain of three objects with the collider at the bottom, so a move of an upper object
    // changes its place without touching its own transform.
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid");
    mid->transform()->SetParent(root->transform(), false);
    GameObject* leaf = Ball("leaf", {0, 0, 0}, 0.5f);
    leaf->transform()->SetParent(mid->transform(), false);
    GameObject* still = Ball("still", {50, 0, 0}, 0.5f);
    // The crowd does not move during the test; the count at the end shows that reading only the
    // changed colliders lost none of the others.
    for (int i = 0; i < 40; ++i) Ball("crowd", {static_cast<float>(i) - 20.f, 0, 30}, 0.3f);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    root->transform()->set_position({10, 0, 0});
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 0}, 0.1f));
    // This time the middle of the chain moves, on top of the root's earlier move, and both must
    // add up to (10, 0, 5).
    mid->transform()->set_localPosition({0, 0, 5});
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 5}, 0.1f));
    leaf->transform()->set_localScale({4, 4, 4});  // a new shape of twice the radius
    // A radius of 0.5 scaled by 4 is 2, so the ball reaches z = 7 and the point at 6.8 is inside.
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 6.8f}, 0.1f));
    // Reparented under a moved parent: read at its new place.
    leaf->transform()->SetParent(nullptr, false);
    // Without a parent the leaf keeps its local position and scale, so it is a ball of radius 2
    // around the origin.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 1.8f}, 0.1f));
    // Moves the shape through the collider's own centre while its transform stays as it was.
    still->GetComponent<SphereCollider>()->set_center({0, 0, 3});
    EXPECT_TRUE(Physics::CheckSphere({50, 0, 3}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({50, 0, 0}, 0.1f));
    // A collider destroyed before the next read leaves nothing behind.
    GameObject* gone = Ball("gone", {0, 0, -20}, 0.5f);
    gone->transform()->set_position({0, 0, -21});
    // The object goes while its last move has not been read by a query, so the pending entry must
    // be dropped with it.
    World::DestroyImmediate(gone);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, -21}, 0.6f));
    // Exactly the crowd is in reach: its farthest ball is 20 from the centre, and the leaf's
    // surface is 28 away.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 30}, 25.f).size(), 40u);
}

}  // namespace
