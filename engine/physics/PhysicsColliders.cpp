/*
 * Connects collider components to the physics world and answers geometric questions about them.
 * Enabling registers a collider and disabling takes it out, while a changed size, radius, height,
 * direction, mesh or trigger flag goes through ShapeChanged, which detaches it, rebuilds its shape
 * and attaches it again. ClosestPointAt and BoundsAt take an explicit pose, so they serve both the
 * live transform here and the synced poses used by the trigger sweep. Code that runs during
 * teardown looks at the world slot first, since the world may already be gone.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::TheWorld;
using physics_detail::ToBt;

// ---------------------------------------------------------------- colliders

Collider::Collider() = default;
Collider::~Collider() {
    if (m_registered && physics_detail::WorldSlot()) TheWorld().Unregister(this);
}
void Collider::EngineEnable() { TheWorld().Register(this); }
void Collider::EngineDisable() {
    if (physics_detail::WorldSlot()) TheWorld().Unregister(this);
}
// Ignored pairs are kept by instance id and survive a disable, so they are dropped only here. The
// id may stand on either side of the key.
void Collider::EngineDestroy() {
    auto* w = physics_detail::WorldSlot();
    if (!w) return;
    w->Unregister(this);
    const uint64_t id = GetInstanceID();
    std::erase_if(w->ignoredPairs, [id](const physics_detail::PairKey& k) { return k.first == id || k.second == id; });
}

void Collider::ShapeChanged() {
    if (!m_registered) return;
    physics_detail::World& w = TheWorld();
    // Must come before BuildShape, which frees the shape that the Bullet object still points to.
    w.Detach(this);
    if (!physics_detail::World::BuildShape(this, CurrentPose().scale)) {
        // The collider is taken out of the world's lists before DropPairs, because that runs exit
        // callbacks, and these should already find it unregistered.
        m_registered = false;
        w.Track(this, -1);
        std::erase(w.pendingColliders, this);
        w.EraseJoined(w.colliders, this);
        w.DropPairs(this);
        return;
    }
    // The pairs are left alone on this path, so a resize does not by itself end a contact.
    w.Attach(this);
}

void Collider::set_isTrigger(bool t) {
    // Setting the same value again would otherwise cost a full rebuild.
    if (m_isTrigger == t) return;
    m_isTrigger = t;
    ShapeChanged();
}
void Collider::set_center(const Vector3& c) {
    m_center = c;
    // The centre is part of the pose and not of the shape, so the collider only queues for the
    // next sync. Repeated calls queue it repeatedly.
    if (m_registered) TheWorld().pendingColliders.push_back(this);
}
Rigidbody* Collider::attachedRigidbody() const {
    if (m_registered) {
        // The body link may be out of date after hierarchy changes until the world has synced.
        TheWorld().EnsureSynced();
        return m_body.get();
    }
    // Outside the world there is no stored link, so the hierarchy is searched instead.
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

Collider::Pose Collider::CurrentPose() const {
    Transform* t = transform();
    if (!t) return {};
    // Meshes ignore the centre; their vertices are placed from the transform's own position.
    if (kind() == Kind::Mesh) return {t->position(), t->rotation(), t->lossyScale()};
    return {t->TransformPoint(m_center), t->rotation(), t->lossyScale()};
}

Bounds Collider::bounds() const {
    // An unregistered collider reports an empty box at its transform, without its centre or size.
    if (!m_registered) return Bounds(transform() ? transform()->position() : Vector3(0.f), Vector3(0.f));
    return BoundsAt(CurrentPose());
}
Vector3 Collider::ClosestPoint(const Vector3& p) const { return ClosestPointAt(CurrentPose(), p); }

bool Collider::PathHit(RaycastHit& hit) const {
    const physics_detail::World* w = physics_detail::WorldSlot();
    // SweepFastTriggers stamps a hit with the round it was found in. ProcessContacts and DropPairs
    // each start a new round, after which the hit no longer counts. On false, the caller's hit is
    // left untouched.
    if (!w || !m_registered || m_pathHitRound != w->round) return false;
    Collider* c = m_pathHitCollider.get();
    if (!c || !c->m_registered) return false;
    hit.collider = c;
    hit.rigidbody = c->syncedBody();
    hit.transform = c->transform();
    hit.point = m_pathHitPoint;
    hit.normal = m_pathHitNormal;
    hit.distance = m_pathHitDistance;
    return true;
}

namespace {
// Ericson, Real-Time Collision Detection 5.1.5.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Tests the corners, then the edges, then the face, using dot products of p's offsets with the
    // two edges from a.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. With a at the origin, b = (4, 0, 0), c = (0, 4, 0) and p = (1, -2, 0),
    // d1 is 4 and d3 is -12, so the fraction is 4 / 16 and the result is (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Over the face, the areas become weights. For the same triangle and p = (1, 1, 5), va, vb and
    // vc are 128, 64 and 64, giving weights of 0.25 for b and c and the point (1, 1, 0).
    float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
}  // namespace

Vector3 Collider::ClosestPointAt(const Pose& pose, const Vector3& p) const {
    switch (kind()) {
        case Kind::Box: return physics_detail::ClosestOnBox(pose.position, pose.rotation, physics_detail::BoxHalf(static_cast<const BoxCollider*>(this), pose), p);
        case Kind::Sphere: return physics_detail::ClosestOnSphere(pose.position, physics_detail::SphereRadius(static_cast<const SphereCollider*>(this), pose), p);
        case Kind::Capsule: {
            physics_detail::CapsuleAxis c = physics_detail::CapsuleAt(static_cast<const CapsuleCollider*>(this), pose);
            return physics_detail::ClosestOnCapsule(c.a, c.b, c.r, p);
        }
        case Kind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(this);
            if (!m->valid()) return pose.position;
            // Scale, then rotation, then position, the same order as in BoundsAt.
            auto world = [&](int i) { return pose.position + pose.rotation * (m->vertices()[static_cast<size_t>(i)] * pose.scale); };
            Vector3 best = p;
            float bestD = std::numeric_limits<float>::max();
            const auto& t = m->triangles();
            // Goes through every triangle, so the cost grows with the mesh. The result lies on the
            // surface even when p is inside a closed mesh.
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
    // The absolute rotation matrix turns local half extents into world ones. A cube with half
    // extents of 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and y.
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
            physics_detail::CapsuleAxis c = physics_detail::CapsuleAt(static_cast<const CapsuleCollider*>(this), pose);
            // The box around both end points of the axis, widened by the radius, holds the whole
            // capsule.
            b.SetMinMax(glm::min(c.a, c.b) - Vector3(c.r), glm::max(c.a, c.b) + Vector3(c.r));
            break;
        }
        case Kind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(this);
            if (m->vertices().empty()) break;
            Vector3 first = pose.position + pose.rotation * (m->vertices()[0] * pose.scale);
            // Starts from a real vertex so that the box does not stretch to include the mesh's
            // origin.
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
    // The direction indexes the scale vector in BuildShape, so a value out of range is refused and
    // the old one stays.
    if (d < 0 || d > 2) {
        Debug::LogError("capsule direction must be 0, 1 or 2; got " + std::to_string(d));
        return;
    }
    m_direction = d;
    ShapeChanged();
}

// An empty list is not valid, and indices must be below the vertex count: with 4 vertices, 0 to 3
// pass.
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
        // With both lists cleared, BuildShape returns at its empty-mesh check and does not log a
        // second error.
        m_vertices.clear();
        m_triangles.clear();
    }
    // A registered collider whose new mesh was rejected leaves the world through ShapeChanged. One
    // that was enabled before it had a mesh joins the world here.
    if (registered()) ShapeChanged();
    else if (isActiveAndEnabled() && woke() && valid()) EngineEnable();
}

}  // namespace engine
