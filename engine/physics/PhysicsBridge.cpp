/*
 * Decides which object pairs Bullet may test, builds Bullet shapes from colliders, and puts
 * objects back into the world under their current layer. The broad phase calls the filter for each
 * candidate pair, which checks layer bits and then hands over to NeedPair for rules that depend on
 * bodies and triggers. Readd and AddBody set those layer bits, so a layer or solidity change takes
 * effect only once the object is added again. A static initialiser ties the world to the player's
 * step, the engine reset and start-up.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {

// The bridge to Bullet: the world's filter, shapes, re-adding objects and the engine hooks.
namespace physics_detail {

bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // The collision matrix first, from the proxies' own layer bits: most pairs end here.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    return TheWorld().NeedPair(static_cast<btCollisionObject*>(p0->m_clientObject), static_cast<btCollisionObject*>(p1->m_clientObject));
}

// Judges a pair by its owners, not its proxies. SweepFastTriggers also calls it directly, without
// the filter's mask test in front, which is why the layer check is repeated here.
bool World::NeedPair(const btCollisionObject* o0, const btCollisionObject* o1) {
    auto* w0 = static_cast<Owner*>(o0->getUserPointer());
    auto* w1 = static_cast<Owner*>(o1->getUserPointer());
    if (!w0 || !w1) return false;
    if (layerIgnore[static_cast<size_t>(w0->layer)] & (1u << w1->layer)) return false;
    // A collider object has no body of its own, so the body it is attached to stands in. Two
    // objects without any body are both static, and two that share a body must not collide with
    // each other.
    Rigidbody* b0 = w0->body ? w0->body : w0->attached;
    Rigidbody* b1 = w1->body ? w1->body : w1->attached;
    if (!b0 && !b1) return false;
    if (b0 == b1) return false;
    // A body without child colliders is in the world only to be simulated; AddBody parks it with
    // empty filter bits.
    if ((w0->body && w0->body->m_children.empty()) || (w1->body && w1->body->m_children.empty())) return false;
    const bool t0 = w0->collider && w0->collider->isTrigger();
    const bool t1 = w1->collider && w1->collider->isTrigger();
    const bool d0 = w0->body && !w0->body->isKinematic();
    const bool d1 = w1->body && !w1->body->isKinematic();
    // Without a trigger, at least one side must be a non-kinematic body. A kinematic body against
    // a static wall is therefore dropped, while a kinematic body against a trigger is kept.
    if (!t0 && !t1 && !d0 && !d1) return false;
    if (!ignoredPairs.empty()) {
        bool ignored = false;
        World::ForEachCollider(o0, [&](Collider* a) {
            World::ForEachCollider(o1, [&](Collider* b) { ignored = ignored || ignoredPairs.count(KeyOf(a, b)); });
        });
        if (ignored) return false;
    }
    return true;
}

// Walks from the collider's own object up to the root, so the nearest body wins. Bodies that are
// not registered are passed over and the search goes on above them.
Rigidbody* World::FindBody(const Collider* c) {
    for (const GameObject* g = c->gameObject(); g; g = g->parentObject())
        for (const auto& comp : g->components())
            if (auto* rb = ComponentCast<Rigidbody>(comp.get()); rb && rb->registered()) return rb;
    return nullptr;
}

// Returns false with no shape set when a mesh has nothing usable. The old shape is freed first, so
// the caller must have detached the collider from Bullet beforehand.
bool World::BuildShape(Collider* c, const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    c->m_shape.reset();
    c->m_meshData.reset();
    switch (c->kind()) {
        case Collider::Kind::Box: {
            // Bullet takes half extents. Size (1, 2, 1) at scale (2, 1, -1) gives (1, 1, 0.5), and
            // the floor keeps a flat box from having zero thickness.
            Vector3 half = glm::max(glm::abs(static_cast<BoxCollider*>(c)->size()) * s * 0.5f, Vector3(1e-4f));
            c->m_shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case Collider::Kind::Sphere: {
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
            // The collider's height includes both caps, while Bullet's counts only the straight
            // part between them. Height 2, radius 0.5 and scale 3 along the axis alone give 6 - 1
            // = 5. A height below the diameter gives 0, which is a sphere.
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
            auto* verts = const_cast<Vector3*>(m->vertices().data());
            auto* tris = const_cast<int*>(m->triangles().data());
            // Bullet reads the collider's own vertex and index arrays in place, so they and
            // m_meshData must outlive the shape.
            c->m_meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(m->triangles().size() / 3), tris, 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(m->vertices().size()), reinterpret_cast<btScalar*>(verts), static_cast<int>(sizeof(Vector3)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(c->m_meshData.get(), true);
            // Uses the signed scale, unlike the other kinds, so a mirrored mesh stays mirrored.
            shape->setLocalScaling(ToBt(scale));
            c->m_shape = std::move(shape);
            break;
        }
    }
    c->m_shapeScale = scale;
    return true;
}

// Does nothing for an object that has no broad-phase proxy, which is one not in the world.
void World::Readd(btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    auto* w = static_cast<Owner*>(o->getUserPointer());
    if (w) w->layer = w->collider ? w->collider->m_layer : w->body ? w->body->m_layer : 0;
    const int layer = w ? w->layer : 0;
    if (auto* rb = btRigidBody::upcast(o)) {
        // Bullet fixes the filter bits when an object is added, so it has to leave and come back
        // for the new layer to count.
        world.removeRigidBody(rb);
        const bool solid = w && w->body && !w->body->m_children.empty();
        AddBody(rb, solid, layer);
    } else {
        world.removeCollisionObject(o);
        world.addCollisionObject(o, GroupOf(layer), MaskOf(layer));
    }
}

void World::AddBody(btRigidBody* rb, bool solid, int layer) {
    // A body that is not solid gets group and mask 0: it still moves under forces but pairs with
    // nothing.
    world.addRigidBody(rb, solid ? GroupOf(layer) : 0, solid ? MaskOf(layer) : 0);
    if (solid || !rb->getBroadphaseHandle()) return;
    // A box of its own far below the world, so parked proxies do not overlap one another.
    const btScalar x = static_cast<btScalar>(parkSlot++ % 65536u) * 4.f;
    const btVector3 lo(x, -1e5f, 0.f), hi(x + 1.f, -1e5f + 1.f, 1.f);
    broadphase.setAabb(rb->getBroadphaseHandle(), lo, hi, &dispatcher);
}

void ResetWorld() {
    // A reference to the slot itself, so clearing it lets later callers see that no world exists.
    World*& w = WorldSlot();
    delete w;
    w = nullptr;
}

}  // namespace physics_detail

namespace {
// The initialiser runs for its side effects; the bool only gives it something to initialise.
const bool g_physicsHooks = [] {
    Player::physicsStep().Subscribe([](float dt) {
        // A step after a reset does not bring a world into being just to simulate nothing.
        if (physics_detail::WorldSlot()) physics_detail::TheWorld().Step(dt);
    });
    EngineReset::Register("physics", [] { physics_detail::ResetWorld(); });
    // Made at start-up: the library's contact pools take a few milliseconds to set up, which the
    // first frame with a body would otherwise pay.
    RuntimeInitialize::Register(0, "physics", [] { physics_detail::TheWorld(); });
    return true;
}();
}  // namespace

ENGINE_REGISTER(Collider);
ENGINE_REGISTER(BoxCollider);
ENGINE_REGISTER(SphereCollider);
ENGINE_REGISTER(CapsuleCollider);
ENGINE_REGISTER(MeshCollider);
ENGINE_REGISTER(Rigidbody);

}  // namespace engine
