#pragma once
// The physics layer's private state: the Bullet world, the known contact pairs and the scratch
// kept between steps. Only the engine's physics sources include it.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "engine/Layers.h"
#include "engine/Physics.h"

namespace engine {
namespace physics_detail {

// What a Bullet object stands for: one collider, or a body's compound of solid colliders.
struct Owner {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    Rigidbody* attached = nullptr;  // the body a collider's own object moves with
    int layer = 0;                  // as the collision matrix last saw it
    int sweepSlot = -1;             // while the step's trigger sweep runs: the moved trigger's place
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline Vector3 SafeDir(const Vector3& d) {
    float l = glm::length(d);
    return l > 1e-8f ? d / l : Vector3(0.f);
}

struct QueryFilter {
    uint32_t mask;
    QueryTriggerInteraction q;
};

// True when the shape of c already holds p within radius (casts skip such colliders).
inline bool StartsInside(const Collider* c, const Vector3& p, float radius) {
    if (c->kind() == Collider::Kind::Mesh) return false;
    Vector3 q = c->ClosestPointAt(c->syncedPose(), p);
    return glm::dot(q - p, q - p) <= radius * radius + 1e-10f;
}

// Closest points on the plain shapes (p itself when inside).
inline Vector3 ClosestOnSphere(const Vector3& c, float r, const Vector3& p) {
    Vector3 d = p - c;
    float l = glm::length(d);
    return l <= r ? p : c + d * (r / l);
}
inline Vector3 ClosestOnCapsule(const Vector3& a, const Vector3& b, float r, const Vector3& p) {
    Vector3 ab = b - a;
    float l2 = glm::dot(ab, ab);
    float t = l2 > 0.f ? Mathf::Clamp01(glm::dot(p - a, ab) / l2) : 0.f;
    Vector3 q = a + ab * t;
    Vector3 d = p - q;
    float l = glm::length(d);
    return l <= r ? p : q + d * (r / l);
}
inline Vector3 ClosestOnBox(const Vector3& c, const Quaternion& rotation, const Vector3& half, const Vector3& p) {
    Vector3 local = glm::inverse(rotation) * (p - c);
    return c + rotation * glm::clamp(local, -half, half);
}

// The plain shapes at a pose.
struct CapsuleAxis {
    Vector3 a, b;
    float r;
};
inline CapsuleAxis CapsuleAt(const CapsuleCollider* c, const Collider::Pose& pose) {
    Vector3 s = glm::abs(pose.scale);
    int d = std::clamp(c->direction(), 0, 2);
    float r = std::fabs(c->radius()) * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    float half = std::max(std::fabs(c->height()) * s[d] * 0.5f - r, 0.f);
    Vector3 axis(0.f);
    axis[d] = 1.f;
    Vector3 w = pose.rotation * axis * half;
    return {pose.position - w, pose.position + w, r};
}
inline Vector3 BoxHalf(const BoxCollider* c, const Collider::Pose& pose) { return glm::abs(c->size() * pose.scale) * 0.5f; }
inline float SphereRadius(const SphereCollider* c, const Collider::Pose& pose) {
    Vector3 s = glm::abs(pose.scale);
    return std::fabs(c->radius()) * std::max({s.x, s.y, s.z});
}

// Radius of the ball a moving trigger is tested as along its path: the shape's inscribed size.
inline float SweepRadius(const Collider* c) {
    const Collider::Pose& pose = c->syncedPose();
    switch (c->kind()) {
        case Collider::Kind::Sphere: return SphereRadius(static_cast<const SphereCollider*>(c), pose);
        case Collider::Kind::Capsule: return CapsuleAt(static_cast<const CapsuleCollider*>(c), pose).r;
        case Collider::Kind::Box: {
            const Vector3 half = BoxHalf(static_cast<const BoxCollider*>(c), pose);
            return std::min({half.x, half.y, half.z});
        }
        case Collider::Kind::Mesh: break;
    }
    return 0.f;
}

struct PairEntry {
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // from a's side
    Vector3 velocityA{0.f}, velocityB{0.f};
    Vector3 impulse{0.f};  // on a, summed over the contact points
    bool missed = false;  // a touching pair absent for one step (Bullet drops resting points now and then)
    bool isNew = false;   // found this round, not yet reported
    uint64_t touchRound = 0, seenRound = 0;
};
using PairKey = std::pair<uint64_t, uint64_t>;

struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Overlap candidates straight from the broad phase's own trees, which Bullet keeps up to date as
// objects move and come and go: nothing is rebuilt after a placement.
struct QueryTree {
    std::vector<const btDbvtNode*> stack;
    int depth = 0;
    // Calls fn(object) for each object whose broad-phase box meets [lo, hi] (bounds included);
    // fn returns false to stop.
    template <class Fn>
    void Visit(btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, Fn&& fn) {
        std::vector<const btDbvtNode*> own;
        std::vector<const btDbvtNode*>& todo = depth == 0 ? stack : own;  // a query from inside a query
        ++depth;
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        bool go = true;
        for (int set = 0; set < 2 && go; ++set) {
            if (!broadphase.m_sets[set].m_root) continue;
            todo.clear();
            todo.push_back(broadphase.m_sets[set].m_root);
            while (!todo.empty() && go) {
                const btDbvtNode* n = todo.back();
                todo.pop_back();
                if (!Intersect(n->volume, box)) continue;
                if (n->isinternal()) {
                    todo.push_back(n->childs[0]);
                    todo.push_back(n->childs[1]);
                } else {
                    go = fn(static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject));
                }
            }
        }
        --depth;
    }
};

// A trigger that moved in the last step, tested along its path.
struct SweptTrigger {
    Ref<Collider> collider;
    Vector3 from{0.f}, to{0.f};
    float radius = 0.f;
    bool fast = false;  // moved farther than its own size: its path is tested for trigger contacts
};
struct SweepScratch {
    std::vector<SweptTrigger> moved;
    std::vector<Collider*> hits;
    // Per moved trigger: whether its candidates come from the pair cache, and where they start in
    // `candidates` (grouped by trigger, in the pair cache's order).
    std::vector<uint8_t> viaPairs;
    std::vector<int> first, cursor;
    std::vector<std::pair<int, const btCollisionObject*>> found;
    std::vector<const btCollisionObject*> candidates;
};

// A body with no solid collider of its own has a proxy that pairs with nothing (group and mask 0).
// Its box is parked once, far from everything, and the step's box update passes over it: a shot's
// body does not move through the broad phase beside its trigger.
inline bool PairsWithNothing(const btCollisionObject* o) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    return p && p->m_collisionFilterGroup == 0 && p->m_collisionFilterMask == 0;
}
inline bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), 3 * sizeof(btScalar)) == 0;
}
inline bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    return SameBits(a[0], b[0]) && SameBits(a[1], b[1]) && SameBits(a[2], b[2]);
}
// A body that keeps the last turn and world inertia its integration worked out, each with the exact
// input it came from. Most bodies do not turn (shots, walkers whose rotation is frozen): for the same
// basis, spin and step they are given the very same result again without Bullet's quaternion round
// trip and tensor product, which would yield it bit for bit.
struct Body : btRigidBody {
    using btRigidBody::btRigidBody;
    struct {
        btMatrix3x3 from, to;
        btVector3 spin;
        btScalar dt = 0.f;
        bool known = false;
    } turn;
    struct {
        btMatrix3x3 basis, tensor;
        btVector3 local;
        bool known = false;
    } inertia;
    // As predictIntegratedTransform.
    void Predict(btScalar dt, btTransform& out) {
        const btTransform& cur = getWorldTransform();
        if (turn.known && turn.dt == dt && SameBits(turn.spin, getAngularVelocity()) && SameBits(turn.from, cur.getBasis())) {
            out.setOrigin(cur.getOrigin() + getLinearVelocity() * dt);
            out.setBasis(turn.to);
            return;
        }
        const btMatrix3x3 from = cur.getBasis();
        predictIntegratedTransform(dt, out);
        turn = {from, out.getBasis(), getAngularVelocity(), dt, true};
    }
    // As proceedToTransform, for a body that is neither static nor kinematic.
    void Proceed(const btTransform& to) {
        setInterpolationWorldTransform(to);
        setInterpolationLinearVelocity(getLinearVelocity());
        setInterpolationAngularVelocity(getAngularVelocity());
        setWorldTransform(to);
        // The tensor held is the one this basis and local inertia give (whoever worked it out last).
        if (inertia.known && SameBits(inertia.basis, to.getBasis()) && SameBits(inertia.local, getInvInertiaDiagLocal()) &&
            SameBits(inertia.tensor, getInvInertiaTensorWorld()))
            return;
        updateInertiaTensor();
        inertia = {to.getBasis(), getInvInertiaTensorWorld(), getInvInertiaDiagLocal(), true};
    }
};

// The solver's islands, handed on as Bullet's own island callback does: batched until they hold
// more manifolds than the solver's batch size. A body whose island has no manifold meets nothing
// the solver solves: it could only be given its step's force and torque, as its solver body would
// write back, which is done here with the same arithmetic (shots are most of the bodies).
struct SolverIslands : btSimulationIslandManager::IslandCallback {
    btConstraintSolver* solver = nullptr;
    btContactSolverInfo* info = nullptr;
    btIDebugDraw* draw = nullptr;
    btDispatcher* dispatcher = nullptr;
    btAlignedObjectArray<btCollisionObject*> bodies;
    btAlignedObjectArray<btPersistentManifold*> manifolds;

    void processIsland(btCollisionObject** island, int count, btPersistentManifold** found, int foundCount, int) override {
        if (foundCount == 0) {
            for (int i = 0; i < count; ++i) WriteBackAlone(island[i]);
            return;
        }
        for (int i = 0; i < count; ++i) bodies.push_back(island[i]);
        for (int i = 0; i < foundCount; ++i) manifolds.push_back(found[i]);
        if (manifolds.size() > info->m_minimumSolverBatchSize) Flush();
    }
    void Flush() {
        if (bodies.size() > 0 || manifolds.size() > 0)
            solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(), manifolds.size() ? &manifolds[0] : nullptr,
                               manifolds.size(), nullptr, 0, *info, draw, dispatcher);
        bodies.resize(0);
        manifolds.resize(0);
    }
    // As the sequential impulse solver's body setup and write-back, for a body no row touches.
    void WriteBackAlone(btCollisionObject* o) const {
        btRigidBody* rb = btRigidBody::upcast(o);
        if (!rb || (!rb->getInvMass() && !rb->isKinematicObject())) return;  // the solver's fixed body
        // The solver adds its zero velocity changes too, which turns a negative zero positive.
        const btVector3 none(0.f, 0.f, 0.f);
        btVector3 linear = rb->getLinearVelocity();
        btVector3 angular = rb->getAngularVelocity();
        linear += none;
        angular += none;
        const int gyroscopic = rb->getInvMass() ? rb->getFlags() & (BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                                                     BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
                                                : 0;
        // Without force, torque or gyroscopic term the impulses are zeros, which leave these sums as they are.
        if (gyroscopic || !rb->getTotalForce().isZero() || !rb->getTotalTorque().isZero()) {
            const btScalar dt = info->m_timeStep;
            const btVector3 force = rb->getTotalForce() * rb->getInvMass() * dt;
            btVector3 torque = rb->getTotalTorque() * rb->getInvInertiaTensorWorld() * dt;
            if (gyroscopic & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
                torque -= rb->computeGyroscopicForceExplicit(info->m_maxGyroscopicForce) * rb->getInvInertiaTensorWorld() * dt;
            if (gyroscopic & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) torque += rb->computeGyroscopicImpulseImplicit_World(dt);
            if (gyroscopic & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) torque += rb->computeGyroscopicImpulseImplicit_Body(dt);
            linear += force;
            angular += torque;
        }
        const btTransform pose = rb->getWorldTransform();
        rb->setLinearVelocity(linear);
        rb->setAngularVelocity(angular);
        if (info->m_splitImpulse) rb->setWorldTransform(pose);
        rb->setCompanionId(-1);
    }
};

// Bullet's island manager, with the dynamic bodies that pair with nothing (bodies without a solid
// collider) kept out of its islands, as if they were static: each would only be an island of its
// own without a manifold. The world's solve step settles them. The other islands keep their
// bodies, their manifolds in the same order and, numbered without these, ids in the same order.
struct LonerIslands : btSimulationIslandManager {
    btAlignedObjectArray<btRigidBody*> loners;  // as the last island pass found them

    bool Loner(const btCollisionObject* o) {
        return getSplitIslands() && o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject() &&
               PairsWithNothing(o);
    }
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        loners.resize(0);
        btCollisionObjectArray& all = world->getCollisionObjectArray();
        int index = 0;
        for (int i = 0; i < all.size(); ++i) {
            btCollisionObject* o = all[i];
            if (Loner(o)) {
                loners.push_back(btRigidBody::upcast(o));
                o->setIslandTag(-1);
            } else if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(index++);
            }
            o->setCompanionId(-1);
            o->setHitFraction(1.f);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }
    void storeIslandActivationState(btCollisionWorld* world) override {
        btCollisionObjectArray& all = world->getCollisionObjectArray();
        int index = 0, loner = 0;
        for (int i = 0; i < all.size(); ++i) {
            btCollisionObject* o = all[i];
            if (loner < loners.size() && loners[loner] == o) {
                ++loner;
                o->setCompanionId(-1);
            } else if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = i;
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }
    // What the island passes do for an island of one body without a manifold: it falls asleep once
    // it no longer stays awake, and an awake one is solved alone.
    void Settle(const SolverIslands& solve) {
        for (int i = 0; i < loners.size(); ++i) {
            btRigidBody* rb = loners[i];
            const int state = rb->getActivationState();
            if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION) rb->setActivationState(ISLAND_SLEEPING);
            if (rb->isActive()) solve.WriteBackAlone(rb);
        }
    }
};

// A collider's own object (a static collider, or a trigger moving with a body) only moves when the
// sync moves it, which updates its box then: the step's box update is for the bodies Bullet moves.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    LonerIslands lonerIslands;
    SolverIslands islands;
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        if (m_ownsIslandManager) {
            m_islandManager->~btSimulationIslandManager();
            btAlignedFree(m_islandManager);
        }
        m_islandManager = &lonerIslands;
        m_ownsIslandManager = false;
    }
    DynamicsWorld(const DynamicsWorld&) = delete;
    DynamicsWorld& operator=(const DynamicsWorld&) = delete;
    // As Bullet's, through the islands above (bodies kept out of them first); with joints, or islands
    // not split, through Bullet's own.
    void solveConstraints(btContactSolverInfo& info) override {
        islands.info = &info;
        lonerIslands.Settle(islands);
        if (getNumConstraints() > 0 || info.m_minimumSolverBatchSize <= 1 || !m_islandManager->getSplitIslands()) {
            btDiscreteDynamicsWorld::solveConstraints(info);
            return;
        }
        islands.solver = m_constraintSolver;
        islands.draw = getDebugDrawer();
        islands.dispatcher = getDispatcher();
        islands.bodies.resize(0);
        islands.manifolds.resize(0);
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
        m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands);
        islands.Flush();
        m_constraintSolver->allSolved(info, m_debugDrawer);
    }
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->getInternalType() != btCollisionObject::CO_RIGID_BODY) continue;
            if ((m_forceUpdateAllAabbs || o->isActive()) && !PairsWithNothing(o)) updateSingleAabb(o);
        }
    }
    // As Bullet's, without damping bodies by a factor of one (the drag is the engine's own).
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getLinearDamping() != 0.f || body->getAngularDamping() != 0.f) body->applyDamping(timeStep);
            static_cast<Body*>(body)->Predict(timeStep, body->getInterpolationWorldTransform());
        }
    }
    // As Bullet's, through the bodies' kept results; a body with continuous detection goes through
    // Bullet's own, which may clamp its motion.
    void integrateTransforms(btScalar timeStep) override {
        if (m_applySpeculativeContactRestitution) {
            btDiscreteDynamicsWorld::integrateTransforms(timeStep);
            return;
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            auto* body = static_cast<Body*>(m_nonStaticRigidBodies[i]);
            if (body->getCcdSquareMotionThreshold() != 0.f && getDispatchInfo().m_useContinuous) {
                integrateTransformsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
                continue;
            }
            body->setHitFraction(1.f);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            btTransform predicted;
            body->Predict(timeStep, predicted);
            body->Proceed(predicted);
        }
    }
    // Predictive contacts are only made for bodies with continuous detection: the others are not
    // predicted a pose they would not use.
    btAlignedObjectArray<btRigidBody*> continuousBodies;
    void createPredictiveContacts(btScalar timeStep) override {
        releasePredictiveContacts();
        continuousBodies.resize(0);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.f) continuousBodies.push_back(m_nonStaticRigidBodies[i]);
        if (continuousBodies.size() > 0) createPredictiveContactsInternal(&continuousBodies[0], continuousBodies.size(), timeStep);
    }
};

struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    Vector3 gravity{0.f, -9.81f, 0.f};
    bool hitTriggers = true;
    std::array<uint32_t, LayerMask::kLayerCount> layerIgnore = LayerMask::ProjectCollisionIgnores();
    std::set<PairKey> ignoredPairs;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::map<PairKey, PairEntry> pairs;
    // Scratch kept between steps so a warm world allocates nothing per step.
    std::vector<decltype(pairs)::node_type> spareNodes;
    std::vector<Rigidbody*> movedScratch;
    std::vector<Collider*> collidersScratch;
    std::vector<PairEntry> exitsScratch;
    std::vector<std::pair<PairKey, int>> eventsScratch;
    std::deque<std::vector<Ref<MonoBehaviour>>> receiverStack;  // one list per nested delivery
    std::deque<Collision> collisionStack;
    std::vector<PairEntry> goneScratch;
    int deliverDepth = 0;
    // A full pass over every body and collider is due at the next sync (else only changed transforms are read).
    bool dirty = true;
    uint64_t syncedHierarchy = 0;
    uint64_t syncRound = 0;  // syncs, so a collider below two changed transforms is read once
    uint64_t registrations = 0;  // colliders and bodies that joined, so a list's order can be told from an item
    // Takes an item out of its list, which is kept in the order of joining: found by that order, not by a search.
    template <class T>
    static void EraseJoined(std::vector<T*>& list, T* item) {
        auto it = std::lower_bound(list.begin(), list.end(), item->m_registration,
                                   [](const T* x, uint64_t r) { return x->m_registration < r; });
        if (it != list.end() && *it == item) list.erase(it);
        else std::erase(list, item);
    }
    std::vector<Transform*> changedScratch;
    std::vector<Rigidbody*> syncBodies;
    std::vector<Collider*> syncColliders, rebuildScratch;
    std::vector<Collider*> pendingColliders;  // whose own shape offset changed
    uint64_t round = 0;  // callback rounds, for the receiver lists
    QueryTree tree;
    SweepScratch sweep;

    World() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(gravity));
        world.setForceUpdateAllAabbs(false);
        // Room for a busy battle's sweep from the start, so its first frames do not grow it.
        sweep.found.reserve(2048);
        sweep.candidates.reserve(2048);
        sweep.first.reserve(1024);
        sweep.cursor.reserve(1024);
        sweep.viaPairs.reserve(1024);
    }
    ~World() {
        pairs.clear();  // no callbacks while tearing down
        while (!colliders.empty()) Unregister(colliders.back());
        while (!bodies.empty()) Unregister(bodies.back());
    }

    // Registration.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    void Attach(Collider* c);
    void Detach(Collider* c);
    void RefreshBody(Rigidbody* b);
    void Readd(btCollisionObject* o);
    bool NeedPair(const btCollisionObject* o0, const btCollisionObject* o1);
    static Rigidbody* FindBody(const Collider* c);
    // Whether c moves with a body of its own object (which FindBody finds first).
    static bool OwnBody(const Collider* c) {
        const Rigidbody* b = c->m_body.get();
        return b && b->registered() && b->gameObject() == c->gameObject();
    }
    static bool BuildShape(Collider* c, const Vector3& scale);

    // Stepping.
    void Sync();
    void EnsureSynced() {
        if (dirty || Transform::anyChanged() || !pendingColliders.empty()) Sync();
    }
    void SyncBody(Rigidbody* b);
    // Adds the body's proxy; one without a solid collider is parked (see PairsWithNothing).
    void AddBody(btRigidBody* rb, bool solid, int layer);
    uint32_t parkSlot = 0;
    // Reads the collider's pose; false when its scale changed and the shape must be built again.
    bool SyncCollider(Collider* c);
    void Track(Collider* c, int delta);
    void Track(Rigidbody* b, int delta);
    // Tests fast trigger bodies along the path they moved in the last step, and keeps the path hits
    // of those with a path-hit mask. A trigger's broad-phase box is grown over its path, so the pair
    // cache holds every object near the path: one pass over it serves all of them.
    void SweepFastTriggers();
    bool PathMeets(Collider* c, const SweptTrigger& s);
    // Whether every object the trigger's sweep may meet pairs with it in the broad phase.
    bool PairsCoverSweep(const Collider* t) const;
    void GatherSweepCandidates();
    void Step(float dt);
    uint64_t steppedLayers = ~uint64_t{0};
    void RereadLayers();
    void ProcessContacts();
    void DropPairs(Collider* c);
    // A pair for key, from a recycled node when one is spare.
    std::pair<decltype(pairs)::iterator, bool> AcquirePair(const PairKey& key);
    void GrowSpareNodes();
    // Erases the pair, keeping its node for AcquirePair; returns the next one.
    decltype(pairs)::iterator ErasePair(decltype(pairs)::iterator it);
    void Deliver(Collider* self, Collider* other, int kind, const PairEntry* e, bool selfIsA);
    // The objects whose behaviours are told about a collider's contacts: its own, and its body's when apart.
    template <class F>
    static void ForEachReceiverObject(const Collider* c, F&& f) {
        GameObject* own = c->gameObject();
        f(own);
        const Rigidbody* rb = c->m_body.get();
        if (rb && rb->gameObject() != own) f(rb->gameObject());
    }

    // Broad-phase filter bits of a layer: its own bit, and the layers it meets.
    static int GroupOf(int layer) { return static_cast<int>(1u << layer); }
    int MaskOf(int layer) const { return static_cast<int>(~layerIgnore[static_cast<size_t>(layer)]); }

    bool Accept(const Collider* c, uint32_t mask, QueryTriggerInteraction q) const {
        if (!c || !c->registered() || !c->gameObject()) return false;
        if (!(mask & (1u << (c->gameObject()->layer() & 31)))) return false;
        if (c->isTrigger()) {
            if (q == QueryTriggerInteraction::Ignore) return false;
            if (q == QueryTriggerInteraction::UseGlobal && !hitTriggers) return false;
        }
        return true;
    }
    static Collider* Resolve(const btCollisionObject* o, int index) {
        auto* w = static_cast<Owner*>(o->getUserPointer());
        if (!w) return nullptr;
        if (w->collider) return w->collider;
        if (!w->body) return nullptr;
        auto& ch = w->body->m_children;
        if (index >= 0 && static_cast<size_t>(index) < ch.size()) return ch[static_cast<size_t>(index)];
        return ch.size() == 1 ? ch[0] : nullptr;
    }
    static bool IsSingle(const btCollisionObject* o) {
        auto* w = static_cast<Owner*>(o->getUserPointer());
        return !w || w->collider || (w->body && w->body->m_children.size() <= 1);
    }
    template <class Fn>
    static void ForEachCollider(const btCollisionObject* o, Fn&& fn) {
        auto* w = static_cast<Owner*>(o->getUserPointer());
        if (!w) return;
        if (w->collider) fn(w->collider);
        else if (w->body)
            for (Collider* c : w->body->m_children) fn(c);
    }
};

inline World*& WorldSlot() {
    static World* w = nullptr;
    return w;
}
inline World& TheWorld() {
    World*& w = WorldSlot();
    if (!w) w = new World();
    return *w;
}

inline PairKey KeyOf(const Collider* a, const Collider* b) {
    uint64_t x = a->GetInstanceID(), y = b->GetInstanceID();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

// The closest accepted collider a sphere cast meets (those it starts inside are skipped).
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    QueryFilter f;
    Vector3 origin, dir;
    float length, radius;
    bool found = false;
    RaycastHit hit;
    // Skips the narrow phase of an object whose colliders the filter refuses or the sphere starts inside:
    // they are dropped after it anyway, and a sweep that starts inside a shape ends in Bullet's costly
    // penetration search.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o) return true;
        bool any = false;
        World::ForEachCollider(o, [&](const Collider* c) {
            any = any || (TheWorld().Accept(c, f.mask, f.q) && !StartsInside(c, origin, radius));
        });
        return any;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = World::Resolve(r.m_hitCollisionObject, index);
        if (!TheWorld().Accept(c, f.mask, f.q) || StartsInside(c, origin, radius)) return m_closestHitFraction;
        if (c->kind() == Collider::Kind::Mesh && r.m_hitFraction <= 0.f) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
        Vector3 n = FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        m_closestHitFraction = r.m_hitFraction;
        found = true;
        hit.collider = c;
        hit.rigidbody = c->syncedBody();
        hit.transform = c->transform();
        hit.distance = r.m_hitFraction * length;
        hit.point = FromBt(r.m_hitPointLocal);
        hit.normal = SafeDir(n);
        return m_closestHitFraction;
    }
};

void ResetWorld();

}  // namespace physics_detail
}  // namespace engine
