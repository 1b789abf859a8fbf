#pragma once
// Colliders, rigid bodies, contact callbacks and scene queries, on Bullet.
//
// Registered fields (scene and template files):
//   Collider (base):  m_isTrigger (bool), m_center (vec3, local offset)
//   BoxCollider:      m_size (vec3, default 1,1,1)
//   SphereCollider:   m_radius (default 0.5)
//   CapsuleCollider:  m_radius (0.5), m_height (2), m_direction (0 X, 1 Y, 2 Z; default 1)
//   MeshCollider:     m_vertices (list of vec3), m_triangles (list of int, 3 per triangle)
//   Rigidbody:        m_mass (1), m_drag (0), m_angularDrag (0.05), m_useGravity (true),
//                     m_isKinematic (false), m_constraints (RigidbodyConstraints bits),
//                     m_collisionDetectionMode (CollisionDetectionMode as integer)
//
// Timing: the transforms changed since the last read (and what sits below them) are read into
// the physics world before each fixed step and before any query that follows such a change. Dynamic bodies write
// their pose back to their transform after each step. Contact callbacks run after
// the step, to the behaviours of both colliders' objects (and of a body's object for
// its child colliders), enabled or not. A solid contact ends one step after Bullet
// last reports it (resting contacts drop out for single steps); a collider that is
// disabled or destroyed while touching raises the exit callbacks at once, while it
// can still be read. Trigger pairs need a rigid body on one side, collision pairs a
// dynamic one. Colliders on one body share its layer in the collision matrix. A trigger that
// moves with a body farther in one step than its own size is tested along its path as well:
// a collider it passed between two steps raises its enter (and next step its exit) callbacks.
// A moving trigger with a path-hit mask is swept every step it moves, and the same sweep keeps the
// first solid collider on those layers that its ball met along the path (see Collider::PathHit).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Bounds.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ray.h"
#include "engine/Reflection.h"

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btTriangleIndexVertexArray;

namespace engine {

class Rigidbody;
class Physics;
struct RaycastHit;
namespace physics_detail { struct World; struct Owner; }

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Collider : public Behaviour {
    ENGINE_TYPE(Collider, Behaviour)
public:
    ~Collider() override;
    static void Reflect(TypeBuilder<Collider>& t) { t.field("m_isTrigger", &Collider::m_isTrigger).field("m_center", &Collider::m_center); }

    bool isTrigger() const { return m_isTrigger; }
    void set_isTrigger(bool t);
    Vector3 center() const { return m_center; }
    void set_center(const Vector3& c);
    // The rigid body this collider moves with (its own object's or the nearest parent's), or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider; empty at the position when not in the world.
    Bounds bounds() const;
    // Closest point on or in the collider to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;
    bool registered() const { return m_registered; }
    // Layers whose solid colliders this trigger's path is swept against each step it moves with
    // its body (0, the default: none). Setting it, and leaving or entering the world, forgets the kept hit.
    uint32_t pathHitMask() const { return m_pathHitMask; }
    void set_pathHitMask(uint32_t mask) {
        m_pathHitMask = mask;
        m_pathHitRound = ~uint64_t{0};
    }
    // The first solid collider on the path-hit mask that the ball of this trigger met along its path
    // in the last step (those it started inside are skipped, as in a sphere cast); false when none,
    // when the last step did not move it, or when that collider is gone or left the world since.
    bool PathHit(RaycastHit& hit) const;

protected:
    Collider();
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
    void ShapeChanged();

    bool m_isTrigger = false;
    Vector3 m_center{0.f};

public:
    // Engine side.
    enum class Kind { Box, Sphere, Capsule, Mesh };
    virtual Kind kind() const = 0;
    struct Pose {
        Vector3 position{0.f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.f};
        bool operator==(const Pose&) const = default;
    };
    Pose CurrentPose() const;  // of the shape's centre, in world space
    Vector3 ClosestPointAt(const Pose& pose, const Vector3& p) const;
    Bounds BoundsAt(const Pose& pose) const;
    const Pose& syncedPose() const { return m_pose; }  // as last given to the physics world
    const btCollisionShape* bulletShape() const { return m_shape.get(); }
    Rigidbody* syncedBody() const { return m_body.get(); }  // attachment as last synced

private:
    friend struct physics_detail::World;
    friend class Rigidbody;
    friend class Physics;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btCollisionObject> m_object;  // when not a child of a body's compound
    std::unique_ptr<btTriangleIndexVertexArray> m_meshData;
    std::unique_ptr<physics_detail::Owner> m_owner;
    Ref<Rigidbody> m_body;   // attachment
    int m_childIndex = -1;   // in the body's compound
    bool m_registered = false;
    Pose m_pose;             // last pose given to the physics world
    Vector3 m_shapeScale{1.f};
    int m_layer = 0;         // as the collision matrix last saw it
    uint64_t m_syncRound = 0;
    uint64_t m_registration = 0;  // when it joined the world: its place in the world's list
    uint64_t m_receiversRound = 0;
    std::vector<Ref<MonoBehaviour>> m_receivers;  // behaviours told about its contacts
    uint32_t m_pathHitMask = 0;
    // The last step's path hit: valid while m_pathHitRound is the world's current round.
    Ref<Collider> m_pathHitCollider;
    Vector3 m_pathHitPoint{0.f}, m_pathHitNormal{0.f};
    float m_pathHitDistance = 0.f;
    uint64_t m_pathHitRound = ~uint64_t{0};
};

class BoxCollider final : public Collider {
    ENGINE_TYPE(BoxCollider, Collider)
public:
    static void Reflect(TypeBuilder<BoxCollider>& t) { t.field("m_size", &BoxCollider::m_size); }
    Vector3 size() const { return m_size; }
    void set_size(const Vector3& s);
    Kind kind() const override { return Kind::Box; }

private:
    Vector3 m_size{1.f};
};

class SphereCollider final : public Collider {
    ENGINE_TYPE(SphereCollider, Collider)
public:
    static void Reflect(TypeBuilder<SphereCollider>& t) { t.field("m_radius", &SphereCollider::m_radius); }
    float radius() const { return m_radius; }
    void set_radius(float r);
    Kind kind() const override { return Kind::Sphere; }

private:
    float m_radius = 0.5f;
};

class CapsuleCollider final : public Collider {
    ENGINE_TYPE(CapsuleCollider, Collider)
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.field("m_radius", &CapsuleCollider::m_radius).field("m_height", &CapsuleCollider::m_height).field("m_direction", &CapsuleCollider::m_direction);
    }
    float radius() const { return m_radius; }
    void set_radius(float r);
    float height() const { return m_height; }
    void set_height(float h);
    int direction() const { return m_direction; }  // 0 X, 1 Y, 2 Z
    void set_direction(int d);
    Kind kind() const override { return Kind::Capsule; }

private:
    float m_radius = 0.5f;
    float m_height = 2.f;
    int m_direction = 1;
};

// A triangle mesh given by its own vertex and index lists (static or kinematic use).
class MeshCollider final : public Collider {
    ENGINE_TYPE(MeshCollider, Collider)
public:
    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.field("m_vertices", &MeshCollider::m_vertices).field("m_triangles", &MeshCollider::m_triangles);
    }
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<int>& triangles() const { return m_triangles; }
    // Replaces the mesh; bad indices are reported and the mesh is left empty.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    Kind kind() const override { return Kind::Mesh; }
    bool valid() const;

private:
    std::vector<Vector3> m_vertices;
    std::vector<int> m_triangles;
};

class Rigidbody final : public Behaviour {
    ENGINE_TYPE(Rigidbody, Behaviour)
public:
    Rigidbody();
    ~Rigidbody() override;
    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.field("m_mass", &Rigidbody::m_mass)
            .field("m_drag", &Rigidbody::m_drag)
            .field("m_angularDrag", &Rigidbody::m_angularDrag)
            .field("m_useGravity", &Rigidbody::m_useGravity)
            .field("m_isKinematic", &Rigidbody::m_isKinematic)
            .field("m_constraints", &Rigidbody::m_constraints)
            .field("m_collisionDetectionMode", &Rigidbody::m_collisionDetectionMode);
    }

    Vector3 velocity() const;
    void set_velocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void set_angularVelocity(const Vector3& w);
    float mass() const { return m_mass; }
    void set_mass(float m);
    float drag() const { return m_drag; }
    void set_drag(float d);
    float angularDrag() const { return m_angularDrag; }
    void set_angularDrag(float d);
    bool useGravity() const { return m_useGravity; }
    void set_useGravity(bool g);
    bool isKinematic() const { return m_isKinematic; }
    void set_isKinematic(bool k);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void set_constraints(RigidbodyConstraints c);
    CollisionDetectionMode collisionDetectionMode() const { return m_collisionDetectionMode; }
    void set_collisionDetectionMode(CollisionDetectionMode m);

    // Pose of the body (the transform's world pose); setting teleports.
    Vector3 position() const;
    void set_position(const Vector3& p);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& q);
    // Moves to the pose in the next step (kinematic bodies sweep there; dynamic ones teleport).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    // Force falling off linearly to zero at radius (full force when radius is 0).
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();
    bool registered() const { return m_registered; }

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

private:
    friend struct physics_detail::World;
    friend class Collider;
    friend class Physics;
    void ApplyProperties();
    float m_mass = 1.f;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
    CollisionDetectionMode m_collisionDetectionMode = CollisionDetectionMode::Discrete;

    std::unique_ptr<btCompoundShape> m_compound;
    std::unique_ptr<btCollisionShape> m_placeholder;  // shape while no solid collider is attached
    std::unique_ptr<btRigidBody> m_rb;
    std::unique_ptr<physics_detail::Owner> m_owner;
    std::vector<Collider*> m_children;  // compound children, by child index
    std::vector<Collider*> m_attached;  // triggers and meshes that move with it as objects of their own
    bool m_registered = false;
    bool m_hasMovePosition = false, m_hasMoveRotation = false;
    uint64_t m_syncRound = 0;
    uint64_t m_registration = 0;  // when it joined the world: its place in the world's list
    int m_layer = 0;
    Vector3 m_movePosition{0.f};
    Quaternion m_moveRotation{1, 0, 0, 0};
    Collider::Pose m_pose;  // last pose exchanged with the transform
};

struct ContactPoint {
    Vector3 point{0.f};
    Vector3 normal{0.f};  // points away from the other collider, toward this one
    float separation = 0.f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback receives: the other side of the contact.
class Collision {
public:
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity{0.f};  // the other's velocity minus this one's
    Vector3 impulse{0.f};  // total impulse the contact applied to this side
    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
};

class Physics {
public:
    static constexpr uint32_t kIgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = 1e30f;

    static Vector3 gravity();
    static void set_gravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool hit);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);

    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
    }
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // First collider a moving sphere touches; colliders the sphere overlaps at its start are skipped.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere, written into results up to its size; returns how many were written.
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int size,
                                     uint32_t layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0), uint32_t layerMask = kAllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the box, written into results up to its size; returns how many were written.
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                  const Quaternion& orientation = Quaternion(1, 0, 0, 0), uint32_t layerMask = kAllLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Reads every transform into the physics world now.
    static void SyncTransforms();
    // One physics step and its callbacks (the runner calls it after FixedUpdate).
    static void Simulate(float dt);
    static size_t ColliderCount();
    static size_t BodyCount();
};

}  // namespace engine
