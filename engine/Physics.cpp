/*
 * Keeps one lazily created Bullet world in step with the engine's colliders and rigid bodies, and
 * answers ray, sweep and overlap queries against it. Enabling a component registers it: solid
 * non-mesh colliders under a body become children of that body's compound shape, while triggers,
 * meshes and bodiless colliders get a collision object of their own. A step pushes changed
 * transforms into Bullet, simulates, writes the body poses back and then turns contact manifolds
 * into enter, stay and exit callbacks. Queries first bring Bullet up to date through EnsureSynced;
 * casts then use Bullet's own tree, overlaps a uniform grid. Code that moves or replaces a Bullet
 * object has to clear grid.valid, and code that makes a pose stale without touching a transform
 * has to set dirty.
 */
#include "engine/Physics.h"

#include "engine/Layers.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {
namespace physics_detail {

// What a Bullet object stands for: one collider, or a body's compound of solid colliders.
struct Owner {
    // Register fills just one of the two: a collider's owner has collider set, a body's owner has
    // body set. Resolve, NeedPair and LayerOf tell the two kinds of Bullet object apart by which
    // pointer is non-null.
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
};

inline btVector3 B(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 G(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion B(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// Bullet's quaternion takes x, y, z, w while Quaternion's constructor takes w first, so the
// components have to be reordered here; passing them straight through would yield a different
// rotation.
inline Quaternion G(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform B(const Vector3& p, const Quaternion& q) { return btTransform(B(q), B(p)); }
// False for NaN as well as infinity. Setters and queries test with it before a value reaches
// Bullet, where one bad number would spread through velocities and boxes.
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Closest points on the plain shapes (p itself when inside).
inline Vector3 ClosestOnSphere(const Vector3& c, float r, const Vector3& p) {
    // A point at distance 5 from the centre of a sphere of radius 2 is pulled in by the factor
    // 2/5, onto the surface. The inside case returns first, so a point exactly at the centre does
    // not divide by a zero length.
    Vector3 d = p - c;
    float l = glm::length(d);
    return l <= r ? p : c + d * (r / l);
}
inline Vector3 ClosestOnCapsule(const Vector3& a, const Vector3& b, float r, const Vector3& p) {
    Vector3 ab = b - a;
    float l2 = glm::dot(ab, ab);
    // t is the nearest place along the axis, 0 at a and 1 at b. A capsule no taller than its two
    // caps has a == b and l2 == 0; t = 0 then makes it behave as a sphere.
    float t = l2 > 0.f ? Mathf::Clamp01(glm::dot(p - a, ab) / l2) : 0.f;
    Vector3 q = a + ab * t;
    Vector3 d = p - q;
    float l = glm::length(d);
    return l <= r ? p : q + d * (r / l);
}
inline Vector3 ClosestOnBox(const Vector3& c, const Quaternion& rotation, const Vector3& half, const Vector3& p) {
    // Works in the box's own axes, where the nearest point is a clamp per axis, and rotates the
    // result back. A point inside is left unchanged by the clamp and so comes back as p, up to
    // rounding.
    Vector3 local = glm::inverse(rotation) * (p - c);
    return c + rotation * glm::clamp(local, -half, half);
}

// State of two colliders that touch or nearly touch, kept from step to step so that enter, stay
// and exit can be told apart. a is the collider with the smaller instance id, as in KeyOf.
struct PairEntry {
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // from a's side
    // Linear velocities read after the simulation step, the first time the pair turns up in a
    // round. A collider with its own collision object instead of a body's reads as zero.
    Vector3 velocityA{0.f}, velocityB{0.f};
    Vector3 impulse{0.f};  // on a, summed over the contact points
    bool missed = false;  // a touching pair absent for one step (Bullet drops resting points now and then)
    bool isNew = false;   // found this round, not yet reported
    // touchRound marks the round in which some manifold named the pair, which resets its contact
    // data once; seenRound marks the round in which a point really counted as contact. Only the
    // second keeps the pair alive.
    uint64_t touchRound = 0, seenRound = 0;
};
using PairKey = std::pair<uint64_t, uint64_t>;

// Bullet asks this when two broad-phase boxes start to overlap and then caches the pair. A change
// to what NeedPair looks at therefore takes effect for existing overlaps only once the object is
// added again, see Readd.
struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Flat uniform grid over the broad-phase boxes, rebuilt on the first query after they change.
struct QueryGrid {
    enum class Exact : uint8_t { None, Sphere, Capsule, Box };
    struct Item {
        btVector3 lo, hi;
        const btCollisionObject* object;
        // The object's only collider, with its shape as last synced (None: go through the collider).
        Collider* collider = nullptr;
        // With a value other than None, the sphere query tests the numbers below without touching
        // the collider until the filter check. They are a copy, so the grid must be rebuilt after
        // a pose or shape changes.
        Exact exact = Exact::None;
        float r = 0.f;
        Vector3 a{0.f}, b{0.f};  // sphere or box centre in a; capsule axis ends; box half extents in b
        Quaternion rotation{1, 0, 0, 0};
    };
    bool valid = false;
    btVector3 origin{0, 0, 0};
    float inverseCell = 1.f;
    // Zero in all three when no item went into cells; Visit then stops after the large list.
    int dims[3] = {0, 0, 0};
    std::vector<Item> items;
    // Cell k owns the entries of cellItems from cellStart[k] up to, but not including, cellStart[k
    // + 1]. The extra entry at the end lets the last cell be read the same way.
    std::vector<uint32_t> cellStart;  // per cell, into cellItems; one extra at the end
    std::vector<uint32_t> cellItems;
    std::vector<uint32_t> large;      // items over too many cells, tested by every query
    // An item spanning several cells is met once per cell; comparing this stamp with the current
    // query number reports it once without clearing the array between queries.
    std::vector<uint32_t> seen;       // per item, the query that last saw it
    std::vector<uint32_t> scratch, fill;
    std::vector<float> sizes;
    uint32_t query = 0;

    void Build(const btCollisionObjectArray& objects);
    static void CacheShape(Item& it);
    // Cell coordinate of v along one axis, clamped to the grid. With cell size 2, origin 0 and 4
    // cells, 5 gives cell 2 and 100 gives cell 3. The negated comparison also sends NaN to cell 0,
    // and clamping before the cast keeps huge values out of the integer conversion.
    int CellOf(float v, int axis) const {
        float f = (v - origin[axis]) * inverseCell;
        if (!(f > 0.f)) return 0;
        return f >= static_cast<float>(dims[axis] - 1) ? dims[axis] - 1 : static_cast<int>(f);
    }
    // x runs fastest, then y, then z: in a grid of 4 by 3 by 2, cell (1, 2, 1) is (1 * 3 + 2) * 4
    // + 1 = 21.
    size_t CellIndex(int x, int y, int z) const {
        return (static_cast<size_t>(z) * static_cast<size_t>(dims[1]) + static_cast<size_t>(y)) * static_cast<size_t>(dims[0]) +
               static_cast<size_t>(x);
    }
    template <class Fn>
    void Visit(const btVector3& lo, const btVector3& hi, Fn&& fn);
};

// The Bullet world and the engine's bookkeeping about it. The configuration, dispatcher, broad
// phase and solver are declared before world because it is built from pointers to them, and
// members are destroyed in reverse order.
struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    // Applied body by body: RefreshBody switches Bullet's world gravity off for each body, so a
    // change here has to be handed to them as Physics::set_gravity does.
    Vector3 gravity{0.f, -9.81f, 0.f};
    bool hitTriggers = true;
    std::array<uint32_t, LayerMask::kLayerCount> layerIgnore = LayerMask::ProjectCollisionIgnores();
    // Keyed by instance id, not by pointer. Entries outlive disabling a collider and are removed
    // in Collider::EngineDestroy.
    std::set<PairKey> ignoredPairs;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    // A node-based map, so a PairEntry keeps its address while other pairs come and go; Deliver is
    // handed a pointer into it.
    std::map<PairKey, PairEntry> pairs;
    // Scratch kept between steps so a warm world allocates nothing per step.
    std::vector<decltype(pairs)::node_type> spareNodes;
    std::vector<Rigidbody*> movedScratch;
    std::vector<Collider*> collidersScratch;
    std::vector<PairEntry> exitsScratch;
    std::vector<std::pair<PairKey, int>> eventsScratch;
    // A deque because growing it at the end leaves references to its elements valid. Deliver holds
    // such a reference while a callback may start a deeper delivery that enlarges the stack; a
    // vector would move the lists away under it.
    std::deque<std::vector<Ref<MonoBehaviour>>> receiverStack;  // one list per nested delivery
    std::deque<Collision> collisionStack;
    std::vector<PairEntry> goneScratch;
    int deliverDepth = 0;
    // Set when something other than a transform made Bullet's copy stale, such as a new centre or
    // a changed body. Transform changes are noticed through syncedStamp instead.
    bool dirty = true;
    uint64_t syncedStamp = ~0ull;
    uint64_t syncedHierarchy = 0;
    uint64_t round = 0;  // callback rounds, for the receiver lists
    QueryGrid grid;
    std::vector<std::pair<const std::type_info*, bool>> behaviourTypes;  // dynamic type: a MonoBehaviour?
    // bodyVersion counts body registrations and removals. With the hierarchy stamp it tells
    // NestedBodies whether its cached answer still holds.
    uint64_t bodyVersion = 0, nestedVersion = ~0ull, nestedStamp = ~0ull;
    bool nested = false;

    // True when some body sits below another one in the hierarchy.
    bool NestedBodies() {
        // The walk up from each body is repeated only after a body was added or removed or the
        // hierarchy changed, so asking after each step is normally two comparisons.
        if (nestedVersion == bodyVersion && nestedStamp == Transform::hierarchyStamp()) return nested;
        nestedVersion = bodyVersion;
        nestedStamp = Transform::hierarchyStamp();
        nested = false;
        for (Rigidbody* b : bodies)
            for (GameObject* g = b->gameObject()->parentObject(); g && !nested; g = g->parentObject())
                for (Rigidbody* up : g->GetComponents<Rigidbody>()) nested = nested || up->registered();
        return nested;
    }

    World() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(B(gravity));
        // Bullet then refreshes the boxes of active objects only. Code that moves an object by
        // hand calls updateSingleAabb itself, or a sleeping or static one would keep its old box.
        world.setForceUpdateAllAabbs(false);
    }
    // Colliders go before bodies: unregistering a body that still has colliders would attach each
    // of them again, as static objects or to a body further up.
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
    static bool BuildShape(Collider* c, const Vector3& scale);

    // Stepping.
    void Sync();
    // Has to run before Bullet's poses or the grid are read. When neither a transform nor the
    // world changed it costs two comparisons.
    void EnsureSynced() {
        if (dirty || syncedStamp != Transform::changeStamp()) Sync();
    }
    bool IsBehaviourType(const Component* c);
    void Step(float dt);
    void ProcessContacts();
    void DropPairs(Collider* c);
    // A pair for key, from a recycled node when one is spare.
    std::pair<decltype(pairs)::iterator, bool> AcquirePair(const PairKey& key);
    // Erases the pair, keeping its node for AcquirePair; returns the next one.
    decltype(pairs)::iterator ErasePair(decltype(pairs)::iterator it);
    void Deliver(Collider* self, Collider* other, int kind, const PairEntry* e, bool selfIsA);

    // The collider-level filter shared by the queries. Bullet's own filtering sees whole objects,
    // and a body's compound can hold colliders on different layers.
    bool Accept(const Collider* c, uint32_t mask, QueryTriggerInteraction q) const {
        if (!c || !c->registered() || !c->gameObject()) return false;
        // The mask has one bit per layer: layer 5 passes when bit 1 << 5, value 32, is set.
        // Masking with 31 keeps the shift within the 32 bits.
        if (!(mask & (1u << (c->gameObject()->layer() & 31)))) return false;
        if (c->isTrigger()) {
            if (q == QueryTriggerInteraction::Ignore) return false;
            // UseGlobal follows Physics::queriesHitTriggers; a value other than Ignore and
            // UseGlobal accepts triggers regardless of that setting.
            if (q == QueryTriggerInteraction::UseGlobal && !hitTriggers) return false;
        }
        return true;
    }
    // Finds which collider a hit belongs to. For a body, index is the child position in its
    // compound, which equals the position in m_children. A body with one child may use that
    // child's shape directly, and then Bullet's index is no child number, hence the last line;
    // with several children and no usable index the result is null.
    static Collider* Resolve(const btCollisionObject* o, int index) {
        auto* w = static_cast<Owner*>(o->getUserPointer());
        if (!w) return nullptr;
        if (w->collider) return w->collider;
        if (!w->body) return nullptr;
        auto& ch = w->body->m_children;
        if (index >= 0 && static_cast<size_t>(index) < ch.size()) return ch[static_cast<size_t>(index)];
        return ch.size() == 1 ? ch[0] : nullptr;
    }
    // True when every point on the object resolves to the same collider. An object without an
    // owner counts as single too, as Resolve gives null for it whatever the index.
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

// Gives access to the world without creating it. Shutdown and disable paths test this slot first,
// so that they do not bring up a new world merely to remove something from it.
World*& WorldSlot() {
    static World* w = nullptr;
    return w;
}
World& W() {
    World*& w = WorldSlot();
    if (!w) w = new World();
    return *w;
}

// Sorting the ids makes the key independent of the argument order: ids 7 and 3 give {3, 7} either
// way round.
PairKey KeyOf(const Collider* a, const Collider* b) {
    uint64_t x = a->GetInstanceID(), y = b->GetInstanceID();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

int LayerOf(const Owner* w) {
    const Component* c = w->collider ? static_cast<const Component*>(w->collider) : w->body;
    return c && c->gameObject() ? (c->gameObject()->layer() & 31) : 0;
}

bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return W().NeedPair(static_cast<btCollisionObject*>(p0->m_clientObject), static_cast<btCollisionObject*>(p1->m_clientObject));
}

// Decides whether two Bullet objects may collide at all. It refuses as early as it can, since
// Bullet asks for each new box overlap.
bool World::NeedPair(const btCollisionObject* o0, const btCollisionObject* o1) {
    auto* w0 = static_cast<Owner*>(o0->getUserPointer());
    auto* w1 = static_cast<Owner*>(o1->getUserPointer());
    if (!w0 || !w1) return false;
    // The body an object moves with: the body itself, or the one its separate trigger or mesh
    // collider is attached to; null for a fixed collider.
    Rigidbody* b0 = w0->body ? w0->body : w0->collider->m_body.get();
    Rigidbody* b1 = w1->body ? w1->body : w1->collider->m_body.get();
    // Two fixed colliders make no pair, even if one is a trigger: an overlap is reported only when
    // at least one side belongs to a body. Colliders of the same body are kept apart by the next
    // test.
    if (!b0 && !b1) return false;
    if (b0 == b1) return false;
    // A body without solid colliders still carries a small placeholder sphere in Bullet, which
    // must not hit anything.
    if ((w0->body && w0->body->m_children.empty()) || (w1->body && w1->body->m_children.empty())) return false;
    const bool t0 = w0->collider && w0->collider->isTrigger();
    const bool t1 = w1->collider && w1->collider->isTrigger();
    const bool d0 = w0->body && !w0->body->isKinematic();
    const bool d1 = w1->body && !w1->body->isKinematic();
    // Without a trigger, at least one side has to be a dynamic body. Two kinematic bodies, or a
    // kinematic one against the fixed scene, therefore raise no contacts.
    if (!t0 && !t1 && !d0 && !d1) return false;
    World& w = *this;
    // Testing one direction is enough because IgnoreLayerCollision writes both rows of the matrix.
    if (w.layerIgnore[LayerOf(w0)] & (1u << LayerOf(w1))) return false;
    if (!w.ignoredPairs.empty()) {
        bool ignored = false;
        World::ForEachCollider(o0, [&](Collider* a) {
            World::ForEachCollider(o1, [&](Collider* b) { ignored = ignored || w.ignoredPairs.count(KeyOf(a, b)); });
        });
        if (ignored) return false;
    }
    return true;
}

// The nearest registered body on the collider's object or above it. A disabled body is passed
// over, so its colliders fall to the next one up or become static.
Rigidbody* World::FindBody(const Collider* c) {
    for (const GameObject* g = c->gameObject(); g; g = g->parentObject())
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->registered()) return rb;
    return nullptr;
}

// Makes c's Bullet shape for the given world scale. The collider must be detached first: a Bullet
// object or compound still holding the old shape would be left with a dangling pointer. Returns
// false only for a mesh without usable triangles, and c then has no shape.
bool World::BuildShape(Collider* c, const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    // The shape goes before the mesh data because a triangle mesh shape points into it.
    c->m_shape.reset();
    c->m_meshData.reset();
    switch (c->kind()) {
        case Collider::Kind::Box: {
            // The floor of 0.0001 keeps a box with a zero size or scale on some axis from becoming
            // a degenerate Bullet shape. The other primitives use the same floor for their radius.
            Vector3 half = glm::max(glm::abs(static_cast<BoxCollider*>(c)->size()) * s * 0.5f, Vector3(1e-4f));
            c->m_shape = std::make_unique<btBoxShape>(B(half));
            break;
        }
        case Collider::Kind::Sphere: {
            // A sphere cannot stretch, so the largest axis scale decides: radius 0.5 at scale (1,
            // 2, 3) becomes 1.5.
            float r = std::max(std::fabs(static_cast<SphereCollider*>(c)->radius()) * std::max({s.x, s.y, s.z}), 1e-4f);
            c->m_shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Kind::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(c);
            int d = cap->direction();
            float axisScale = s[d];
            float r = std::fabs(cap->radius()) * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
            r = std::max(r, 1e-4f);
            // Bullet's capsule height leaves out the two caps. Height 2 with radius 0.5 gives a
            // middle part of 1; a height below twice the radius gives 0, which is a sphere.
            float seg = std::max(0.f, std::fabs(cap->height()) * axisScale - 2.f * r);
            if (d == 0) c->m_shape = std::make_unique<btCapsuleShapeX>(r, seg);
            else if (d == 2) c->m_shape = std::make_unique<btCapsuleShapeZ>(r, seg);
            else c->m_shape = std::make_unique<btCapsuleShape>(r, seg);
            break;
        }
        case Collider::Kind::Mesh: {
            auto* m = static_cast<MeshCollider*>(c);
            if (m->triangles().empty()) return false;  // no mesh yet: waits for SetMesh
            if (!m->valid()) {
                Debug::LogError("mesh collider '" + (c->gameObject() ? c->gameObject()->name() : std::string()) +
                                "' has no valid triangles; it stays out of the physics world");
                return false;
            }
            // Bullet keeps these pointers and does not copy the lists, so the vertex and index
            // vectors must not change while the shape is in use. SetMesh follows its replacement
            // with ShapeChanged for that reason. The casts are there because Bullet takes
            // non-const pointers.
            auto* verts = const_cast<Vector3*>(m->vertices().data());
            auto* tris = const_cast<int*>(m->triangles().data());
            c->m_meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(m->triangles().size() / 3), tris, 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(m->vertices().size()), reinterpret_cast<btScalar*>(verts), static_cast<int>(sizeof(Vector3)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(c->m_meshData.get(), true);
            // Uses the signed scale, so a negative axis mirrors the mesh. The primitives are
            // symmetric and take the absolute value instead.
            shape->setLocalScaling(B(scale));
            c->m_shape = std::move(shape);
            break;
        }
    }
    // Sync compares this with the current scale to decide whether the shape must be built again.
    c->m_shapeScale = scale;
    return true;
}

// Takes an object out of the world and puts it back, which drops its cached pairs and lets
// NeedPair judge them afresh. Needed after a layer or ignore rule changes; an object that is null
// or not in the world is left alone.
void World::Readd(btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    grid.valid = false;
    if (auto* rb = btRigidBody::upcast(o)) {
        world.removeRigidBody(rb);
        // Group 1 with a mask of all bits leaves Bullet's built-in groups out of the decision; the
        // filtering is done in NeedPair.
        world.addRigidBody(rb, 1, -1);
    } else {
        world.removeCollisionObject(o);
        world.addCollisionObject(o, 1, -1);
    }
}

void World::Register(Collider* c) {
    if (c->m_registered) return;
    Collider::Pose pose = c->CurrentPose();
    // A mesh collider without triangles stays unregistered here; MeshCollider::SetMesh enables it
    // again once it has valid ones.
    if (!BuildShape(c, pose.scale)) return;
    c->m_registered = true;
    if (!c->m_owner) c->m_owner = std::make_unique<Owner>();
    c->m_owner->collider = c;
    colliders.push_back(c);
    Attach(c);
    dirty = true;
}

void World::Unregister(Collider* c) {
    if (!c->m_registered) return;
    // Detaching comes before the shape is released, as Bullet still refers to the shape until
    // then.
    Detach(c);
    c->m_registered = false;
    std::erase(colliders, c);
    c->m_shape.reset();
    c->m_meshData.reset();
    // Last, because it runs exit callbacks. By then the collider has left the lists and Bullet, so
    // a callback that queries the world or disables the same collider again finds the removal
    // finished.
    DropPairs(c);
}

// Puts a registered collider into Bullet, either as a child of its body's compound or as an object
// of its own. Needs m_shape built and the collider detached; sets m_body, m_pose and m_childIndex,
// which Detach relies on.
void World::Attach(Collider* c) {
    Rigidbody* rb = FindBody(c);
    c->m_body = rb;
    Collider::Pose pose = c->CurrentPose();
    c->m_pose = pose;
    // Triggers must not add mass or push back, and Bullet's static triangle mesh shape cannot
    // serve as part of a dynamic body, so both follow the body as separate objects.
    if (rb && !c->isTrigger() && c->kind() != Collider::Kind::Mesh) {
        btTransform bodyT = B(rb->m_pose.position, rb->m_pose.rotation);
        // The collider's pose seen from the body: a body at (10, 0, 0) without rotation and a
        // collider at (12, 0, 0) give a local offset of (2, 0, 0).
        btTransform local = bodyT.inverse() * B(pose.position, pose.rotation);
        // This index has to match in both m_children and the compound, since Bullet reports hits
        // by child index and Resolve looks them up in m_children.
        c->m_childIndex = static_cast<int>(rb->m_children.size());
        rb->m_children.push_back(c);
        rb->m_compound->addChildShape(local, c->m_shape.get());
        RefreshBody(rb);
        return;
    }
    c->m_childIndex = -1;
    c->m_layer = c->gameObject()->layer() & 31;
    c->m_object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->m_object.get();
    o->setCollisionShape(c->m_shape.get());
    o->setWorldTransform(B(pose.position, pose.rotation));
    o->setUserPointer(c->m_owner.get());
    // Below a body the object is kinematic, meaning it is moved from outside as the body moves;
    // otherwise it is static. The extra trigger flag lets Bullet report contacts without resolving
    // them.
    int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(0.6f);
    // Bullet skips the narrow phase for a pair with neither side active. An object that follows a
    // body is therefore kept awake, while a fixed collider can sleep and rely on the other side.
    if (rb) o->forceActivationState(DISABLE_DEACTIVATION);
    else o->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o, 1, -1);
    grid.valid = false;
}

// Undoes Attach but leaves the collider registered and its shape intact, so it can be attached
// again right away.
void World::Detach(Collider* c) {
    Rigidbody* rb = c->m_body.get();
    if (c->m_childIndex >= 0 && rb) {
        auto i = static_cast<size_t>(c->m_childIndex);
        rb->m_compound->removeChildShapeByIndex(c->m_childIndex);  // moves the last child into i
        // Mirrors Bullet's swap-with-last removal. Taking child 0 out of A, B, C leaves C, B in
        // both lists, and C's m_childIndex must then become 0.
        rb->m_children[i] = rb->m_children.back();
        rb->m_children.pop_back();
        if (i < rb->m_children.size()) rb->m_children[i]->m_childIndex = static_cast<int>(i);
        RefreshBody(rb);
    } else if (c->m_object) {
        world.removeCollisionObject(c->m_object.get());
        c->m_object.reset();
        grid.valid = false;
    }
    c->m_childIndex = -1;
    c->m_body = nullptr;
}

bool IsIdentity(const btTransform& t) {
    // A quaternion and its negative are the same rotation, so w near 1 and w near -1 both count as
    // none.
    return t.getOrigin().fuzzyZero() && std::fabs(std::fabs(t.getRotation().w()) - 1.f) < 1e-6f;
}

// Shape, mass and flags of a body after its colliders or properties changed.
void World::RefreshBody(Rigidbody* b) {
    btRigidBody* rb = b->m_rb.get();
    if (!rb) return;
    const bool inWorld = rb->getBroadphaseHandle() != nullptr;
    // The body is taken out while shape, mass and flags change, since Bullet sorts bodies into its
    // lists and pairs when they are added. Adding it again below also lets NeedPair see the new
    // set of colliders.
    if (inWorld) world.removeRigidBody(rb);
    // One collider at the body's origin is used as is; others go through the compound.
    btCollisionShape* shape = b->m_placeholder.get();
    if (b->m_children.size() == 1 && IsIdentity(b->m_compound->getChildTransform(0))) {
        shape = b->m_children[0]->m_shape.get();
    } else if (!b->m_children.empty()) {
        b->m_compound->recalculateLocalAabb();
        shape = b->m_compound.get();
    }
    rb->setCollisionShape(shape);
    // Both bits are cleared first because setting a zero mass makes Bullet raise the static flag,
    // which would otherwise linger from an earlier kinematic state.
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b->m_isKinematic) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0.f, btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags);
        // Bullet reads a mass of zero as immovable, so a dynamic body gets at least a small
        // positive one.
        float mass = b->m_mass > 0.f ? b->m_mass : 1e-3f;
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        rb->setMassProps(mass, inertia);
        rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
    // The world-space inertia depends on both the new local inertia and the current rotation;
    // without this call it would stay that of the former shape until Bullet next updates it.
    rb->updateInertiaTensor();
    auto c = b->m_constraints;
    using RC = RigidbodyConstraints;
    // A factor of 0 stops forces and impulses along that axis, 1 lets them through.
    rb->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0.f : 1.f, HasFlag(c, RC::FreezePositionY) ? 0.f : 1.f,
                                  HasFlag(c, RC::FreezePositionZ) ? 0.f : 1.f));
    rb->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0.f : 1.f, HasFlag(c, RC::FreezeRotationY) ? 0.f : 1.f,
                                   HasFlag(c, RC::FreezeRotationZ) ? 0.f : 1.f));
    // Without this flag Bullet would replace the body's own gravity with the world's when the body
    // is added or the world gravity is set, and m_useGravity would lose its effect.
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b->m_collisionDetectionMode != CollisionDetectionMode::Discrete) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = (mx - mn) * 0.5f;
        // Continuous detection starts once a step moves the body further than the threshold. For a
        // unit box the smallest half extent is 0.5, giving a threshold of 0.25 and a swept sphere
        // of radius 0.4, which fits inside the box. Every mode other than Discrete is treated
        // alike.
        float minExt = std::max(1e-3f, std::min({ext.x(), ext.y(), ext.z()}));
        rb->setCcdMotionThreshold(minExt * 0.5f);
        rb->setCcdSweptSphereRadius(minExt * 0.8f);
    } else {
        // A threshold of zero turns Bullet's continuous detection off for the body.
        rb->setCcdMotionThreshold(0.f);
    }
    world.addRigidBody(rb, 1, -1);
    grid.valid = false;
    rb->setGravity(b->m_useGravity && !b->m_isKinematic ? B(gravity) : btVector3(0, 0, 0));
    dirty = true;
}

void World::Register(Rigidbody* b) {
    if (b->m_registered) return;
    Transform* t = b->transform();
    // A body's pose holds scale 1; scale enters through the shapes of its colliders, which
    // BuildShape makes from their own world scale.
    b->m_pose = {t->position(), t->rotation(), Vector3(1.f)};
    b->m_compound = std::make_unique<btCompoundShape>();
    // Bullet needs a shape even for a body without colliders. RefreshBody falls back to this one,
    // and NeedPair keeps it from colliding.
    b->m_placeholder = std::make_unique<btSphereShape>(0.05f);
    // The null motion state means Bullet does not report poses back by itself: Sync writes them
    // into the body and Step reads them out.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b->m_placeholder.get());
    info.m_friction = 0.6f;
    info.m_restitution = 0.f;
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    b->m_rb = std::make_unique<btRigidBody>(info);
    b->m_rb->setWorldTransform(B(b->m_pose.position, b->m_pose.rotation));
    if (!b->m_owner) b->m_owner = std::make_unique<Owner>();
    b->m_owner->body = b;
    b->m_rb->setUserPointer(b->m_owner.get());
    b->m_registered = true;
    b->m_layer = b->gameObject()->layer() & 31;
    bodies.push_back(b);
    ++bodyVersion;
    RefreshBody(b);
    // Colliders below now move with this body.
    std::vector<Collider*> below;
    // Borrows the shared storage to avoid an allocation. A nested call that arrives meanwhile
    // swaps out an empty vector and works on its own.
    below.swap(collidersScratch);
    below.clear();
    b->gameObject()->VisitHierarchy(false, [&](const GameObject* g) {
        for (const auto& comp : g->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get())) below.push_back(c);
        return true;
    });
    // Colliders that have a nearer registered body of their own are skipped: FindBody returns that
    // one, not b.
    for (Collider* c : below)
        if (c->m_registered && c->m_body.get() != b && FindBody(c) == b) {
            Detach(c);
            Attach(c);
        }
    below.swap(collidersScratch);
}

// Removes a body and hands its colliders on. The order matters: detaching calls RefreshBody, which
// puts the body back into the world, so the final removal comes after it.
void World::Unregister(Rigidbody* b) {
    if (!b->m_registered) return;
    std::vector<Collider*> moved;
    moved.swap(collidersScratch);
    moved.clear();
    // The list is gathered first because Detach clears m_body, after which the former colliders
    // could no longer be recognised.
    for (Collider* c : colliders)
        if (c->m_body.get() == b) moved.push_back(c);
    for (Collider* c : moved) Detach(c);
    world.removeRigidBody(b->m_rb.get());
    grid.valid = false;
    // Must be cleared before the colliders are attached again, or FindBody would return this same
    // body.
    b->m_registered = false;
    std::erase(bodies, b);
    ++bodyVersion;
    b->m_rb.reset();
    b->m_compound.reset();
    b->m_placeholder.reset();
    for (Collider* c : moved) Attach(c);
    moved.swap(collidersScratch);
    dirty = true;
}

// Brings Bullet up to the current transforms: first ownership, then bodies, then colliders, and
// last the colliders whose scale changed.
void World::Sync() {
    if (syncedHierarchy != Transform::hierarchyStamp()) {
        // Reparented colliders may now belong to another body.
        syncedHierarchy = Transform::hierarchyStamp();
        std::vector<Collider*> moved;
        for (Collider* c : colliders)
            if (FindBody(c) != c->m_body.get()) moved.push_back(c);
        for (Collider* c : moved) {
            Detach(c);
            Attach(c);
        }
    }
    // Bodies go before colliders because a child's local transform below is computed against the
    // body's updated m_pose.
    for (Rigidbody* b : bodies) {
        Transform* t = b->transform();
        Collider::Pose pose{t->position(), t->rotation(), Vector3(1.f)};
        if (pose == b->m_pose) continue;
        b->m_pose = pose;
        b->m_rb->setWorldTransform(B(pose.position, pose.rotation));
        // Bullet derives a kinematic body's velocity from the gap between this pose and the world
        // transform. Setting both makes a changed transform a jump and not a very fast movement.
        b->m_rb->setInterpolationWorldTransform(b->m_rb->getWorldTransform());
        if (!b->m_isKinematic) b->m_rb->activate(true);
        world.updateSingleAabb(b->m_rb.get());
    }
    std::vector<Collider*> rebuild;
    for (Collider* c : colliders) {
        Collider::Pose pose = c->CurrentPose();
        // A new scale needs a new Bullet shape, which moving the object cannot provide, so the
        // collider waits for the rebuild below.
        if (pose.scale != c->m_shapeScale) {
            rebuild.push_back(c);
            continue;
        }
        if (pose == c->m_pose) continue;
        c->m_pose = pose;
        Rigidbody* rb = c->m_body.get();
        if (c->m_childIndex >= 0 && rb) {
            btTransform local = B(rb->m_pose.position, rb->m_pose.rotation).inverse() * B(pose.position, pose.rotation);
            const btTransform& old = rb->m_compound->getChildTransform(c->m_childIndex);
            // When body and collider moved together the local offset is unchanged and Bullet's
            // body already carries it: a body going from 10 to 15 with its collider going from 12
            // to 17 keeps the offset 2. Only a real shift within the body touches the compound.
            if (!(local.getOrigin() - old.getOrigin()).fuzzyZero() ||
                (local.getRotation() - old.getRotation()).length2() > 1e-10f) {
                rb->m_compound->updateChildTransform(c->m_childIndex, local, true);
                if (rb->m_children.size() == 1) RefreshBody(rb);  // may switch between plain shape and compound
                else world.updateSingleAabb(rb->m_rb.get());
            }
        } else if (c->m_object) {
            c->m_object->setWorldTransform(B(pose.position, pose.rotation));
            world.updateSingleAabb(c->m_object.get());
        }
    }
    // Detach first, since BuildShape frees the shape in use. BuildShape also records the new
    // scale, so the next Sync does not rebuild again.
    for (Collider* c : rebuild) {
        Detach(c);
        BuildShape(c, c->CurrentPose().scale);
        Attach(c);
    }
    // Cleared at the end because RefreshBody, reached from Attach and Detach above, sets it again
    // during the pass.
    dirty = false;
    syncedStamp = Transform::changeStamp();
    grid.valid = false;
}

// One simulation step: layer changes, transforms in, requested moves and damping, Bullet, poses
// out, callbacks. It is reached from the player's physics step and from Physics::Simulate.
void World::Step(float dt) {
    if (dt <= 0.f) return;
    // A layer changed by code takes its place in the collision matrix.
    for (Collider* c : colliders) {
        int layer = c->gameObject()->layer() & 31;
        if (layer == c->m_layer) continue;
        c->m_layer = layer;
        // Colliders within a compound have no object of their own, so nothing is added again for
        // them; the pair filter uses the layer of the body's object there.
        if (c->m_object) Readd(c->m_object.get());
    }
    for (Rigidbody* b : bodies) {
        int layer = b->gameObject()->layer() & 31;
        if (layer == b->m_layer) continue;
        b->m_layer = layer;
        Readd(b->m_rb.get());
    }
    EnsureSynced();
    for (Rigidbody* b : bodies) {
        btRigidBody* rb = b->m_rb.get();
        // Requests from MovePosition and MoveRotation are used up by one step. If only one of the
        // two was asked for, the other part of the pose stays as it is.
        if (b->m_hasMovePosition || b->m_hasMoveRotation) {
            btTransform cur = rb->getWorldTransform();
            btTransform target = cur;
            if (b->m_hasMovePosition) target.setOrigin(B(b->m_movePosition));
            if (b->m_hasMoveRotation) target.setRotation(B(b->m_moveRotation));
            if (b->m_isKinematic) rb->setLinearVelocity((target.getOrigin() - cur.getOrigin()) / dt);
            rb->setWorldTransform(target);
            rb->setInterpolationWorldTransform(target);
            rb->activate(true);
            b->m_hasMovePosition = b->m_hasMoveRotation = false;
        } else if (b->m_isKinematic) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
        }
        if (!b->m_isKinematic && rb->isActive()) {
            // Dividing by 1 + dt * drag slows the body without ever reversing it, however large
            // the drag: dt 0.02 and drag 5 keep 1 / 1.1, about 91 percent, of the speed.
            if (b->m_drag > 0.f) rb->setLinearVelocity(rb->getLinearVelocity() * (1.f / (1.f + dt * b->m_drag)));
            if (b->m_angularDrag > 0.f) rb->setAngularVelocity(rb->getAngularVelocity() * (1.f / (1.f + dt * b->m_angularDrag)));
        }
    }
    // With zero substeps allowed Bullet advances exactly dt in a single step and does not split or
    // accumulate time.
    world.stepSimulation(dt, 0);
    grid.valid = false;
    // Taken before the poses are written back, since those writes to the transforms would make the
    // stamps differ and hide whether anything else had changed.
    const bool wasSynced = !dirty && syncedStamp == Transform::changeStamp();
    std::vector<Rigidbody*> moved;
    moved.swap(movedScratch);
    moved.clear();
    for (Rigidbody* b : bodies) {
        btRigidBody* rb = b->m_rb.get();
        const btTransform& t = rb->getWorldTransform();
        Collider::Pose pose{G(t.getOrigin()), G(t.getRotation()), Vector3(1.f)};
        // Resting bodies are passed over here, which spares their transforms a needless change.
        if (pose == b->m_pose) continue;
        b->m_pose = pose;
        b->transform()->SetPositionAndRotation(pose.position, pose.rotation);
        moved.push_back(b);
    }
    // Bring the colliders of moved bodies along, so the next query need not read every transform.
    for (Rigidbody* b : moved) {
        b->m_stepMoved = true;
        // Bullet already moved these with the compound; only the stored pose, which exact queries
        // read, has to follow.
        for (Collider* c : b->m_children) c->m_pose = c->CurrentPose();
    }
    if (!moved.empty())
        for (Collider* c : colliders) {
            Rigidbody* b = c->m_body.get();
            // Separate objects, the triggers and meshes of a moved body, are not carried by Bullet
            // and need their transform and box updated by hand.
            if (!b || !b->m_stepMoved || !c->m_object) continue;
            Collider::Pose pose = c->CurrentPose();
            if (pose == c->m_pose) continue;
            c->m_pose = pose;
            c->m_object->setWorldTransform(B(pose.position, pose.rotation));
            world.updateSingleAabb(c->m_object.get());
        }
    for (Rigidbody* b : moved) b->m_stepMoved = false;
    // A body below a moved body was moved too: read everything again before the next query.
    const bool nestedMoved = !moved.empty() && NestedBodies();
    // The poses just written came from Bullet, so their new stamp can be taken as synced and the
    // next query skips a full Sync. If the world was stale before, or a nested body moved, that
    // shortcut would hide a difference.
    if (wasSynced && !nestedMoved) syncedStamp = Transform::changeStamp();
    else dirty = true;
    // Returned before the callbacks, which may start another step that wants the same storage.
    moved.swap(movedScratch);
    ProcessContacts();
}

// Updates the known pairs in place from Bullet's manifolds, then raises enter, stay and exit.
void World::ProcessContacts() {
    // A new number makes the pairs' round stamps and the cached receiver lists of the previous
    // round count as old, without visiting them.
    ++round;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int pts = m->getNumContacts();
        if (pts == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Without a compound on either side every point of the manifold has the same pair.
        const bool single = IsSingle(o0) && IsSingle(o1);
        Collider* last0 = nullptr;
        Collider* last1 = nullptr;
        PairEntry* e = nullptr;
        bool aIs0 = true;
        for (int k = 0; k < pts; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* c0 = single && k > 0 ? last0 : Resolve(o0, p.m_index0);
            Collider* c1 = single && k > 0 ? last1 : Resolve(o1, p.m_index1);
            // Also covers a single object whose first point did not resolve: last0 and last1 are
            // then still null and the remaining points are skipped as well.
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0 != last0 || c1 != last1 || !e) {
                last0 = c0;
                last1 = c1;
                auto [it, inserted] = AcquirePair(KeyOf(c0, c1));
                e = &it->second;
                // Matches the order of KeyOf, so the stored a and b, the velocities and the
                // normal's sign all refer to the same side, whichever object Bullet lists first.
                aIs0 = c0->GetInstanceID() < c1->GetInstanceID();
                if (inserted) {
                    e->a = aIs0 ? c0 : c1;
                    e->b = aIs0 ? c1 : c0;
                    e->trigger = c0->isTrigger() || c1->isTrigger();
                    e->isNew = true;
                }
                // Several manifolds can feed the same pair within one round. The old contact data
                // is cleared by the first of them and the others append.
                if (e->touchRound != round) {
                    e->touchRound = round;
                    e->contacts.clear();
                    e->impulse = Vector3(0.f);
                    // Objects that are not Bullet rigid bodies, such as fixed colliders and
                    // triggers, have no velocity of their own and give zero.
                    auto vel = [](const btCollisionObject* o) {
                        const btRigidBody* rb = btRigidBody::upcast(o);
                        return rb ? G(rb->getLinearVelocity()) : Vector3(0.f);
                    };
                    e->velocityA = aIs0 ? vel(o0) : vel(o1);
                    e->velocityB = aIs0 ? vel(o1) : vel(o0);
                }
            }
            // A new contact must touch; a known one lasts while Bullet keeps its point.
            if (e->isNew && p.getDistance() > (e->trigger ? 0.f : 0.01f)) continue;
            // Reached only by points that count as contact. A new pair whose points are all too
            // far apart keeps an old seenRound and is erased below.
            e->seenRound = round;
            if (!e->trigger) {
                // The normal on body 1 points toward body 0.
                Vector3 normal = G(p.m_normalWorldOnB) * (aIs0 ? 1.f : -1.f);
                Vector3 point = (G(p.getPositionWorldOnA()) + G(p.getPositionWorldOnB())) * 0.5f;
                // Point halfway between the two surfaces, normal toward a. Deliver turns normal
                // and collider order round for b.
                e->contacts.push_back({point, normal, p.getDistance(), aIs0 ? c0 : c1, aIs0 ? c1 : c0});
                e->impulse += normal * p.getAppliedImpulse();
            }
        }
    }
    enum { kEnter, kStay, kExit };
    std::vector<std::pair<PairKey, int>> events;
    std::vector<PairEntry> exits;
    // Callbacks can run another round before this one ends, so the lists are local and merely
    // borrow the shared storage.
    events.swap(eventsScratch);
    exits.swap(exitsScratch);
    events.clear();
    exits.clear();
    events.reserve(pairs.size());
    // Sorts the pairs into events before a callback runs, since callbacks may change the map. A
    // solid pair touching in rounds 1 and 2, absent in 3 and back in 4 gives enter, stay, nothing,
    // stay; if it is absent in 4 as well, the exit comes then. A trigger pair gets its exit in the
    // first absent round.
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairEntry& e = it->second;
        if (e.seenRound == round) {
            events.push_back({it->first, e.isNew ? kEnter : kStay});
            e.isNew = false;
            e.missed = false;
            ++it;
        } else if (e.isNew) {
            it = ErasePair(it);  // near but never touching
        } else if (!e.trigger && !e.missed && e.a && e.b) {
            e.missed = true;  // one step of grace
            e.contacts.clear();
            ++it;
        } else {
            exits.push_back(std::move(e));
            it = ErasePair(it);
        }
    }
    for (const auto& [key, kind] : events) {
        auto it = pairs.find(key);
        if (it == pairs.end()) continue;  // dropped by an earlier callback
        Collider* a = it->second.a.get();
        Collider* b = it->second.b.get();
        if (!a || !b) continue;
        Deliver(a, b, kind, &it->second, true);
        // Looked up again because the first side's callback may have removed the pair, which would
        // leave the iterator dangling.
        it = pairs.find(key);
        if (it == pairs.end()) continue;
        a = it->second.a.get();
        b = it->second.b.get();
        if (a && b) Deliver(b, a, kind, &it->second, false);
    }
    // These entries have already left the map, so a callback that drops pairs does not reach them;
    // the Refs show whether a collider still exists.
    for (PairEntry& e : exits) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Deliver(a, b, kExit, &e, true);
        if (e.a && e.b) Deliver(e.b.get(), e.a.get(), kExit, &e, false);
    }
    events.swap(eventsScratch);
    exits.swap(exitsScratch);
}

std::pair<decltype(World::pairs)::iterator, bool> World::AcquirePair(const PairKey& key) {
    // lower_bound finds an existing pair and, failing that, the place to insert, so the tree is
    // searched once.
    auto it = pairs.lower_bound(key);
    if (it != pairs.end() && it->first == key) return {it, false};
    if (spareNodes.empty()) return {pairs.emplace_hint(it, key, PairEntry{}), true};
    auto node = std::move(spareNodes.back());
    spareNodes.pop_back();
    // A map key can be changed only while its node is outside the map. Reusing such a node saves
    // the allocation a new entry would need.
    node.key() = key;
    return {pairs.insert(it, std::move(node)), true};
}

decltype(World::pairs)::iterator World::ErasePair(decltype(pairs)::iterator it) {
    // Taken first, since extracting the node removes it from the sequence that it would have to
    // advance through.
    auto next = std::next(it);
    auto node = pairs.extract(it);
    // Keeps the contact list's storage for the next pair.
    std::vector<ContactPoint> contacts = std::move(node.mapped().contacts);
    contacts.clear();
    // Resets the flags and round stamps, so that a recycled node starts out like a freshly made
    // entry.
    node.mapped() = PairEntry{};
    node.mapped().contacts = std::move(contacts);
    spareNodes.push_back(std::move(node));
    return next;
}

// Tells every behaviour of self's object (and of its body's object) about other. Reads e only
// before the first callback, which may drop the pair.
void World::Deliver(Collider* self, Collider* other, int kind, const PairEntry* e, bool selfIsA) {
    // The cache is per collider and lasts one round. Behaviours added during a round are thus not
    // told until the list is gathered again.
    if (self->m_receiversRound != round) {
        // Gathered once per round of callbacks: a floor touches hundreds of bodies.
        self->m_receiversRound = round;
        self->m_receivers.clear();
        auto collect = [&](GameObject* g) {
            if (!g || !g->activeInHierarchy()) return;
            for (const auto& c : g->components())
                if (IsBehaviourType(c.get()))
                    if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get()); mb && mb->woke()) self->m_receivers.emplace_back(mb);
        };
        GameObject* own = self->gameObject();
        collect(own);
        Rigidbody* rb = self->m_body.get();
        // A collider on a child object also reports to its body's object. When both are the same
        // object it is collected once, so a behaviour is not called twice.
        if (rb && rb->gameObject() != own) collect(rb->gameObject());
    }
    if (self->m_receivers.empty()) return;
    // A copy per nesting depth: callbacks may deliver again before this one ends.
    const size_t depth = static_cast<size_t>(deliverDepth);
    if (receiverStack.size() <= depth) receiverStack.resize(depth + 1);
    if (collisionStack.size() <= depth) collisionStack.resize(depth + 1);
    ++deliverDepth;
    // Lowers the depth on each way out, including the early return for triggers and a callback
    // that throws.
    struct DepthGuard {
        int& d;
        ~DepthGuard() { --d; }
    } guard{deliverDepth};
    std::vector<Ref<MonoBehaviour>>& receivers = receiverStack[depth];
    receivers.assign(self->m_receivers.begin(), self->m_receivers.end());
    // A callback may destroy the other collider; the Ref then turns null and the remaining
    // receivers are skipped.
    Ref<Collider> otherRef(other);
    if (e->trigger) {
        for (auto& r : receivers) {
            MonoBehaviour* mb = r.get();
            Collider* o = otherRef.get();
            if (!mb || !o) continue;
            // The numbers are those of ProcessContacts: 0 enter, 1 stay, 2 exit. DropPairs passes
            // 2 directly.
            if (kind == 0) mb->OnTriggerEnter(o);
            else if (kind == 1) mb->OnTriggerStay(o);
            else mb->OnTriggerExit(o);
        }
        return;
    }
    // Reused by the next delivery at this depth, so a callback that needs the data later has to
    // copy it rather than keep the pointer. Its lists keep their storage.
    Collision& col = collisionStack[depth];
    col.collider = other;
    col.rigidbody = other->m_body.get();
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    // Velocity of the other side as seen from self: with a moving at 3 and b at rest, a is told -3
    // and b is told 3.
    col.relativeVelocity = selfIsA ? e->velocityB - e->velocityA : e->velocityA - e->velocityB;
    col.contacts = e->contacts;
    col.impulse = selfIsA ? e->impulse : -e->impulse;
    // The stored contacts are written from a's side; for b the normal points the other way and the
    // colliders swap roles.
    if (!selfIsA)
        for (ContactPoint& p : col.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    for (auto& r : receivers) {
        MonoBehaviour* mb = r.get();
        if (!mb || !otherRef) continue;
        if (kind == 0) mb->OnCollisionEnter(&col);
        else if (kind == 1) mb->OnCollisionStay(&col);
        else mb->OnCollisionExit(&col);
    }
}

// Whether c's dynamic type derives from MonoBehaviour, remembered per type (one dynamic_cast per type).
bool World::IsBehaviourType(const Component* c) {
    if (!c) return false;
    const std::type_info* t = &typeid(*c);
    // Compares addresses, not types. Should one type have two type_info objects, it just gets a
    // second entry with the same answer.
    for (const auto& [type, isBehaviour] : behaviourTypes)
        if (type == t) return isBehaviour;
    const bool isBehaviour = dynamic_cast<const MonoBehaviour*>(c) != nullptr;
    behaviourTypes.emplace_back(t, isBehaviour);
    return isBehaviour;
}

// Lays the objects into cells by counting: choose a cell size, count items per cell, turn the
// counts into start offsets, then fill. Expects the poses to be synced, since CacheShape copies
// them.
void QueryGrid::Build(const btCollisionObjectArray& objects) {
    valid = true;
    items.clear();
    large.clear();
    scratch.clear();
    sizes.clear();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        // The cast holds because World uses btDbvtBroadphase. The tree's boxes may be looser than
        // the shapes, which costs extra candidates but misses none.
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) continue;
        items.push_back({proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), o});
        CacheShape(items.back());
        btVector3 e = items.back().hi - items.back().lo;
        sizes.push_back(std::max({e.x(), e.y(), e.z()}));
    }
    seen.assign(items.size(), 0);
    query = 0;
    // Cell size from the typical box, so a small query meets few cells.
    float cell = 1.f;
    if (!sizes.empty()) {
        std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
        // Twice the median of the longest sides, so a few huge objects do not inflate the cells.
        // Sides 1, 1, 1, 2 and 50 have median 1 and give cells of 2; the object of size 50 exceeds
        // 16 * 2 = 32 and goes to the large list.
        cell = std::max(2.f * sizes[sizes.size() / 2], 0.25f);
    }
    if (!std::isfinite(cell) || cell > 1e6f) cell = 1.f;
    // Boxes far larger than a cell go to the list every query tests.
    const float bigSize = 16.f * cell;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (uint32_t i = 0; i < items.size(); ++i) {
        const btVector3 e = items[i].hi - items[i].lo;
        const bool finite = std::isfinite(items[i].lo.x()) && std::isfinite(items[i].lo.y()) && std::isfinite(items[i].lo.z()) &&
                            std::isfinite(items[i].hi.x()) && std::isfinite(items[i].hi.y()) && std::isfinite(items[i].hi.z());
        // Written as a negated comparison so that a NaN size lands in the large list too.
        // Non-finite boxes are kept out of lo and hi, which would otherwise spoil the grid's
        // extent.
        if (!finite || !(std::max({e.x(), e.y(), e.z()}) <= bigSize)) {
            large.push_back(i);
            continue;
        }
        lo.setMin(items[i].lo);
        hi.setMax(items[i].hi);
        scratch.push_back(i);
    }
    if (scratch.empty()) {
        dims[0] = dims[1] = dims[2] = 0;
        return;
    }
    // Doubles the cell until the grid has at most 65536 cells. A cube of side 100 with cells of 2
    // needs 51 cubed, 132651; with cells of 4 it needs 26 cubed, 17576. Counting in double avoids
    // integer overflow for wide scenes.
    for (;;) {
        double cells = 1;
        for (int a = 0; a < 3; ++a) cells *= std::floor((hi[a] - lo[a]) / cell) + 1.0;
        if (cells <= 65536.0) break;
        cell *= 2.f;
    }
    origin = lo;
    inverseCell = 1.f / cell;
    for (int a = 0; a < 3; ++a) dims[a] = static_cast<int>(std::floor((hi[a] - lo[a]) / cell)) + 1;
    const size_t cellCount = static_cast<size_t>(dims[0]) * static_cast<size_t>(dims[1]) * static_cast<size_t>(dims[2]);
    cellStart.assign(cellCount + 1, 0);
    // Visits the cells an item's box covers. It uses CellOf, so origin, inverseCell and dims must
    // be set by now, and both passes below get the same cells.
    auto forCells = [&](const Item& it, auto&& fn) {
        const int x0 = CellOf(it.lo.x(), 0), x1 = CellOf(it.hi.x(), 0);
        const int y0 = CellOf(it.lo.y(), 1), y1 = CellOf(it.hi.y(), 1);
        const int z0 = CellOf(it.lo.z(), 2), z1 = CellOf(it.hi.z(), 2);
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) fn(CellIndex(x, y, z));
    };
    // Counting one place ahead lets the running sum turn counts into starts: counts 2, 0, 3 become
    // 0, 2, 2, 5.
    for (uint32_t i : scratch) forCells(items[i], [&](size_t cellIndex) { ++cellStart[cellIndex + 1]; });
    for (size_t k = 0; k < cellCount; ++k) cellStart[k + 1] += cellStart[k];
    cellItems.assign(cellStart[cellCount], 0);
    // A moving copy of the starts, as cellStart itself has to stay intact for the queries.
    fill.assign(cellStart.begin(), cellStart.end() - 1);
    for (uint32_t i : scratch) forCells(items[i], [&](size_t cellIndex) { cellItems[fill[cellIndex]++] = i; });
}

// Calls fn(item) once for each item whose box meets [lo, hi] (bounds included); fn returns false to stop.
template <class Fn>
void QueryGrid::Visit(const btVector3& lo, const btVector3& hi, Fn&& fn) {
    auto meets = [&](const Item& it) {
        return it.lo.x() <= hi.x() && it.hi.x() >= lo.x() && it.lo.y() <= hi.y() && it.hi.y() >= lo.y() && it.lo.z() <= hi.z() &&
               it.hi.z() >= lo.z();
    };
    // The large items are in no cell, so they need no duplicate check and come first, whatever the
    // query's position.
    for (uint32_t i : large)
        if (meets(items[i]) && !fn(items[i])) return;
    if (dims[0] == 0) return;
    // After 2^32 queries the number wraps to 0, which would match old stamps; clearing them and
    // starting at 1 avoids that.
    if (++query == 0) {
        std::fill(seen.begin(), seen.end(), 0u);
        query = 1;
    }
    const int x0 = CellOf(lo.x(), 0), x1 = CellOf(hi.x(), 0);
    const int y0 = CellOf(lo.y(), 1), y1 = CellOf(hi.y(), 1);
    const int z0 = CellOf(lo.z(), 2), z1 = CellOf(hi.z(), 2);
    // Within one cell an item is listed once, so a small query can skip the duplicate check
    // altogether.
    const bool single = x0 == x1 && y0 == y1 && z0 == z1;
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t cellIndex = CellIndex(x, y, z);
                for (uint32_t k = cellStart[cellIndex], end = cellStart[cellIndex + 1]; k < end; ++k) {
                    const uint32_t i = cellItems[k];
                    if (!single) {
                        if (seen[i] == query) continue;
                        seen[i] = query;
                    }
                    if (meets(items[i]) && !fn(items[i])) return;
                }
            }
}

// A collider leaving the world ends its contacts at once.
void World::DropPairs(Collider* c) {
    const uint64_t id = c->GetInstanceID();
    // Makes Deliver gather the receivers afresh, because behaviours may have changed since the
    // last step's callbacks.
    ++round;
    std::vector<PairEntry> gone;
    gone.swap(goneScratch);
    gone.clear();
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.first == id || it->first.second == id) {
            // The entries are moved out before a callback runs, as callbacks may change the map
            // during the walk.
            gone.push_back(std::move(it->second));
            it = ErasePair(it);
        } else {
            ++it;
        }
    }
    for (PairEntry& e : gone) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Deliver(a, b, 2, &e, true);
        if (e.a && e.b) Deliver(e.b.get(), e.a.get(), 2, &e, false);
    }
    gone.swap(goneScratch);
}

void ResetWorld() {
    World*& w = WorldSlot();
    // The slot is emptied only after the destructor has finished. Detaching colliders there adds
    // bodies again, the pair filter then asks W() for the world, and an empty slot would make it
    // create a second one.
    delete w;
    w = nullptr;
}

}  // namespace physics_detail

using physics_detail::B;
using physics_detail::Finite;
using physics_detail::G;
using physics_detail::W;

namespace {
// Hooks the module into the player's step and the engine reset during static initialisation. The
// step does nothing until a collider, a body or a Physics call has created the world.
const bool g_physicsHooks = [] {
    Player::physicsStep().Subscribe([](float dt) {
        if (physics_detail::WorldSlot()) physics_detail::W().Step(dt);
    });
    EngineReset::Register("physics", [] { physics_detail::ResetWorld(); });
    return true;
}();

Vector3 SafeDir(const Vector3& d) {
    // Returns the zero vector for a direction too short to normalise; the casts test for that and
    // report no hit.
    float l = glm::length(d);
    return l > 1e-8f ? d / l : Vector3(0.f);
}
// Turns an unlimited distance into a finite end point, since Bullet's casts work on a segment from
// start to end.
constexpr float kMaxQueryDistance = 1e5f;
}  // namespace

ENGINE_REGISTER(Collider);
ENGINE_REGISTER(BoxCollider);
ENGINE_REGISTER(SphereCollider);
ENGINE_REGISTER(CapsuleCollider);
ENGINE_REGISTER(MeshCollider);
ENGINE_REGISTER(Rigidbody);

// ---------------------------------------------------------------- colliders

Collider::Collider() = default;
Collider::~Collider() {
    // Covers a collider destroyed while still registered, whose raw pointer would otherwise stay
    // in the world's list. After a reset m_registered is already false.
    if (m_registered && physics_detail::WorldSlot()) W().Unregister(this);
}
void Collider::EngineEnable() { W().Register(this); }
void Collider::EngineDisable() {
    if (physics_detail::WorldSlot()) W().Unregister(this);
}
void Collider::EngineDestroy() {
    auto* w = physics_detail::WorldSlot();
    if (!w) return;
    w->Unregister(this);
    const uint64_t id = GetInstanceID();
    // Ignore rules last through disabling and enabling, and end here with the collider.
    std::erase_if(w->ignoredPairs, [id](const physics_detail::PairKey& k) { return k.first == id || k.second == id; });
}

// Rebuilds after a change of size, mesh or trigger state. When the new shape cannot be built, as
// for an emptied mesh, the collider leaves the world and its open contacts end.
void Collider::ShapeChanged() {
    if (!m_registered) return;
    physics_detail::World& w = W();
    w.Detach(this);
    if (!physics_detail::World::BuildShape(this, CurrentPose().scale)) {
        m_registered = false;
        std::erase(w.colliders, this);
        w.DropPairs(this);
        return;
    }
    w.Attach(this);
    w.dirty = true;
}

void Collider::set_isTrigger(bool t) {
    if (m_isTrigger == t) return;
    m_isTrigger = t;
    ShapeChanged();
}
void Collider::set_center(const Vector3& c) {
    m_center = c;
    // Moving the centre shifts the pose but not the shape, so Sync can handle it; the flag is
    // needed because no transform changed.
    if (m_registered) W().dirty = true;
}
Rigidbody* Collider::attachedRigidbody() const {
    if (m_registered) {
        // A reparented collider gets its new body during Sync, so the stored one is valid only
        // after it.
        W().EnsureSynced();
        return m_body.get();
    }
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

Collider::Pose Collider::CurrentPose() const {
    Transform* t = transform();
    if (!t) return {};
    // A mesh has no centre offset. For the other kinds TransformPoint takes the offset through the
    // object's transform, which makes the pose the middle of the shape.
    if (kind() == Kind::Mesh) return {t->position(), t->rotation(), t->lossyScale()};
    return {t->TransformPoint(m_center), t->rotation(), t->lossyScale()};
}

Bounds Collider::bounds() const {
    if (!m_registered) return Bounds(transform() ? transform()->position() : Vector3(0.f), Vector3(0.f));
    return BoundsAt(CurrentPose());
}
Vector3 Collider::ClosestPoint(const Vector3& p) const { return ClosestPointAt(CurrentPose(), p); }

namespace {
// Ericson, Real-Time Collision Detection 5.1.5.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Tests the regions around the triangle in turn: corners, edges, then the face. The later
    // branches rely on the earlier ones having failed, so their order matters.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. For a (0, 0, 0), b (2, 0, 0), c (0, 2, 0) and p (1, -1, 0), d1 is 2, d3
    // is -2 and vc is -8, so the factor is 2 / 4 and the result (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Only a point above or below the face gets here; vb and vc divided by the sum are its weights
    // along ab and ac.
    float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
struct CapsuleAxis {
    Vector3 a, b;
    float r;
};
CapsuleAxis CapsuleAt(const CapsuleCollider* c, const Collider::Pose& pose) {
    Vector3 s = glm::abs(pose.scale);
    int d = std::clamp(c->direction(), 0, 2);
    float r = std::fabs(c->radius()) * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    // Half the distance between the cap centres: height 2 and radius 0.5 put the ends 0.5 either
    // side of the middle. It follows the same scaling rules as BuildShape, so the exact tests
    // agree with Bullet's shape.
    float half = std::max(std::fabs(c->height()) * s[d] * 0.5f - r, 0.f);
    Vector3 axis(0.f);
    axis[d] = 1.f;
    Vector3 w = pose.rotation * axis * half;
    return {pose.position - w, pose.position + w, r};
}
Vector3 BoxHalf(const BoxCollider* c, const Collider::Pose& pose) { return glm::abs(c->size() * pose.scale) * 0.5f; }
float SphereRadius(const SphereCollider* c, const Collider::Pose& pose) {
    Vector3 s = glm::abs(pose.scale);
    return std::fabs(c->radius()) * std::max({s.x, s.y, s.z});
}
}  // namespace

void physics_detail::QueryGrid::CacheShape(Item& it) {
    it.exact = Exact::None;
    it.collider = nullptr;
    Collider* c = nullptr;
    int count = 0;
    World::ForEachCollider(it.object, [&](Collider* one) {
        c = one;
        ++count;
    });
    // An object with several colliders cannot be described by one set of numbers, so it stays at
    // None and its colliders are tested one by one.
    if (count != 1) return;
    it.collider = c;
    // Uses the last synced pose and not the live transform, in step with the boxes the grid is
    // built from.
    const Collider::Pose& pose = c->syncedPose();
    switch (c->kind()) {
        case Collider::Kind::Sphere:
            it.exact = Exact::Sphere;
            it.a = pose.position;
            it.r = SphereRadius(static_cast<const SphereCollider*>(c), pose);
            break;
        case Collider::Kind::Capsule: {
            CapsuleAxis axis = CapsuleAt(static_cast<const CapsuleCollider*>(c), pose);
            it.exact = Exact::Capsule;
            it.a = axis.a;
            it.b = axis.b;
            it.r = axis.r;
            break;
        }
        case Collider::Kind::Box:
            it.exact = Exact::Box;
            it.a = pose.position;
            it.b = BoxHalf(static_cast<const BoxCollider*>(c), pose);
            it.rotation = pose.rotation;
            break;
        case Collider::Kind::Mesh: break;
    }
}

Vector3 Collider::ClosestPointAt(const Pose& pose, const Vector3& p) const {
    switch (kind()) {
        case Kind::Box: return physics_detail::ClosestOnBox(pose.position, pose.rotation, BoxHalf(static_cast<const BoxCollider*>(this), pose), p);
        case Kind::Sphere: return physics_detail::ClosestOnSphere(pose.position, SphereRadius(static_cast<const SphereCollider*>(this), pose), p);
        case Kind::Capsule: {
            CapsuleAxis c = CapsuleAt(static_cast<const CapsuleCollider*>(this), pose);
            return physics_detail::ClosestOnCapsule(c.a, c.b, c.r, p);
        }
        case Kind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(this);
            if (!m->valid()) return pose.position;
            // Vertices are scaled, rotated and moved on each call, so the cost grows with the
            // number of triangles.
            auto world = [&](int i) { return pose.position + pose.rotation * (m->vertices()[static_cast<size_t>(i)] * pose.scale); };
            Vector3 best = p;
            // Compares squared distances. For a mesh the answer lies on the surface even when p is
            // enclosed by it, unlike the plain shapes, which return p itself.
            float bestD = std::numeric_limits<float>::max();
            const auto& t = m->triangles();
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                Vector3 q = ClosestOnTriangle(p, world(t[i]), world(t[i + 1]), world(t[i + 2]));
                float d = glm::dot(q - p, q - p);
                if (d < bestD) {
                    bestD = d;
                    best = q;
                }
            }
            return best;
        }
    }
    return p;
}

Bounds Collider::BoundsAt(const Pose& pose) const {
    Bounds b;
    b.center = pose.position;
    glm::mat3 R = glm::mat3_cast(pose.rotation);
    // The absolute rotation matrix turns half extents into those of the enclosing axis-aligned
    // box: half extents (1, 1, 1) turned 45 degrees about z give about (1.41, 1.41, 1).
    glm::mat3 A(glm::abs(R[0]), glm::abs(R[1]), glm::abs(R[2]));
    switch (kind()) {
        case Kind::Box:
            b.extents = A * (glm::abs(static_cast<const BoxCollider*>(this)->size() * pose.scale) * 0.5f);
            break;
        case Kind::Sphere: {
            Vector3 s = glm::abs(pose.scale);
            b.extents = Vector3(std::fabs(static_cast<const SphereCollider*>(this)->radius()) * std::max({s.x, s.y, s.z}));
            break;
        }
        case Kind::Capsule: {
            CapsuleAxis c = CapsuleAt(static_cast<const CapsuleCollider*>(this), pose);
            b.SetMinMax(glm::min(c.a, c.b) - Vector3(c.r), glm::max(c.a, c.b) + Vector3(c.r));
            break;
        }
        case Kind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(this);
            if (m->vertices().empty()) break;
            Vector3 first = pose.position + pose.rotation * (m->vertices()[0] * pose.scale);
            // Starts from the first vertex and not from the pose's position, which need not lie
            // within the mesh.
            b.SetMinMax(first, first);
            for (const Vector3& v : m->vertices()) b.Encapsulate(pose.position + pose.rotation * (v * pose.scale));
            break;
        }
    }
    return b;
}

void BoxCollider::set_size(const Vector3& s) {
    m_size = s;
    ShapeChanged();
}
void SphereCollider::set_radius(float r) {
    m_radius = r;
    ShapeChanged();
}
void CapsuleCollider::set_radius(float r) {
    m_radius = r;
    ShapeChanged();
}
void CapsuleCollider::set_height(float h) {
    m_height = h;
    ShapeChanged();
}
void CapsuleCollider::set_direction(int d) {
    if (d < 0 || d > 2) {
        Debug::LogError("capsule direction must be 0, 1 or 2; got " + std::to_string(d));
        return;
    }
    m_direction = d;
    ShapeChanged();
}

// Whole triples, and each index within the vertex list. Bullet reads the vertices through these
// indices without checking them, so BuildShape asks this first.
bool MeshCollider::valid() const {
    if (m_triangles.empty() || m_triangles.size() % 3 != 0) return false;
    for (int i : m_triangles)
        if (i < 0 || static_cast<size_t>(i) >= m_vertices.size()) return false;
    return true;
}
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    m_vertices = std::move(vertices);
    m_triangles = std::move(triangles);
    if (!valid()) {
        Debug::LogError("mesh collider: triangle list must hold index triples within the vertex list");
        // A bad mesh is emptied and not kept, so ShapeChanged below takes a registered collider
        // out of the world.
        m_vertices.clear();
        m_triangles.clear();
    }
    // A registered collider swaps its shape in place. One that was kept out for lack of a mesh
    // joins now, provided it is enabled and has woken.
    if (registered()) ShapeChanged();
    else if (isActiveAndEnabled() && woke() && valid()) EngineEnable();
}

// ---------------------------------------------------------------- rigid bodies

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    if (m_registered && physics_detail::WorldSlot()) W().Unregister(this);
}
void Rigidbody::EngineEnable() { W().Register(this); }
void Rigidbody::EngineDisable() {
    if (physics_detail::WorldSlot()) W().Unregister(this);
}
void Rigidbody::EngineDestroy() { EngineDisable(); }

void Rigidbody::ApplyProperties() {
    // Before registration the fields are merely stored; Register(Rigidbody*) ends with the same
    // RefreshBody and picks them up.
    if (m_registered) W().RefreshBody(this);
}

Vector3 Rigidbody::velocity() const { return m_rb ? G(m_rb->getLinearVelocity()) : Vector3(0.f); }
void Rigidbody::set_velocity(const Vector3& v) {
    if (!m_rb) return;
    if (!Finite((v))) {
        Debug::LogError("Rigidbody velocity must be finite");
        return;
    }
    // The factor is 0 on frozen axes: with Y frozen, (1, 2, 3) is stored as (1, 0, 3).
    m_rb->setLinearVelocity(B(v) * m_rb->getLinearFactor());
    if (v != Vector3(0.f)) m_rb->activate(true);
}
Vector3 Rigidbody::angularVelocity() const { return m_rb ? G(m_rb->getAngularVelocity()) : Vector3(0.f); }
void Rigidbody::set_angularVelocity(const Vector3& w) {
    if (!m_rb || !Finite((w))) return;
    m_rb->setAngularVelocity(B(w) * m_rb->getAngularFactor());
    if (w != Vector3(0.f)) m_rb->activate(true);
}
void Rigidbody::set_mass(float m) {
    // The negated comparison refuses NaN along with zero and negative values.
    if (!(m > 0.f) || !std::isfinite(m)) {
        Debug::LogError("Rigidbody mass must be positive; got " + std::to_string(m));
        return;
    }
    m_mass = m;
    ApplyProperties();
}
// Negative values become zero, and so does NaN, because the comparison with it fails and std::max
// returns its first argument.
void Rigidbody::set_drag(float d) { m_drag = std::max(0.f, d); }
void Rigidbody::set_angularDrag(float d) { m_angularDrag = std::max(0.f, d); }
void Rigidbody::set_useGravity(bool g) {
    // No early return for an unchanged value: Physics::set_gravity passes the current setting back
    // in so that the body takes up the new gravity.
    m_useGravity = g;
    if (m_rb) {
        m_rb->setGravity(g && !m_isKinematic ? B(W().gravity) : btVector3(0, 0, 0));
        m_rb->activate(true);
    }
}
void Rigidbody::set_isKinematic(bool k) {
    if (m_isKinematic == k) return;
    m_isKinematic = k;
    ApplyProperties();
}
void Rigidbody::set_constraints(RigidbodyConstraints c) {
    m_constraints = c;
    ApplyProperties();
}
void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode m) {
    m_collisionDetectionMode = m;
    ApplyProperties();
}

// While registered this is Bullet's pose, which takes up transform changes at the next Sync.
Vector3 Rigidbody::position() const { return m_rb ? G(m_rb->getWorldTransform().getOrigin()) : transform()->position(); }
void Rigidbody::set_position(const Vector3& p) {
    transform()->set_position(p);
    if (m_registered) W().dirty = true;
}
Quaternion Rigidbody::rotation() const { return m_rb ? G(m_rb->getWorldTransform().getRotation()) : transform()->rotation(); }
void Rigidbody::set_rotation(const Quaternion& q) {
    transform()->set_rotation(q);
    if (m_registered) W().dirty = true;
}
void Rigidbody::MovePosition(const Vector3& p) {
    // Kept until the next step carries it out; a second call before then replaces the first.
    m_movePosition = p;
    m_hasMovePosition = true;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    m_moveRotation = glm::normalize(q);
    m_hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!m_rb || m_isKinematic) return;
    if (!Finite((f))) {
        Debug::LogError("Rigidbody force must be finite");
        return;
    }
    // A zero force must not wake a sleeping body, which activate below would do.
    if (f == Vector3(0.f)) return;
    const float mass = m_mass > 0.f ? m_mass : 1e-3f;
    switch (mode) {
        case ForceMode::Force: m_rb->applyCentralForce(B(f)); break;
        // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 10 on a
        // mass of 2 is applied as a force of 20. VelocityChange does the same with an impulse.
        case ForceMode::Acceleration: m_rb->applyCentralForce(B(f * mass)); break;
        case ForceMode::Impulse: m_rb->applyCentralImpulse(B(f)); break;
        case ForceMode::VelocityChange: m_rb->applyCentralImpulse(B(f * mass)); break;
    }
    m_rb->activate(true);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!m_rb || m_isKinematic || !Finite((t)) || t == Vector3(0.f)) return;
    btVector3 bt = B(t);
    // Acceleration and velocity-change modes ignore the inertia.
    btVector3 scaled = m_rb->getInvInertiaTensorWorld().inverse() * bt;
    // Force and impulse pass through Bullet's inverse inertia; the scaled vector was multiplied by
    // the inertia beforehand, so the two cancel.
    switch (mode) {
        case ForceMode::Force: m_rb->applyTorque(bt); break;
        case ForceMode::Acceleration: m_rb->applyTorque(scaled); break;
        case ForceMode::Impulse: m_rb->applyTorqueImpulse(bt); break;
        case ForceMode::VelocityChange: m_rb->applyTorqueImpulse(scaled); break;
    }
    m_rb->activate(true);
}
void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier, ForceMode mode) {
    if (!m_rb) return;
    // Lowering the source by upwardsModifier tilts the push upward. The fade still uses the
    // distance to the true position: force 100 and radius 10 at distance 4 give 60.
    Vector3 from = position - Vector3(0.f, upwardsModifier, 0.f);
    Vector3 d = this->position() - from;
    float dist = glm::length(this->position() - position);
    if (radius > 0.f && dist > radius) return;
    // A radius of zero or less means no limit and no fading.
    float falloff = radius > 0.f ? 1.f - dist / radius : 1.f;
    Vector3 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3::up;
    AddForce(dir * (force * falloff), mode);
}
bool Rigidbody::IsSleeping() const { return m_rb && !m_rb->isActive(); }
void Rigidbody::WakeUp() {
    if (m_rb) m_rb->activate(true);
}
// Velocities are cleared first so the body does not carry on with its old motion when it wakes.
// Kinematic bodies are kept awake and ignore this.
void Rigidbody::Sleep() {
    if (m_rb && !m_isKinematic) {
        m_rb->setLinearVelocity(btVector3(0, 0, 0));
        m_rb->setAngularVelocity(btVector3(0, 0, 0));
        m_rb->setActivationState(ISLAND_SLEEPING);
    }
}

// ---------------------------------------------------------------- world settings

Vector3 Physics::gravity() { return W().gravity; }
void Physics::set_gravity(const Vector3& g) {
    auto& w = W();
    w.gravity = g;
    w.world.setGravity(B(g));
    // Bodies do not follow Bullet's world gravity, so each takes the new value through its own
    // setter, which also wakes it.
    for (Rigidbody* b : w.bodies) b->set_useGravity(b->m_useGravity);
}
bool Physics::queriesHitTriggers() { return W().hitTriggers; }
void Physics::set_queriesHitTriggers(bool hit) { W().hitTriggers = hit; }

void Physics::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) {
        Debug::LogError("IgnoreLayerCollision: layers must be within 0 to 31");
        return;
    }
    auto& w = W();
    if (ignore) {
        // Written in both rows to keep the matrix symmetric: ignoring layers 2 and 5 sets bit 5 in
        // row 2 and bit 2 in row 5.
        w.layerIgnore[l1] |= 1u << l2;
        w.layerIgnore[l2] |= 1u << l1;
    } else {
        w.layerIgnore[l1] &= ~(1u << l2);
        w.layerIgnore[l2] &= ~(1u << l1);
    }
    // Bullet keeps overlaps it has already accepted, so the objects are added again to be judged
    // by the new matrix. Colliders in a compound have no object, and Readd skips the null.
    for (Rigidbody* b : w.bodies) w.Readd(b->m_rb.get());
    for (Collider* c : w.colliders) w.Readd(c->m_object.get());
}
bool Physics::GetIgnoreLayerCollision(int l1, int l2) {
    if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
    return (W().layerIgnore[l1] >> l2) & 1u;
}
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!IsAlive(a) || !IsAlive(b)) {
        Debug::LogError("IgnoreCollision needs two live colliders");
        return;
    }
    auto& w = W();
    auto key = physics_detail::KeyOf(a, b);
    if (ignore) w.ignoredPairs.insert(key);
    else w.ignoredPairs.erase(key);
    for (Collider* c : {a, b}) {
        // A collider in a compound is represented by its body's object, so that one is judged
        // again instead.
        if (c->m_object) w.Readd(c->m_object.get());
        else if (c->m_body && c->m_body->m_rb) w.Readd(c->m_body->m_rb.get());
    }
}
bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!IsAlive(a) || !IsAlive(b)) return false;
    return W().ignoredPairs.count(physics_detail::KeyOf(a, b)) > 0;
}

// Runs without the staleness test of EnsureSynced, so it does the full pass on each call.
void Physics::SyncTransforms() { W().Sync(); }
void Physics::Simulate(float dt) { W().Step(dt); }
size_t Physics::ColliderCount() { return W().colliders.size(); }
size_t Physics::BodyCount() { return W().bodies.size(); }

// ---------------------------------------------------------------- queries

namespace {
struct QueryFilter {
    uint32_t mask;
    QueryTriggerInteraction q;
};

// True when the shape of c already holds p within radius (casts skip such colliders).
bool StartsInside(const Collider* c, const Vector3& p, float radius) {
    // A mesh is treated as a surface without an inside, so casts that start within it can still
    // hit it.
    if (c->kind() == Collider::Kind::Mesh) return false;
    Vector3 q = c->ClosestPointAt(c->syncedPose(), p);
    // The small allowance makes a start exactly on the surface count as inside in spite of
    // rounding, including a ray, whose radius is 0.
    return glm::dot(q - p, q - p) <= radius * radius + 1e-10f;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    QueryFilter f;
    Vector3 origin, dir;
    float length;
    bool all = false;
    std::vector<RaycastHit> hits;
    // Lets every object through to the narrow phase; layers and triggers are judged per collider
    // in addSingleResult.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet passes the child index in this field, which is what Resolve
        // expects.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = physics_detail::World::Resolve(r.m_collisionObject, index);
        // Returning the fraction unchanged drops the hit without shortening the ray, so colliders
        // behind it are still found.
        if (!W().Accept(c, f.mask, f.q) || StartsInside(c, origin, 0.f)) return m_closestHitFraction;
        Vector3 n = G(normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        RaycastHit h;
        h.collider = c;
        h.rigidbody = c->syncedBody();
        h.transform = c->transform();
        h.distance = r.m_hitFraction * length;
        h.point = origin + dir * h.distance;
        h.normal = SafeDir(n);
        if (all) {
            // Keeps the nearest hit per collider, as a ray can cross several triangles of one
            // mesh. The closest fraction is left alone, so the ray runs its full length.
            auto it = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& o) { return o.collider == c; });
            if (it == hits.end()) hits.push_back(h);
            else if (h.distance < it->distance) *it = h;
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.assign(1, h);
        }
        return m_closestHitFraction;
    }
};

bool RunRay(const Vector3& origin, const Vector3& direction, float maxDistance, QueryFilter f, bool all,
            std::vector<RaycastHit>& out) {
    Vector3 dir = SafeDir(direction);
    // The negated comparison also refuses a NaN distance.
    if (dir == Vector3(0.f) || !(maxDistance > 0.f) || !Finite((origin))) return false;
    float len = std::min(maxDistance, kMaxQueryDistance);
    auto& w = W();
    // Syncing belongs before the cast: the callback reads synced poses, which must match the
    // objects Bullet tests.
    w.EnsureSynced();
    RayCallback cb;
    cb.f = f;
    cb.origin = origin;
    cb.dir = dir;
    cb.length = len;
    cb.all = all;
    w.world.rayTest(B(origin), B(origin + dir * len), cb);
    out = std::move(cb.hits);
    // Bullet reports hits in the order of its tree, not by distance.
    if (all) std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return !out.empty();
}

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
        physics_detail::World::ForEachCollider(o, [&](const Collider* c) {
            // One acceptable collider is enough to let the object through; addSingleResult then
            // judges the collider that was really hit.
            any = any || (W().Accept(c, f.mask, f.q) && !StartsInside(c, origin, radius));
        });
        return any;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = physics_detail::World::Resolve(r.m_hitCollisionObject, index);
        if (!W().Accept(c, f.mask, f.q) || StartsInside(c, origin, radius)) return m_closestHitFraction;
        // StartsInside leaves meshes out, so a sweep that begins in contact with a mesh is
        // recognised here by its zero fraction.
        if (c->kind() == Collider::Kind::Mesh && r.m_hitFraction <= 0.f) return m_closestHitFraction;
        // The closest fraction starts at 1, so without the found test a first hit at the very end
        // of the sweep would be refused.
        if (r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
        Vector3 n = G(normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        m_closestHitFraction = r.m_hitFraction;
        found = true;
        hit.collider = c;
        hit.rigidbody = c->syncedBody();
        hit.transform = c->transform();
        hit.distance = r.m_hitFraction * length;
        hit.point = G(r.m_hitPointLocal);
        hit.normal = SafeDir(n);
        return m_closestHitFraction;
    }
};

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // Bullet can report points that are near but still apart; only zero or negative distance
        // counts as touching.
        if (cp.getDistance() <= 0.f) touching = true;
        return 0;
    }
};

// Exact test of a query shape against one collider, through Bullet's narrow phase.
bool ShapesTouch(btCollisionObject& query, const Collider* c) {
    // A temporary object outside the world, so a single child of a compound can be tested by
    // itself at its own pose.
    btCollisionObject other;
    other.setCollisionShape(const_cast<btCollisionShape*>(c->bulletShape()));
    other.setWorldTransform(B(c->syncedPose().position, c->syncedPose().rotation));
    TouchCallback cb;
    W().world.contactPairTest(&query, &other, cb);
    return cb.touching;
}

// Calls fn(collider) for accepted colliders whose broad-phase box meets [lo, hi]; fn returns false to stop.
template <class Fn>
void ForCandidates(const Vector3& lo, const Vector3& hi, QueryFilter f, Fn&& fn) {
    auto& w = W();
    w.EnsureSynced();
    // Checked after EnsureSynced, because a Sync discards the grid.
    if (!w.grid.valid) w.grid.Build(w.world.getCollisionObjectArray());
    // ForEachCollider cannot be stopped, so the flag keeps fn from being called again for the
    // other colliders of the same object.
    bool go = true;
    w.grid.Visit(B(lo), B(hi), [&](const physics_detail::QueryGrid::Item& it) {
        physics_detail::World::ForEachCollider(it.object, [&](Collider* c) {
            if (go && w.Accept(c, f.mask, f.q)) go = fn(c);
        });
        return go;
    });
}

// Exact sphere test; meshes go through Bullet with a sphere made on first need.
struct SphereProbe {
    Vector3 center;
    float radius;
    // Declared before object, which points to it, so the shape is destroyed after its user.
    std::unique_ptr<btSphereShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool Touches(const Collider* c) {
        // The plain shapes have an exact nearest point, which makes the test one distance
        // comparison and avoids Bullet's narrow phase.
        if (c->kind() != Collider::Kind::Mesh) {
            Vector3 q = c->ClosestPointAt(c->syncedPose(), center);
            return glm::dot(q - center, q - center) <= radius * radius;
        }
        if (!object) {
            shape = std::make_unique<btSphereShape>(std::max(radius, 1e-4f));
            object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), B(center)));
        }
        return ShapesTouch(*object, c);
    }
};
}  // namespace

// Calls fn(collider) for accepted colliders touching the sphere; fn returns false to stop. Lone plain
// shapes are tested from the grid's copy of their synced shape, others through the probe.
template <class Fn>
void ForSphereHits(SphereProbe& probe, QueryFilter f, Fn&& fn) {
    using Exact = physics_detail::QueryGrid::Exact;
    auto& w = W();
    w.EnsureSynced();
    if (!w.grid.valid) w.grid.Build(w.world.getCollisionObjectArray());
    const Vector3 center = probe.center;
    const float r2 = probe.radius * probe.radius;
    bool go = true;
    // fn runs while the grid is being walked, so it must not change the world or start something
    // that rebuilds the grid.
    w.grid.Visit(B(center - Vector3(probe.radius)), B(center + Vector3(probe.radius)), [&](const physics_detail::QueryGrid::Item& it) {
        if (it.exact == Exact::None) {
            physics_detail::World::ForEachCollider(it.object, [&](Collider* c) {
                if (go && w.Accept(c, f.mask, f.q) && probe.Touches(c)) go = fn(c);
            });
            return go;
        }
        Vector3 q = it.exact == Exact::Sphere    ? physics_detail::ClosestOnSphere(it.a, it.r, center)
                    : it.exact == Exact::Capsule ? physics_detail::ClosestOnCapsule(it.a, it.b, it.r, center)
                                                 : physics_detail::ClosestOnBox(it.a, it.rotation, it.b, center);
        // The distance test comes first because it needs nothing but the cached numbers; the
        // filter has to read the collider and its object.
        if (glm::dot(q - center, q - center) <= r2 && w.Accept(it.collider, f.mask, f.q)) go = fn(it.collider);
        return go;
    });
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask, q);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    if (!RunRay(origin, direction, maxDistance, {layerMask, q}, false, hits)) return false;
    // The caller's hit is written only on success and keeps its former content on a miss.
    hit = hits.front();
    return true;
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    RunRay(origin, direction, maxDistance, {layerMask, q}, true, hits);
    return hits;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction q) {
    Vector3 dir = SafeDir(direction);
    if (dir == Vector3(0.f) || !(maxDistance > 0.f) || !(radius > 0.f) || !Finite((origin))) return false;
    float len = std::min(maxDistance, kMaxQueryDistance);
    auto& w = W();
    w.EnsureSynced();
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.f = {layerMask, q};
    cb.origin = origin;
    cb.dir = dir;
    cb.length = len;
    cb.radius = radius;
    btTransform from(btQuaternion::getIdentity(), B(origin));
    btTransform to(btQuaternion::getIdentity(), B(origin + dir * len));
    // The callback holds the nearest accepted hit when this returns. A sphere looks the same in
    // every rotation, so both end poses use the identity.
    w.world.convexSweepTest(&sphere, from, to, cb, 0.f);
    if (!cb.found) return false;
    hit = cb.hit;
    return true;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results, uint32_t layerMask,
                                   QueryTriggerInteraction q) {
    // Nothing to fill, a negative or NaN radius and a non-finite centre give 0. A radius of zero
    // is allowed and finds the colliders that contain the point.
    if (results.empty() || !(radius >= 0.f) || !Finite((center))) return 0;
    SphereProbe probe{center, radius, nullptr, nullptr};
    size_t count = 0;
    ForSphereHits(probe, {layerMask, q}, [&](Collider* c) {
        results[count++] = c;
        // Stops at the first full buffer. Which colliders get in depends on the grid's order, not
        // on distance, so a result equal to the buffer size may mean there are more.
        return count < results.size();
    });
    return static_cast<int>(count);
}
int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int size, uint32_t layerMask,
                                   QueryTriggerInteraction q) {
    if (!results || size <= 0) return 0;
    return OverlapSphereNonAlloc(center, radius, std::span<Collider*>(results, static_cast<size_t>(size)), layerMask, q);
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    if (!(radius >= 0.f) || !Finite((center))) return out;
    SphereProbe probe{center, radius, nullptr, nullptr};
    ForSphereHits(probe, {layerMask, q}, [&](Collider* c) {
        out.push_back(c);
        return true;
    });
    return out;
}
bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction q) {
    // A buffer of one ends the search at the first touching collider.
    Collider* one[1];
    return OverlapSphereNonAlloc(center, radius, std::span<Collider*>(one, 1), layerMask, q) > 0;
}
namespace {
// Calls fn(collider) for accepted colliders touching the box; fn returns false to stop.
template <class Fn>
void ForBoxHits(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, QueryFilter f, Fn&& fn) {
    // Negative half extents are taken as positive, so the bounds below cannot turn inside out.
    Vector3 half = glm::abs(halfExtents);
    if (!Finite((center)) || !Finite((half))) return;
    Quaternion rot = glm::normalize(orientation);
    btBoxShape box(B(glm::max(half, Vector3(1e-4f))));
    // With no margin the narrow phase works on the sharp box itself and not on a shrunken core
    // with a rounded skin.
    box.setMargin(0.f);
    btCollisionObject boxObj;
    boxObj.setCollisionShape(&box);
    boxObj.setWorldTransform(B(center, rot));
    glm::mat3 R = glm::mat3_cast(rot);
    // Half extents of the axis-aligned box around the turned one, used to pick candidates from the
    // grid.
    Vector3 ext = glm::mat3(glm::abs(R[0]), glm::abs(R[1]), glm::abs(R[2])) * half;
    // A candidate that does not touch returns true, which means carry on; otherwise fn decides
    // whether the search goes on.
    ForCandidates(center - ext, center + ext, f, [&](Collider* c) { return !ShapesTouch(boxObj, c) || fn(c); });
}
}  // namespace

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, uint32_t layerMask, QueryTriggerInteraction q) {
    if (results.empty()) return 0;
    size_t count = 0;
    ForBoxHits(center, halfExtents, orientation, {layerMask, q}, [&](Collider* c) {
        results[count++] = c;
        // False once the last slot is filled, which ends the search before a further write could
        // run past the buffer.
        return count < results.size();
    });
    return static_cast<int>(count);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                           uint32_t layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    ForBoxHits(center, halfExtents, orientation, {layerMask, q}, [&](Collider* c) {
        out.push_back(c);
        return true;
    });
    return out;
}

}  // namespace engine
