#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

using engine::physics_detail::Body;
using engine::physics_detail::DynamicsWorld;

namespace {

// One scene built twice: in the engine's world and in Bullet's own, body for body.
template <class World, class Dynamic>
struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(60, 0.5f, 60)};
    btSphereShape ball{0.5f};
    btBoxShape rod{btVector3(0.2f, 0.2f, 1.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // A body that may fall asleep, or one that never does; a loner pairs with nothing (a body
    // without a solid collider of its own).
    enum Kind { kSleeps, kAwake, kLoner };
    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, Kind kind = kAwake) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_linearSleepingThreshold = 0.05f;
        info.m_angularSleepingThreshold = 0.05f;
        if (mass > 0.f)
            bodies.push_back(std::make_unique<Dynamic>(info));
        else
            bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        if (kind == kAwake) b->forceActivationState(DISABLE_DEACTIVATION);
        if (kind == kLoner)
            world.addRigidBody(b, 0, 0);
        else
            world.addRigidBody(b);
        return b;
    }
    Scene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(&floorShape, 0.f, {0, -0.5f, 0});
        // More resting balls than the solver takes in one batch, with free bodies between them.
        for (int i = 0; i < 150; ++i) {
            Add(&ball, 1.f, {float(i % 15) * 3.f - 21.f, 0.5f, float(i / 15) * 3.f - 15.f}, i % 2 ? kSleeps : kAwake);
            if (i % 30 == 0) Add(&ball, 1.f, {float(i), 40.f, 0});  // falls without meeting anything yet
            if (i % 20 == 0) Add(&ball, 1.f, {float(i), 2.f, 5.f}, kLoner)->setLinearVelocity({0, 0, 30});  // a shot
            if (i % 50 == 0) {
                // A loner left still falls asleep; one more passes through the floor.
                btRigidBody* still = Add(&ball, 1.f, {float(i), 10.f, -5.f}, kLoner);
                still->setGravity({0, 0, 0});
                Add(&ball, 1.f, {float(i), 3.f, -5.f}, kLoner);
            }
        }
        btRigidBody* spun = Add(&rod, 2.f, {0, 30, 20});  // turns with its gyroscopic term
        spun->setAngularVelocity({3.f, 0.5f, 7.f});
        btRigidBody* drifting = Add(&ball, 1.f, {10, 30, 20});
        drifting->setGravity({0, 0, 0});
        drifting->setLinearVelocity({-0.f, 0.f, -0.f});
        drifting->setAngularFactor({0, 0, 0});
        drifting->setFlags(drifting->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    void Step() {
        // A pushed and twisted body, told anew each step as forces are cleared after it.
        btRigidBody* pushed = bodies[2].get();
        pushed->applyCentralForce({3.f, 1.f, -2.f});
        pushed->applyTorque({0.f, 0.4f, 0.1f});
        world.stepSimulation(1.f / 50.f, 0);
    }
};

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a.x(), &b.x(), 3 * sizeof(btScalar)) == 0; }

// The engine's world keeps results of the integration and hands bodies that meet nothing their
// step's force without the solver: every body must still move exactly as Bullet's own world moves it.
TEST(PhysicsStepTest, TheWorldMovesEveryBodyAsBulletsOwnWorldDoes) {
    auto ours = std::make_unique<Scene<DynamicsWorld, Body>>();
    auto theirs = std::make_unique<Scene<btDiscreteDynamicsWorld, btRigidBody>>();
    ASSERT_EQ(ours->bodies.size(), theirs->bodies.size());
    float spinInFlight = 0.f;
    for (int step = 0; step < 200; ++step) {
        ours->Step();
        if (step == 50) spinInFlight = ours->bodies[ours->bodies.size() - 2]->getAngularVelocity().length();
        theirs->Step();
        for (size_t i = 0; i < ours->bodies.size(); ++i) {
            const btRigidBody& a = *ours->bodies[i];
            const btRigidBody& b = *theirs->bodies[i];
            const btTransform& ta = a.getWorldTransform();
            const btTransform& tb = b.getWorldTransform();
            const bool same = Same(ta.getOrigin(), tb.getOrigin()) && Same(ta.getBasis()[0], tb.getBasis()[0]) &&
                              Same(ta.getBasis()[1], tb.getBasis()[1]) && Same(ta.getBasis()[2], tb.getBasis()[2]) &&
                              Same(a.getLinearVelocity(), b.getLinearVelocity()) &&
                              Same(a.getAngularVelocity(), b.getAngularVelocity()) &&
                              a.getActivationState() == b.getActivationState();
            ASSERT_TRUE(same) << "body " << i << " at step " << step;
        }
    }
    // The scene did what it is for: the pushed body fell and met the floor, the rod turned in flight,
    // resting bodies and a still loner fell asleep, a loner fell through the floor.
    EXPECT_LT(ours->bodies[2]->getWorldTransform().getOrigin().y(), 1.f);
    EXPECT_GT(spinInFlight, 1.f);
    int asleep = 0, lonersAsleep = 0, through = 0;
    for (const auto& b : ours->bodies) {
        const bool loner = b->getBroadphaseHandle()->m_collisionFilterMask == 0;
        asleep += b->getActivationState() == ISLAND_SLEEPING;
        lonersAsleep += loner && b->getActivationState() == ISLAND_SLEEPING;
        through += loner && b->getWorldTransform().getOrigin().y() < -1.f;
    }
    EXPECT_GT(asleep, 50);
    EXPECT_GT(lonersAsleep, 0);
    EXPECT_GT(through, 0);
}

}  // namespace
