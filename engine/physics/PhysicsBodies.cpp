/*
 * Moves colliders and rigid bodies into and out of a Bullet world, carries transform changes into
 * it and simulated poses back out. A solid, non-mesh collider with a body becomes a child of that
 * body's compound shape; other colliders get a collision object of their own. Changes of shape,
 * mass or flags go through RefreshBody, which takes the body out and adds it again. Step works in
 * a fixed order: layers, sync, requested moves and drag, simulation, pose write-back, contacts.
 * The Rigidbody methods store settings for RefreshBody and Step or act on the Bullet body, which
 * exists only while registered.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {
namespace physics_detail {

void World::Register(Collider* c) {
    if (c->m_registered) return;
    Collider::Pose pose = c->CurrentPose();
    // If no shape can be built, the collider stays unregistered with nothing else touched, so a
    // later call can try again.
    if (!BuildShape(c, pose.scale)) return;
    c->m_registered = true;
    c->m_pathHitRound = ~uint64_t{0};
    if (!c->m_owner) c->m_owner = std::make_unique<Owner>();
    c->m_owner->collider = c;
    // The growing number records the joining order; Unregister(Rigidbody*) sorts by it.
    c->m_registration = ++registrations;
    colliders.push_back(c);
    Track(c, 1);
    Attach(c);
    // Room for the behaviours its contacts are told to, so its first contact in a battle allocates nothing.
    size_t room = 0;
    ForEachReceiverObject(c, [&](const GameObject* g) { room += g->components().size(); });
    c->m_receivers.reserve(room);
}

void World::Unregister(Collider* c) {
    if (!c->m_registered) return;
    Detach(c);
    c->m_registered = false;
    c->m_pathHitRound = ~uint64_t{0};
    c->m_pathHitCollider = nullptr;
    Track(c, -1);
    // The pending list holds raw pointers that the next Sync walks, so a collider that leaves must
    // leave this list too.
    std::erase(pendingColliders, c);
    EraseJoined(colliders, c);
    // The shape can go only after Detach, because until then the compound or the collision object
    // points at it.
    c->m_shape.reset();
    c->m_meshData.reset();
    DropPairs(c);
}

void World::Attach(Collider* c) {
    Rigidbody* rb = FindBody(c);
    c->m_body = rb;
    Collider::Pose pose = c->CurrentPose();
    c->m_pose = pose;
    // Bullet keeps the no-contact-response flag per collision object, not per child shape, so a
    // trigger cannot share the body's compound.
    if (rb && !c->isTrigger() && c->kind() != Collider::Kind::Mesh) {
        btTransform bodyT = ToBt(rb->m_pose.position, rb->m_pose.rotation);
        // The child's place relative to the body: with no rotation, a body at x 10 and a collider
        // at x 12 give a local x of 2.
        btTransform local = bodyT.inverse() * ToBt(pose.position, pose.rotation);
        // m_children and the compound's child list run in parallel: the same index must mean the
        // same collider in both, and m_childIndex holds it. An index of -1 means the collider is
        // not in a compound.
        c->m_childIndex = static_cast<int>(rb->m_children.size());
        rb->m_children.push_back(c);
        rb->m_compound->addChildShape(local, c->m_shape.get());
        RefreshBody(rb);
        return;
    }
    c->m_childIndex = -1;
    // The mask keeps the layer within 0..31.
    c->m_layer = c->gameObject()->layer() & 31;
    c->m_object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->m_object.get();
    o->setCollisionShape(c->m_shape.get());
    o->setWorldTransform(ToBt(pose.position, pose.rotation));
    o->setUserPointer(c->m_owner.get());
    // With a body, the object follows that body's transform and so is kinematic and kept awake;
    // without one it is static and may sleep.
    int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(0.6f);
    if (rb) o->forceActivationState(DISABLE_DEACTIVATION);
    else o->forceActivationState(ISLAND_SLEEPING);
    c->m_owner->attached = rb;
    c->m_owner->layer = c->m_layer;
    world.addCollisionObject(o, GroupOf(c->m_layer), MaskOf(c->m_layer));
    if (rb) rb->m_attached.push_back(c);
}

void World::Detach(Collider* c) {
    Rigidbody* rb = c->m_body.get();
    if (c->m_childIndex >= 0 && rb) {
        auto i = static_cast<size_t>(c->m_childIndex);
        // With 4 children, removing index 1 moves child 3 into slot 1. The next lines repeat this
        // in m_children and correct the moved collider's index. If the last child was removed, i
        // equals the new size and no index needs correcting.
        rb->m_compound->removeChildShapeByIndex(c->m_childIndex);  // moves the last child into i
        rb->m_children[i] = rb->m_children.back();
        rb->m_children.pop_back();
        if (i < rb->m_children.size()) rb->m_children[i]->m_childIndex = static_cast<int>(i);
        RefreshBody(rb);
    } else if (c->m_object) {
        world.removeCollisionObject(c->m_object.get());
        c->m_object.reset();
        c->m_owner->attached = nullptr;
        if (rb) std::erase(rb->m_attached, c);
    }
    c->m_childIndex = -1;
    c->m_body = nullptr;
}

bool IsIdentity(const btTransform& t) {
    // A quaternion and its negative are the same rotation, so a w of 1 or -1 both mean no
    // rotation.
    return t.getOrigin().fuzzyZero() && std::fabs(std::fabs(t.getRotation().w()) - 1.f) < 1e-6f;
}

// Shape, mass and flags of a body after its colliders or properties changed.
void World::RefreshBody(Rigidbody* b) {
    btRigidBody* rb = b->m_rb.get();
    if (!rb) return;
    const bool inWorld = rb->getBroadphaseHandle() != nullptr;
    // Bullet sorts a body by its flags and builds its broadphase box when it is added, so the body
    // is out of the world while shape, flags and mass change; AddBody puts it back.
    if (inWorld) world.removeRigidBody(rb);
    // One collider at the body's origin is used as is; others go through the compound.
    btCollisionShape* shape = b->m_placeholder.get();
    if (b->m_children.size() == 1 && IsIdentity(b->m_compound->getChildTransform(0))) {
        shape = b->m_children[0]->m_shape.get();
    } else if (!b->m_children.empty()) {
        // Removing a child does not shrink the compound's box, so it is computed afresh from the
        // children that are left.
        b->m_compound->recalculateLocalAabb();
        shape = b->m_compound.get();
    }
    rb->setCollisionShape(shape);
    // Both flags are cleared first, since the body may have been kinematic before and setMassProps
    // adds the static flag itself when the mass is zero.
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b->m_isKinematic) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0.f, btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags);
        // Bullet takes a mass of 0 as immovable, so a dynamic body gets at least a tiny one.
        float mass = b->m_mass > 0.f ? b->m_mass : 1e-3f;
        btVector3 inertia(0, 0, 0);
        // A body without solid colliders takes its inertia from the small placeholder sphere, so
        // it can still turn under a torque.
        shape->calculateLocalInertia(mass, inertia);
        rb->setMassProps(mass, inertia);
        rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
    // The world-space inertia is derived from the local one just set; AddTorque reads it.
    rb->updateInertiaTensor();
    auto c = b->m_constraints;
    using RC = RigidbodyConstraints;
    // A factor of 0 locks an axis and 1 leaves it free: FreezePositionY alone gives (1, 0, 1).
    rb->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0.f : 1.f, HasFlag(c, RC::FreezePositionY) ? 0.f : 1.f,
                                  HasFlag(c, RC::FreezePositionZ) ? 0.f : 1.f));
    rb->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0.f : 1.f, HasFlag(c, RC::FreezeRotationY) ? 0.f : 1.f,
                                   HasFlag(c, RC::FreezeRotationZ) ? 0.f : 1.f));
    // The gyroscopic term of a body whose rotation is frozen and still is zero: it is left out.
    int bodyFlags = rb->getFlags() | BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (rb->getAngularFactor().isZero() && rb->getAngularVelocity().isZero())
        bodyFlags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    // With world gravity disabled, Bullet does not replace the body's own gravity when it is
    // added, so the value set at the end of this method holds.
    rb->setFlags(bodyFlags);
    // A body with no solid collider of its own meets nothing: its proxy pairs with none, and a
    // continuous sweep of it could stop at nothing (its triggers are swept along their path instead).
    const bool solid = !b->m_children.empty();
    if (solid && b->m_collisionDetectionMode != CollisionDetectionMode::Discrete) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = (mx - mn) * 0.5f;
        // The thinnest half extent decides. A box of 1 by 0.2 by 2 has half extents 0.5, 0.1 and
        // 1, so minExt is 0.1, the sweep starts at a motion of 0.05 per step and uses a sphere of
        // radius 0.08.
        float minExt = std::max(1e-3f, std::min({ext.x(), ext.y(), ext.z()}));
        rb->setCcdMotionThreshold(minExt * 0.5f);
        rb->setCcdSweptSphereRadius(minExt * 0.8f);
    } else {
        rb->setCcdMotionThreshold(0.f);
    }
    b->m_owner->layer = b->m_layer;
    AddBody(rb, solid, b->m_layer);
    rb->setGravity(b->m_useGravity && !b->m_isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
}

void World::Register(Rigidbody* b) {
    if (b->m_registered) return;
    Transform* t = b->transform();
    // The scale is fixed at 1 so that comparing poses in SyncBody and Step depends on position and
    // rotation alone.
    b->m_pose = {t->position(), t->rotation(), Vector3(1.f)};
    b->m_compound = std::make_unique<btCompoundShape>();
    b->m_placeholder = std::make_unique<btSphereShape>(0.05f);
    // The mass of 1 and the placeholder shape only serve to construct the body; RefreshBody below
    // sets the real ones.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b->m_placeholder.get());
    info.m_friction = 0.6f;
    info.m_restitution = 0.f;
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    b->m_rb = std::make_unique<Body>(info);  // every body in the world is one: the step keeps its results
    b->m_rb->setWorldTransform(ToBt(b->m_pose.position, b->m_pose.rotation));
    if (!b->m_owner) b->m_owner = std::make_unique<Owner>();
    b->m_owner->body = b;
    b->m_rb->setUserPointer(b->m_owner.get());
    b->m_registered = true;
    b->m_layer = b->gameObject()->layer() & 31;
    b->m_registration = ++registrations;
    bodies.push_back(b);
    Track(b, 1);
    RefreshBody(b);
    // Colliders below now move with this body.
    std::vector<Collider*> below;
    // Borrows the scratch buffer to reuse its memory. A nested user of the scratch then finds an
    // empty vector instead of the list being walked here; the swap at the end gives the buffer
    // back.
    below.swap(collidersScratch);
    below.clear();
    b->gameObject()->VisitHierarchy(false, [&](const GameObject* g) {
        for (const auto& comp : g->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get())) below.push_back(c);
        return true;
    });
    for (Collider* c : below)
        if (c->m_registered && c->m_body.get() != b && FindBody(c) == b) {
            // Detach removes the collider from its old body or its own object, and Attach then
            // finds this body. Colliders for which FindBody names another body are left alone.
            Detach(c);
            Attach(c);
        }
    below.swap(collidersScratch);
}

void World::Unregister(Rigidbody* b) {
    if (!b->m_registered) return;
    std::vector<Collider*> moved;
    moved.swap(collidersScratch);
    moved.clear();
    // Its colliders, in the order of the world's list (the order they joined).
    moved.insert(moved.end(), b->m_children.begin(), b->m_children.end());
    moved.insert(moved.end(), b->m_attached.begin(), b->m_attached.end());
    std::sort(moved.begin(), moved.end(), [](const Collider* x, const Collider* y) { return x->m_registration < y->m_registration; });
    // Works on a copy, because Detach edits m_children and m_attached. All colliders must be out
    // before the compound and the Bullet body are freed.
    for (Collider* c : moved) Detach(c);
    world.removeRigidBody(b->m_rb.get());
    b->m_registered = false;
    Track(b, -1);
    EraseJoined(bodies, b);
    b->m_rb.reset();
    b->m_compound.reset();
    b->m_placeholder.reset();
    // Attach asks FindBody again, so each collider joins whatever body it now has or stands alone.
    // This has to wait until the old body is gone.
    for (Collider* c : moved) Attach(c);
    moved.swap(collidersScratch);
}

// The +1 on registering and the -1 on leaving must balance: Sync skips objects whose count is 0
// and stops looking through components once it has found that many.
void World::Track(Collider* c, int delta) {
    if (Transform* t = c->transform()) t->AddPhysicsUser(delta);
}
void World::Track(Rigidbody* b, int delta) {
    if (Transform* t = b->transform()) t->AddPhysicsUser(delta);
}

void World::SyncBody(Rigidbody* b) {
    Transform* t = b->transform();
    Collider::Pose pose{t->position(), t->rotation(), Vector3(1.f)};
    // A pose written back by Step is stored in m_pose as well, so it compares equal here and is
    // not taken for a move from outside.
    if (pose == b->m_pose) return;
    b->m_pose = pose;
    b->m_rb->setWorldTransform(ToBt(pose.position, pose.rotation));
    // Bullet derives kinematic velocity from the distance between the two transforms; setting both
    // keeps a teleport from counting as motion.
    b->m_rb->setInterpolationWorldTransform(b->m_rb->getWorldTransform());
    if (!b->m_isKinematic) b->m_rb->activate(true);
    if (!PairsWithNothing(b->m_rb.get())) world.updateSingleAabb(b->m_rb.get());
}

bool World::SyncCollider(Collider* c) {
    Collider::Pose pose = c->CurrentPose();
    // Scale is built into the shape, so a changed scale cannot be handled by moving it. False
    // tells Sync to rebuild the shape.
    if (pose.scale != c->m_shapeScale) return false;
    if (pose == c->m_pose) return true;
    c->m_pose = pose;
    Rigidbody* rb = c->m_body.get();
    if (c->m_childIndex >= 0 && rb) {
        btTransform local = ToBt(rb->m_pose.position, rb->m_pose.rotation).inverse() * ToBt(pose.position, pose.rotation);
        const btTransform& old = rb->m_compound->getChildTransform(c->m_childIndex);
        // A child that moved along with its body keeps its local place and needs no update: body
        // from 0 to 5 and collider from 2 to 7 is still 2.
        if (!(local.getOrigin() - old.getOrigin()).fuzzyZero() || (local.getRotation() - old.getRotation()).length2() > 1e-10f) {
            rb->m_compound->updateChildTransform(c->m_childIndex, local, true);
            if (rb->m_children.size() == 1) RefreshBody(rb);  // may switch between plain shape and compound
            else world.updateSingleAabb(rb->m_rb.get());
        }
    } else if (c->m_object) {
        c->m_object->setWorldTransform(ToBt(pose.position, pose.rotation));
        world.updateSingleAabb(c->m_object.get());
    }
    return true;
}

// Reads into the physics world what changed since the last sync: the transforms that changed (and
// everything below them) and colliders whose offset changed; everything after a full-pass request.
void World::Sync() {
    static const struct {
        const TypeInfo *box, *sphere, *capsule, *mesh, *body;
    } types{TypeRegistry::Get<BoxCollider>(), TypeRegistry::Get<SphereCollider>(), TypeRegistry::Get<CapsuleCollider>(),
            TypeRegistry::Get<MeshCollider>(), TypeRegistry::Get<Rigidbody>()};
    Transform::TakeChanged(changedScratch);
    const bool reparented = syncedHierarchy != Transform::hierarchyStamp();
    syncedHierarchy = Transform::hierarchyStamp();
    // A new round number marks what is already listed, so an object reached through both a changed
    // parent and a changed child is synced once.
    ++syncRound;
    std::vector<Rigidbody*>& bs = syncBodies;
    std::vector<Collider*>& cs = syncColliders;
    bs.clear();
    cs.clear();
    if (dirty) {
        bs.assign(bodies.begin(), bodies.end());
        cs.assign(colliders.begin(), colliders.end());
    } else {
        for (Collider* c : pendingColliders)
            if (c->m_registered && c->m_syncRound != syncRound) {
                c->m_syncRound = syncRound;
                cs.push_back(c);
            }
        for (Transform* changed : changedScratch) {
            changed->gameObject()->VisitHierarchy(true, [&](const GameObject* g) {
                int users = g->transform()->physicsUsers();
                if (users == 0) return true;
                for (const auto& comp : g->components()) {
                    if (users == 0) break;  // every body and collider of the object is found
                    // The physics types are final: their registered type tells them apart without a cast search.
                    const TypeInfo* type = comp->GetTypeInfo();
                    if (!type) continue;
                    if (type == types.box || type == types.sphere || type == types.capsule || type == types.mesh) {
                        auto* c = static_cast<Collider*>(comp.get());
                        // A registered component counts as 1 and an unregistered one as 0, which
                        // matches what Track added to the count.
                        users -= c->m_registered;
                        if (c->m_registered && c->m_syncRound != syncRound) {
                            c->m_syncRound = syncRound;
                            cs.push_back(c);
                        }
                    } else if (type == types.body) {
                        auto* b = static_cast<Rigidbody*>(comp.get());
                        users -= b->m_registered;
                        if (b->m_registered && b->m_syncRound != syncRound) {
                            b->m_syncRound = syncRound;
                            bs.push_back(b);
                        }
                    }
                }
                return true;
            });
        }
    }
    // Both branches have dealt with the pending colliders: the full pass takes every registered
    // one.
    pendingColliders.clear();
    dirty = false;
    if (reparented) {
        // A reparented collider may now belong to another body (a reparenting marks the moved transform).
        // One with a body on its own object keeps it, wherever that object moved.
        for (Collider* c : cs)
            if (c->m_registered && !OwnBody(c) && FindBody(c) != c->m_body.get()) {
                Detach(c);
                Attach(c);
            }
    }
    // Bodies go before colliders, because SyncCollider works out a child's local place from the
    // body's m_pose.
    for (Rigidbody* b : bs) SyncBody(b);
    std::vector<Collider*>& rebuild = rebuildScratch;
    rebuild.clear();
    for (Collider* c : cs)
        if (c->m_registered && !SyncCollider(c)) rebuild.push_back(c);
    for (Collider* c : rebuild) {
        // The old shape must be out of the compound or the object before BuildShape replaces it.
        Detach(c);
        BuildShape(c, c->CurrentPose().scale);
        Attach(c);
    }
}

void World::RereadLayers() {
    for (Collider* c : colliders) {
        int layer = c->gameObject()->layer() & 31;
        if (layer == c->m_layer) continue;
        c->m_layer = layer;
        // Bullet stores the collision group and mask when an object is added, so a new layer needs
        // a new add. A compound child has no object of its own and collides on its body's layer.
        if (c->m_object) Readd(c->m_object.get());
    }
    for (Rigidbody* b : bodies) {
        int layer = b->gameObject()->layer() & 31;
        if (layer == b->m_layer) continue;
        b->m_layer = layer;
        Readd(b->m_rb.get());
    }
}

void World::Step(float dt) {
    // Besides having nothing to simulate, a dt of 0 would divide by zero in the kinematic velocity
    // below.
    if (dt <= 0.f) return;
    // A layer changed by code takes its place in the collision matrix (a new collider or body read
    // its layer when it came, so only a change since the last step is looked for).
    if (GameObject::layerStamp() != steppedLayers) {
        steppedLayers = GameObject::layerStamp();
        RereadLayers();
    }
    EnsureSynced();
    for (Rigidbody* b : bodies) {
        btRigidBody* rb = b->m_rb.get();
        if (b->m_hasMovePosition || b->m_hasMoveRotation) {
            btTransform cur = rb->getWorldTransform();
            btTransform target = cur;
            if (b->m_hasMovePosition) target.setOrigin(ToBt(b->m_movePosition));
            if (b->m_hasMoveRotation) target.setRotation(ToBt(b->m_moveRotation));
            // Gives contacts the speed of the move: 0.1 units in a step of 0.02 s is a velocity of
            // 5.
            if (b->m_isKinematic) rb->setLinearVelocity((target.getOrigin() - cur.getOrigin()) / dt);
            rb->setWorldTransform(target);
            rb->setInterpolationWorldTransform(target);
            rb->activate(true);
            // A move request lasts for one step; the next step without one sets a kinematic body's
            // velocity back to zero.
            b->m_hasMovePosition = b->m_hasMoveRotation = false;
        } else if (b->m_isKinematic) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
        }
        if (!b->m_isKinematic && rb->isActive()) {
            // Dividing by 1 + dt * drag slows the body without ever turning it round, however
            // large the drag: drag 5 at 0.02 s keeps 1 / 1.1, about 91%, of the velocity.
            if (b->m_drag > 0.f) rb->setLinearVelocity(rb->getLinearVelocity() * (1.f / (1.f + dt * b->m_drag)));
            if (b->m_angularDrag > 0.f) rb->setAngularVelocity(rb->getAngularVelocity() * (1.f / (1.f + dt * b->m_angularDrag)));
        }
    }
    // With 0 substeps Bullet takes one step of exactly dt instead of cutting the time into fixed
    // parts of its own.
    world.stepSimulation(dt, 0);
    // Moved bodies write their pose back; the transforms they change are read again at the next sync.
    sweep.moved.clear();
    for (Rigidbody* b : bodies) {
        btRigidBody* rb = b->m_rb.get();
        const btTransform& t = rb->getWorldTransform();
        Collider::Pose pose{FromBt(t.getOrigin()), FromBt(t.getRotation()), Vector3(1.f)};
        if (pose == b->m_pose) continue;
        Transform* tr = b->transform();
        tr->SetPositionAndRotation(pose.position, pose.rotation);
        // As the transform reads it back, so the next sync does not move the body again by a rounding.
        b->m_pose = {tr->position(), tr->rotation(), Vector3(1.f)};
        // Its triggers were tested where they stood before the step: a fast one is tested along its path too.
        for (Collider* c : b->m_attached) {
            if (!c->isTrigger() || c->kind() == Collider::Kind::Mesh) continue;
            // m_pose still holds the place from the last sync, while CurrentPose already follows
            // the transform just written, so the two give the path of this step.
            const Vector3 from = c->m_pose.position;
            const Vector3 to = c->CurrentPose().position;
            const float radius = SweepRadius(c);
            const float moved2 = glm::dot(to - from, to - from);
            // Squares are compared to save a root: with radius 0.5, a move of 0.6 gives 0.36 >
            // 0.25 and is fast. A slower trigger is still listed if its m_pathHitMask is set and
            // it really moved.
            const bool fast = moved2 > radius * radius;
            if (fast || (c->m_pathHitMask != 0 && radius > 0.f && moved2 > 1e-10f))
                sweep.moved.push_back({c, from, to, radius, fast});
        }
    }
    // Runs last, so contacts are handled with the transforms already at their new poses.
    ProcessContacts();
}

}  // namespace physics_detail

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::TheWorld;
using physics_detail::ToBt;

// ---------------------------------------------------------------- rigid bodies

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    if (m_registered && physics_detail::WorldSlot()) TheWorld().Unregister(this);
}
void Rigidbody::EngineEnable() { TheWorld().Register(this); }
void Rigidbody::EngineDisable() {
    if (physics_detail::WorldSlot()) TheWorld().Unregister(this);
}
// May follow an earlier EngineDisable: Unregister returns at once for a body that is already out.
void Rigidbody::EngineDestroy() { EngineDisable(); }

void Rigidbody::ApplyProperties() {
    // Before registration the setters only store their values; Register applies them through
    // RefreshBody.
    if (m_registered) TheWorld().RefreshBody(this);
}

Vector3 Rigidbody::velocity() const { return m_rb ? FromBt(m_rb->getLinearVelocity()) : Vector3(0.f); }
void Rigidbody::set_velocity(const Vector3& v) {
    if (!m_rb) return;
    if (!Finite((v))) {
        Debug::LogError("Rigidbody velocity must be finite");
        return;
    }
    // The factor drops frozen axes: with Y frozen, (1, 2, 3) becomes (1, 0, 3).
    m_rb->setLinearVelocity(ToBt(v) * m_rb->getLinearFactor());
    // Setting zero does not wake a sleeping body.
    if (v != Vector3(0.f)) m_rb->activate(true);
}
Vector3 Rigidbody::angularVelocity() const { return m_rb ? FromBt(m_rb->getAngularVelocity()) : Vector3(0.f); }
void Rigidbody::set_angularVelocity(const Vector3& w) {
    if (!m_rb || !Finite((w))) return;
    m_rb->setAngularVelocity(ToBt(w) * m_rb->getAngularFactor());
    if (w != Vector3(0.f)) m_rb->activate(true);
}
void Rigidbody::set_mass(float m) {
    // Written as a negated test so that NaN is refused as well.
    if (!(m > 0.f) || !std::isfinite(m)) {
        Debug::LogError("Rigidbody mass must be positive; got " + std::to_string(m));
        return;
    }
    m_mass = m;
    ApplyProperties();
}
void Rigidbody::set_drag(float d) { m_drag = std::max(0.f, d); }
void Rigidbody::set_angularDrag(float d) { m_angularDrag = std::max(0.f, d); }
void Rigidbody::set_useGravity(bool g) {
    m_useGravity = g;
    if (m_rb) {
        m_rb->setGravity(g && !m_isKinematic ? ToBt(TheWorld().gravity) : btVector3(0, 0, 0));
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

Vector3 Rigidbody::position() const { return m_rb ? FromBt(m_rb->getWorldTransform().getOrigin()) : transform()->position(); }
// Goes through the transform, so the Bullet body, and with it position(), follows at the next
// sync.
void Rigidbody::set_position(const Vector3& p) { transform()->set_position(p); }
Quaternion Rigidbody::rotation() const { return m_rb ? FromBt(m_rb->getWorldTransform().getRotation()) : transform()->rotation(); }
void Rigidbody::set_rotation(const Quaternion& q) { transform()->set_rotation(q); }
void Rigidbody::MovePosition(const Vector3& p) {
    // Only stored here; Step applies it, and the last call before the step wins.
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
    if (f == Vector3(0.f)) return;
    const float mass = m_mass > 0.f ? m_mass : 1e-3f;
    // For mass 2, a value of 10 and a step of 0.02 s, the speed gained is 0.1 with Force, 0.2 with
    // Acceleration, 5 with Impulse and 10 with VelocityChange.
    switch (mode) {
        case ForceMode::Force: m_rb->applyCentralForce(ToBt(f)); break;
        case ForceMode::Acceleration: m_rb->applyCentralForce(ToBt(f * mass)); break;
        case ForceMode::Impulse: m_rb->applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: m_rb->applyCentralImpulse(ToBt(f * mass)); break;
    }
    m_rb->activate(true);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!m_rb || m_isKinematic || !Finite((t)) || t == Vector3(0.f)) return;
    btVector3 bt = ToBt(t);
    // Acceleration and velocity-change modes ignore the inertia.
    btVector3 scaled = m_rb->getInvInertiaTensorWorld().inverse() * bt;
    // Bullet multiplies a torque by the inverse inertia; scaled was multiplied by the inertia, so
    // the two cancel out.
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
    // Lowering the origin tilts the push upwards. Only the direction uses it; reach and falloff
    // use the real distance.
    Vector3 from = position - Vector3(0.f, upwardsModifier, 0.f);
    Vector3 d = this->position() - from;
    float dist = glm::length(this->position() - position);
    if (radius > 0.f && dist > radius) return;
    // Falls off linearly: force 100 at distance 4 with radius 10 gives 60. A radius of 0 or less
    // means full force at any distance.
    float falloff = radius > 0.f ? 1.f - dist / radius : 1.f;
    Vector3 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3::up;
    AddForce(dir * (force * falloff), mode);
}
bool Rigidbody::IsSleeping() const { return m_rb && !m_rb->isActive(); }
void Rigidbody::WakeUp() {
    if (m_rb) m_rb->activate(true);
}
void Rigidbody::Sleep() {
    // Kinematic bodies are left out: they are set to stay active. Clearing the velocities keeps a
    // body from resuming its old motion when it wakes.
    if (m_rb && !m_isKinematic) {
        m_rb->setLinearVelocity(btVector3(0, 0, 0));
        m_rb->setAngularVelocity(btVector3(0, 0, 0));
        m_rb->setActivationState(ISLAND_SLEEPING);
    }
}

}  // namespace engine
