#pragma once
// Navigation meshes on Recast/Detour: surfaces, links, carving obstacles, queries and agents.
//
// Registered fields (scene and template files):
//   NavMeshSurface:  m_layerMask (uint, layers whose colliders count, default all), m_defaultArea (int, 0)
//   NavMeshLink:     m_startPoint, m_endPoint (vec3, local; default 0,0,-2.5 and 0,0,2.5), m_width (0),
//                    m_bidirectional (true), m_area (int, 0; 2 for jump links)
//   NavMeshObstacle: m_shape (0 capsule, 1 box; default box), m_center (vec3), m_size (vec3, 1,1,1),
//                    m_radius (0.5), m_height (2), m_carving (true)
//   NavMeshAgent:    m_speed (3.5), m_angularSpeed (120, degrees/s), m_acceleration (8),
//                    m_stoppingDistance (0), m_autoBraking (true), m_baseOffset (0), m_areaMask (int, -1 = all)
//
// Each enabled surface is one tile of the mesh, made from its walkable geometry: the box and mesh
// colliders (not triggers, not on rigid bodies) of the surface's object tree whose layer is in its
// mask; the tops are walkable, the rest blocks. Enabled carving obstacles cut holes in the tiles they
// cover. A tile is made in the surface's own frame and kept by what it was made from, so copies of
// one room reuse it wherever they stand; links become off-mesh connections of the tile their start
// lies in. Tiles are brought up to date lazily (before the next query or agent step): a surface
// switched, moved or asked to rebuild makes its own tile again, an obstacle the tiles under it, a
// link the tile it starts in; MarkDirty makes every tile again. Areas: 0 Walkable, 1 Not Walkable,
// 2 Jump; an area mask has bit (1 << area) per area. Agents move after Update, by game time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine {

struct NavMeshHit {
    Vector3 position{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    int mask = 0;  // area bit of the polygon hit
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    float Length() const;
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.4f;
    float agentSlope = 45.f;  // degrees
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int kWalkable = 0, kNotWalkable = 1, kJump = 2;

    // Nearest mesh point within maxDistance of source; false when there is none.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    // Path between two points on the mesh. False (status PathInvalid) when either end is off the mesh.
    static bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);
    // Walks the mesh surface from source toward target; true when an edge stops it (hit at the edge).
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask);
    static int GetAreaFromName(const std::string& name);  // -1 when unknown

    static NavMeshBuildSettings& buildSettings();  // call MarkDirty after a change
    // Every surface gathers its geometry again (colliders added or changed below a surface).
    static void MarkDirty();
    // Rebuilds now when anything changed; returns true when a mesh exists afterwards.
    static bool UpdateIfDirty();
    static bool hasMesh();
    static int version();  // grows with every change of the tiles
    static int polygonCount();
    // Tile builds made on the frame (the calling thread) since the process started: a state found
    // in the cache, or built in the background beforehand, costs none.
    static int tileBuildsOnFrame();
    // Builds of other obstacle states (a gate opened) still queued or being made in the background.
    static int backgroundBuildsPending();
    // Tile builds found in the resources folder "NavMesh" (one file each, named by what it was built
    // from) are used in place of building them. With a folder set, every build made from then on is
    // written there as such a file; an empty folder stops it.
    static void SetBakeFolder(const std::string& folder);
};

class NavMeshSurface final : public Behaviour {
    ENGINE_TYPE(NavMeshSurface, Behaviour)
public:
    static void Reflect(TypeBuilder<NavMeshSurface>& t) {
        t.field("m_layerMask", &NavMeshSurface::m_layerMask)
            .field("m_defaultArea", &NavMeshSurface::m_defaultArea)
            .op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
    }
    ~NavMeshSurface() override;
    uint32_t layerMask() const { return m_layerMask; }
    void set_layerMask(uint32_t m);
    int defaultArea() const { return m_defaultArea; }
    void set_defaultArea(int a);
    // Gathers the geometry again and makes this surface's tile now.
    void BuildNavMesh();

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    uint32_t m_layerMask = 0xFFFFFFFFu;
    int m_defaultArea = 0;

public:
    // Engine side.
    Vector3 m_builtPosition{0.f};
    Quaternion m_builtRotation{1, 0, 0, 0};
};

class NavMeshLink final : public Behaviour {
    ENGINE_TYPE(NavMeshLink, Behaviour)
public:
    static void Reflect(TypeBuilder<NavMeshLink>& t) {
        t.field("m_startPoint", &NavMeshLink::m_startPoint)
            .field("m_endPoint", &NavMeshLink::m_endPoint)
            .field("m_width", &NavMeshLink::m_width)
            .field("m_bidirectional", &NavMeshLink::m_bidirectional)
            .field("m_area", &NavMeshLink::m_area)
            .op("UpdateLink", &NavMeshLink::UpdateLink);
    }
    ~NavMeshLink() override;
    Vector3 startPoint() const { return m_startPoint; }
    void set_startPoint(const Vector3& p);
    Vector3 endPoint() const { return m_endPoint; }
    void set_endPoint(const Vector3& p);
    float width() const { return m_width; }
    void set_width(float w);
    bool bidirectional() const { return m_bidirectional; }
    void set_bidirectional(bool b);
    int area() const { return m_area; }
    void set_area(int a);
    // Takes the object's current pose into the mesh.
    void UpdateLink();
    Vector3 worldStart() const;
    Vector3 worldEnd() const;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    Vector3 m_startPoint{0.f, 0.f, -2.5f};
    Vector3 m_endPoint{0.f, 0.f, 2.5f};
    float m_width = 0.f;
    bool m_bidirectional = true;
    int m_area = 0;

public:
    Vector3 m_builtStart{0.f}, m_builtEnd{0.f};
};

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

class NavMeshObstacle final : public Behaviour {
    ENGINE_TYPE(NavMeshObstacle, Behaviour)
public:
    static void Reflect(TypeBuilder<NavMeshObstacle>& t) {
        t.field("m_shape", &NavMeshObstacle::m_shape)
            .field("m_center", &NavMeshObstacle::m_center)
            .field("m_size", &NavMeshObstacle::m_size)
            .field("m_radius", &NavMeshObstacle::m_radius)
            .field("m_height", &NavMeshObstacle::m_height)
            .field("m_carving", &NavMeshObstacle::m_carving);
    }
    ~NavMeshObstacle() override;
    NavMeshObstacleShape shape() const { return m_shape; }
    void set_shape(NavMeshObstacleShape s);
    Vector3 center() const { return m_center; }
    void set_center(const Vector3& c);
    Vector3 size() const { return m_size; }
    void set_size(const Vector3& s);
    float radius() const { return m_radius; }
    void set_radius(float r);
    float height() const { return m_height; }
    void set_height(float h);
    bool carving() const { return m_carving; }
    void set_carving(bool c);
    // World footprint: corners (x, z) and height range, for carving.
    void Footprint(std::vector<Vector3>& corners, float& ymin, float& ymax, float grow) const;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    NavMeshObstacleShape m_shape = NavMeshObstacleShape::Box;
    Vector3 m_center{0.f};
    Vector3 m_size{1.f};
    float m_radius = 0.5f;
    float m_height = 2.f;
    bool m_carving = true;

public:
    Vector3 m_builtPosition{0.f};
    Quaternion m_builtRotation{1, 0, 0, 0};
    Vector3 m_builtScale{1.f};
};

class NavMeshAgent final : public Behaviour {
    ENGINE_TYPE(NavMeshAgent, Behaviour)
public:
    static void Reflect(TypeBuilder<NavMeshAgent>& t) {
        t.field("m_speed", &NavMeshAgent::m_speed)
            .field("m_angularSpeed", &NavMeshAgent::m_angularSpeed)
            .field("m_acceleration", &NavMeshAgent::m_acceleration)
            .field("m_stoppingDistance", &NavMeshAgent::m_stoppingDistance)
            .field("m_autoBraking", &NavMeshAgent::m_autoBraking)
            .field("m_baseOffset", &NavMeshAgent::m_baseOffset)
            .field("m_areaMask", &NavMeshAgent::m_areaMask);
    }
    ~NavMeshAgent() override;

    float speed() const { return m_speed; }
    void set_speed(float s) { m_speed = std::max(0.f, s); }
    float angularSpeed() const { return m_angularSpeed; }
    void set_angularSpeed(float s) { m_angularSpeed = std::max(0.f, s); }
    float acceleration() const { return m_acceleration; }
    void set_acceleration(float a) { m_acceleration = std::max(0.f, a); }
    float stoppingDistance() const { return m_stoppingDistance; }
    void set_stoppingDistance(float d) { m_stoppingDistance = std::max(0.f, d); }
    bool autoBraking() const { return m_autoBraking; }
    void set_autoBraking(bool b) { m_autoBraking = b; }
    float baseOffset() const { return m_baseOffset; }
    void set_baseOffset(float o) { m_baseOffset = o; }
    int areaMask() const { return m_areaMask; }
    void set_areaMask(int m) { m_areaMask = m; }
    bool updatePosition() const { return m_updatePosition; }
    void set_updatePosition(bool u) { m_updatePosition = u; }
    bool updateRotation() const { return m_updateRotation; }
    void set_updateRotation(bool u) { m_updateRotation = u; }

    bool isOnNavMesh() const;
    // Moves the agent onto the mesh point nearest to p; false (and no move) when none is near.
    bool Warp(const Vector3& p);
    // Plans a path from the agent's position; false when the agent is not on the mesh or no path exists.
    // A goal within 1 m of the last one planned for moves only the path's end, while that last leg stays
    // walkable in a straight line on an unchanged mesh.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    void set_destination(const Vector3& target) { SetDestination(target); }
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    void ResetPath();
    bool isStopped() const { return m_isStopped; }
    void set_isStopped(bool s);
    bool hasPath() const { return m_hasPath; }
    bool pathPending() const { return false; }  // paths are planned at once
    NavMeshPathStatus pathStatus() const { return m_pathStatus; }
    const NavMeshPath& path() const { return m_path; }
    float remainingDistance() const;
    Vector3 velocity() const { return m_velocity; }
    Vector3 steeringTarget() const;
    Vector3 nextPosition() const { return m_position; }

    // Engine side: one movement step of dt game seconds.
    void Tick(float dt);
    void OnMeshRebuilt();

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    bool Attach(const Vector3& p);
    bool FollowGoal(const Vector3& target);
    void Repath();
    void WriteTransform();
    void FollowFloor(Vector3& pos);
    float m_speed = 3.5f;
    float m_angularSpeed = 120.f;
    float m_acceleration = 8.f;
    float m_stoppingDistance = 0.f;
    bool m_autoBraking = true;
    float m_baseOffset = 0.f;
    int m_areaMask = -1;
    bool m_updatePosition = true;
    bool m_updateRotation = true;

    bool m_onMesh = false;
    bool m_hasPath = false;
    bool m_isStopped = false;
    NavMeshPathStatus m_pathStatus = NavMeshPathStatus::PathInvalid;
    NavMeshPath m_path;
    std::vector<bool> m_offMesh;  // segment from corner i is a link
    size_t m_next = 0;            // corner being walked to
    Vector3 m_position{0.f};
    Vector3 m_destination{0.f};
    Vector3 m_requested{0.f};
    Vector3 m_planned{0.f};   // goal of the last full plan
    int m_plannedVersion = -1;  // mesh version it was planned on
    Vector3 m_velocity{0.f};
    float m_currentSpeed = 0.f;
    Vector3 m_written{0.f};
    uint32_t m_floorRef = 0;  // polygon the floor's height was last read from
    bool m_registered = false;
};

}  // namespace engine
