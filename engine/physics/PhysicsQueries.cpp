/*
 * Answers ray, sphere-cast and overlap queries against the one shared physics world, and changes
 * its gravity and collision-ignore settings. Casts hand Bullet a callback that drops unwanted
 * colliders and turns the rest into RaycastHit. Overlaps first gather candidates by broad-phase
 * box, then test each one exactly against the query shape. Both ways bring the world up to date
 * with changed transforms before they look, and both filter by layer mask and trigger rule through
 * World::Accept. The ignore settings are different: they affect which objects collide, not what a
 * query finds, and they re-add the objects concerned to the world.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::TheWorld;
using physics_detail::ToBt;

using physics_detail::QueryFilter;
using physics_detail::SafeDir;
using physics_detail::StartsInside;
using physics_detail::SweepCallback;

namespace {
// Caps the length of a cast, so that an infinite maxDistance still gives Bullet a finite end
// point.
constexpr float kMaxQueryDistance = 1e5f;
}  // namespace

// ---------------------------------------------------------------- world settings

Vector3 Physics::gravity() { return TheWorld().gravity; }
void Physics::set_gravity(const Vector3& g) {
    auto& w = TheWorld();
    w.gravity = g;
    w.world.setGravity(ToBt(g));
    // Bullet's own setGravity may write the new value into awake bodies whatever their
    // m_useGravity says and passes over sleeping ones, so each body's setting is applied again
    // after it.
    for (Rigidbody* b : w.bodies) b->set_useGravity(b->m_useGravity);
}
bool Physics::queriesHitTriggers() { return TheWorld().hitTriggers; }
// Read by Accept for each collider, and only when a query asks for UseGlobal, so a change counts
// from the next query and nothing has to be re-added.
void Physics::set_queriesHitTriggers(bool hit) { TheWorld().hitTriggers = hit; }

void Physics::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) {
        Debug::LogError("IgnoreLayerCollision: layers must be within 0 to 31");
        return;
    }
    auto& w = TheWorld();
    if (ignore) {
        // Both rows are written so the matrix stays symmetric: for layers 3 and 5, row 3 gets bit
        // 5 (0x20) and row 5 gets bit 3 (0x8). MaskOf inverts a row, so each side then refuses the
        // other.
        w.layerIgnore[l1] |= 1u << l2;
        w.layerIgnore[l2] |= 1u << l1;
    } else {
        w.layerIgnore[l1] &= ~(1u << l2);
        w.layerIgnore[l2] &= ~(1u << l1);
    }
    // Objects already in the broad phase were paired under the old filter bits, so they are put in
    // again for the new matrix to reach them.
    for (Rigidbody* b : w.bodies) w.Readd(b->m_rb.get());
    for (Collider* c : w.colliders) w.Readd(c->m_object.get());
}
bool Physics::GetIgnoreLayerCollision(int l1, int l2) {
    if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
    // One row is enough, because IgnoreLayerCollision writes both.
    return (TheWorld().layerIgnore[l1] >> l2) & 1u;
}
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!IsAlive(a) || !IsAlive(b)) {
        Debug::LogError("IgnoreCollision needs two live colliders");
        return;
    }
    auto& w = TheWorld();
    // KeyOf puts the smaller instance id first, so (a, b) and (b, a) name the same pair. Ignoring
    // a pair twice, or clearing one that was not ignored, changes nothing.
    auto key = physics_detail::KeyOf(a, b);
    if (ignore) w.ignoredPairs.insert(key);
    else w.ignoredPairs.erase(key);
    // A collider either has a Bullet object of its own or is part of its body's compound; in the
    // second case the whole body is re-added.
    for (Collider* c : {a, b}) {
        if (c->m_object) w.Readd(c->m_object.get());
        else if (c->m_body && c->m_body->m_rb) w.Readd(c->m_body->m_rb.get());
    }
}
bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!IsAlive(a) || !IsAlive(b)) return false;
    return TheWorld().ignoredPairs.count(physics_detail::KeyOf(a, b)) > 0;
}

void Physics::SyncTransforms() { TheWorld().Sync(); }
void Physics::Simulate(float dt) { TheWorld().Step(dt); }
size_t Physics::ColliderCount() { return TheWorld().colliders.size(); }
size_t Physics::BodyCount() { return TheWorld().bodies.size(); }

// ---------------------------------------------------------------- queries

namespace {
// Collects what a ray meets, either the nearest hit or one hit per collider. Bullet cuts the ray
// at m_closestHitFraction, so lowering that value is what lets it skip farther objects.
struct RayCallback : btCollisionWorld::RayResultCallback {
    QueryFilter f;
    Vector3 origin, dir;
    float length;
    bool all = false;
    std::vector<RaycastHit> hits;
    // An object none of whose colliders the filter takes gets no narrow phase: its hits are dropped anyway.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o) return true;
        // A body's compound passes when at least one of its colliders does; addSingleResult then
        // checks the collider that was really hit.
        bool any = false;
        physics_detail::World::ForEachCollider(o, [&](const Collider* c) { any = any || TheWorld().Accept(c, f.mask, f.q); });
        return any;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound of plain shapes Bullet gives the child's number as the triangle index,
        // and Resolve uses it to pick from m_children. With -1, Resolve can only name an object's
        // own collider or the single child of a body.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = physics_detail::World::Resolve(r.m_collisionObject, index);
        // Accept also refuses a null collider, so it must come before StartsInside. Returning the
        // unchanged fraction leaves the ray at its length, and a dropped collider does not hide
        // those behind it.
        if (!TheWorld().Accept(c, f.mask, f.q) || StartsInside(c, origin, 0.f)) return m_closestHitFraction;
        Vector3 n = FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        RaycastHit h;
        h.collider = c;
        h.rigidbody = c->syncedBody();
        h.transform = c->transform();
        // The fraction runs along the capped length: 0.25 of a ray of 40 is a distance of 10.
        h.distance = r.m_hitFraction * length;
        h.point = origin + dir * h.distance;
        h.normal = SafeDir(n);
        if (all) {
            // A mesh can report several triangles, so a collider already listed only has its entry
            // replaced by a nearer hit. The fraction stays as it was, or colliders farther along
            // would be lost.
            auto it = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& o) { return o.collider == c; });
            if (it == hits.end()) hits.push_back(h);
            else if (h.distance < it->distance) *it = h;
            return m_closestHitFraction;
        }
        // On equal fractions the hit found first is kept.
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            closest = h;
            found = true;
        }
        return m_closestHitFraction;
    }
    RaycastHit closest;  // the nearest hit when not collecting all
    bool found = false;
};

// All hits into out, or only the nearest into first.
bool RunRay(const Vector3& origin, const Vector3& direction, float maxDistance, QueryFilter f, bool all,
            std::vector<RaycastHit>& out, RaycastHit& first) {
    Vector3 dir = SafeDir(direction);
    // SafeDir gives zero for a direction too short to normalize. The negated comparison refuses a
    // NaN distance as well as zero and negative ones.
    if (dir == Vector3(0.f) || !(maxDistance > 0.f) || !Finite((origin))) return false;
    float len = std::min(maxDistance, kMaxQueryDistance);
    auto& w = TheWorld();
    w.EnsureSynced();
    RayCallback cb;
    cb.f = f;
    cb.origin = origin;
    cb.dir = dir;
    cb.length = len;
    cb.all = all;
    w.world.rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
    if (!all) {
        // One hit: no list is made.
        if (cb.found) first = cb.closest;
        return cb.found;
    }
    out = std::move(cb.hits);
    // Bullet reports hits in the order it visits objects, not by distance.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return !out.empty();
}

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // Bullet may also report points of shapes that are near but still apart, with a positive
        // distance; exact contact at zero counts as touching.
        if (cp.getDistance() <= 0.f) touching = true;
        return 0;
    }
};

// Exact test of a query shape against one collider, through Bullet's narrow phase.
bool ShapesTouch(btCollisionObject& query, const Collider* c) {
    // A temporary object holds just this collider's shape at its synced pose, so one child of a
    // compound is tested without its siblings.
    btCollisionObject other;
    other.setCollisionShape(const_cast<btCollisionShape*>(c->bulletShape()));
    other.setWorldTransform(ToBt(c->syncedPose().position, c->syncedPose().rotation));
    TouchCallback cb;
    TheWorld().world.contactPairTest(&query, &other, cb);
    return cb.touching;
}

// Calls fn(collider) for accepted colliders whose broad-phase box meets [lo, hi]; fn returns false to stop.
template <class Fn>
void ForCandidates(const Vector3& lo, const Vector3& hi, QueryFilter f, Fn&& fn) {
    auto& w = TheWorld();
    w.EnsureSynced();
    // ForEachCollider cannot be stopped halfway, so go makes it pass over the remaining colliders
    // of a body, and returning it ends the tree visit. While this runs, fn must not add, move or
    // remove objects: Visit holds pointers to tree nodes.
    bool go = true;
    w.tree.Visit(w.broadphase, ToBt(lo), ToBt(hi), [&](const btCollisionObject* o) {
        // The box that matched belongs to the whole object, so a body's collider may lie outside
        // [lo, hi]; callers still need their exact test.
        physics_detail::World::ForEachCollider(o, [&](Collider* c) {
            if (go && w.Accept(c, f.mask, f.q)) go = fn(c);
        });
        return go;
    });
}

// Exact sphere test; meshes go through Bullet with a sphere made on first need.
struct SphereProbe {
    // Center and radius must not change once a mesh has been tested, because the Bullet sphere is
    // built from them only once.
    Vector3 center;
    float radius;
    std::unique_ptr<btSphereShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool Touches(const Collider* c) {
        if (c->kind() != Collider::Kind::Mesh) {
            Vector3 q = c->ClosestPointAt(c->syncedPose(), center);
            // Squared lengths save a root: with radius 2 and a closest point 1.5 away, 2.25 <= 4
            // touches. Radius 0 works here as a point test.
            return glm::dot(q - center, q - center) <= radius * radius;
        }
        if (!object) {
            // The small floor gives a zero radius some size for the narrow phase. The object keeps
            // a plain pointer to the shape, so the shape is declared first and destroyed last.
            shape = std::make_unique<btSphereShape>(std::max(radius, 1e-4f));
            object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        }
        return ShapesTouch(*object, c);
    }
};
}  // namespace

// Calls fn(collider) for accepted colliders touching the sphere; fn returns false to stop.
template <class Fn>
void ForSphereHits(SphereProbe& probe, QueryFilter f, Fn&& fn) {
    // A collider that does not touch yields true, which continues the search; only for a touching
    // one does fn decide.
    ForCandidates(probe.center - Vector3(probe.radius), probe.center + Vector3(probe.radius), f,
                  [&](Collider* c) { return !probe.Touches(c) || fn(c); });
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask, q);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
    std::vector<RaycastHit> none;
    RaycastHit first;
    if (!RunRay(origin, direction, maxDistance, {layerMask, q}, false, none, first)) return false;
    // Written only on success, so a miss leaves the caller's hit as it was.
    hit = first;
    return true;
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    RaycastHit unused;
    RunRay(origin, direction, maxDistance, {layerMask, q}, true, hits, unused);
    return hits;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction q) {
    Vector3 dir = SafeDir(direction);
    // A zero radius is refused here, while the overlap queries accept it.
    if (dir == Vector3(0.f) || !(maxDistance > 0.f) || !(radius > 0.f) || !Finite((origin))) return false;
    float len = std::min(maxDistance, kMaxQueryDistance);
    auto& w = TheWorld();
    w.EnsureSynced();
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.f = {layerMask, q};
    cb.origin = origin;
    cb.dir = dir;
    cb.length = len;
    // The callback needs the radius to skip colliders the sphere already touches at the origin.
    cb.radius = radius;
    // Both ends have the same rotation, so the sphere only slides. The hit distance is the travel
    // of its center: with radius 1 and a wall 5 ahead, it is 4.
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
    w.world.convexSweepTest(&sphere, from, to, cb, 0.f);
    if (!cb.found) return false;
    hit = cb.hit;
    return true;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results, uint32_t layerMask,
                                   QueryTriggerInteraction q) {
    // The empty check is needed because the first touching collider is stored before the count is
    // compared with the size.
    if (results.empty() || !(radius >= 0.f) || !Finite((center))) return 0;
    SphereProbe probe{center, radius, nullptr, nullptr};
    size_t count = 0;
    ForSphereHits(probe, {layerMask, q}, [&](Collider* c) {
        results[count++] = c;
        // Stops as soon as the span is full, so a result equal to its size may mean that more
        // colliders touch. Slots past the count are left alone.
        return count < results.size();
    });
    return static_cast<int>(count);
}
int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int size, uint32_t layerMask,
                                   QueryTriggerInteraction q) {
    // A negative size must be caught before the cast, which would turn it into a huge count.
    if (!results || size <= 0) return 0;
    return OverlapSphereNonAlloc(center, radius, std::span<Collider*>(results, static_cast<size_t>(size)), layerMask, q);
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    if (!(radius >= 0.f) || !Finite((center))) return out;
    SphereProbe probe{center, radius, nullptr, nullptr};
    // Colliders come in the order of the tree visit, not by distance.
    ForSphereHits(probe, {layerMask, q}, [&](Collider* c) {
        out.push_back(c);
        return true;
    });
    return out;
}
bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction q) {
    // One slot ends the search at the first touching collider.
    Collider* one[1];
    return OverlapSphereNonAlloc(center, radius, std::span<Collider*>(one, 1), layerMask, q) > 0;
}
namespace {
// Calls fn(collider) for accepted colliders touching the box; fn returns false to stop.
template <class Fn>
void ForBoxHits(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, QueryFilter f, Fn&& fn) {
    // Negative extents count by their size.
    Vector3 half = glm::abs(halfExtents);
    if (!Finite((center)) || !Finite((half))) return;
    Quaternion rot = glm::normalize(orientation);
    // A flat box gets a tiny thickness so the narrow phase has a volume to work with, and the zero
    // margin keeps a skin from being added around it.
    btBoxShape box(ToBt(glm::max(half, Vector3(1e-4f))));
    box.setMargin(0.f);
    btCollisionObject boxObj;
    boxObj.setCollisionShape(&box);
    boxObj.setWorldTransform(ToBt(center, rot));
    glm::mat3 R = glm::mat3_cast(rot);
    // Half size of the upright box around the turned one: half (2, 1, 1) turned 90 degrees about z
    // gives about (1, 2, 1). Using half itself would miss candidates along y.
    Vector3 ext = glm::mat3(glm::abs(R[0]), glm::abs(R[1]), glm::abs(R[2])) * half;
    ForCandidates(center - ext, center + ext, f, [&](Collider* c) { return !ShapesTouch(boxObj, c) || fn(c); });
}
}  // namespace

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, uint32_t layerMask, QueryTriggerInteraction q) {
    if (results.empty()) return 0;
    size_t count = 0;
    // Input that is not finite makes ForBoxHits return without calling back, so the count stays 0.
    ForBoxHits(center, halfExtents, orientation, {layerMask, q}, [&](Collider* c) {
        results[count++] = c;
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
