#include "engine/Navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <set>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Time.h"

namespace engine {
namespace {

constexpr int kMaxPathPolys = 1024;
constexpr int kMaxAreas = 16;

struct NavWorld {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    NavMeshBuildSettings settings;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshLink*> links;
    std::vector<NavMeshObstacle*> obstacles;
    std::vector<NavMeshAgent*> agents;
    bool dirty = false;
    int version = 0;
    int polygons = 0;
    uint64_t polledStamp = ~0ull;

    ~NavWorld() { Free(); }
    void Free() {
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
    }
    void Poll();
    bool Build();
};

NavWorld*& Slot() {
    static NavWorld* w = nullptr;
    return w;
}
NavWorld& N() {
    NavWorld*& w = Slot();
    if (!w) w = new NavWorld();
    return *w;
}

// Detour filter for an area mask: polygon flags carry (1 << area).
dtQueryFilter FilterFor(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
    f.setExcludeFlags(0);
    f.setAreaCost(NavMesh::kJump, 2.f);
    return f;
}

const float* P(const Vector3& v) { return &v.x; }
Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

bool NearestPoly(const Vector3& p, const Vector3& extents, int areaMask, dtPolyRef& ref, Vector3& at) {
    NavWorld& w = N();
    if (!w.query) return false;
    dtQueryFilter f = FilterFor(areaMask);
    float nearest[3];
    ref = 0;
    if (dtStatusFailed(w.query->findNearestPoly(P(p), P(extents), &f, &ref, nearest)) || !ref) return false;
    at = V(nearest);
    return true;
}

// Joins or leaves one of the world's lists; surfaces, links and obstacles change the mesh.
template <class T>
void Add(std::vector<T*> NavWorld::*list, T* item, bool changesMesh = true) {
    NavWorld& w = N();
    auto& l = w.*list;
    if (std::find(l.begin(), l.end(), item) == l.end()) l.push_back(item);
    if (changesMesh) w.dirty = true;
}
template <class T>
void Remove(std::vector<T*> NavWorld::*list, T* item, bool changesMesh = true) {
    NavWorld* w = Slot();
    if (!w) return;
    auto& l = w->*list;
    auto it = std::find(l.begin(), l.end(), item);
    if (it == l.end()) return;
    l.erase(it);
    if (changesMesh) w->dirty = true;
}

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // Recast area per triangle
    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, unsigned char area) {
        int base = static_cast<int>(verts.size() / 3);
        for (const Vector3* v : {&a, &b, &c}) {
            verts.push_back(v->x);
            verts.push_back(v->y);
            verts.push_back(v->z);
        }
        tris.insert(tris.end(), {base, base + 1, base + 2});
        areas.push_back(area);
    }
};

// Recast area of a triangle: our area + 1 when walkable, else null.
unsigned char WalkArea(const Vector3& a, const Vector3& b, const Vector3& c, int area, float slope) {
    if (area == NavMesh::kNotWalkable || area < 0 || area >= kMaxAreas) return RC_NULL_AREA;
    Vector3 n = glm::cross(b - a, c - a);
    float l = glm::length(n);
    if (l <= 0.f) return RC_NULL_AREA;
    return n.y / l >= std::cos(slope * Mathf::Deg2Rad) ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
}

void AddBox(Geometry& g, const BoxCollider* box, int area, float slope) {
    const Collider::Pose pose = box->CurrentPose();
    const Vector3 half = glm::abs(box->size() * pose.scale) * 0.5f;
    Vector3 c[8];
    for (int i = 0; i < 8; ++i) {
        Vector3 l((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        c[i] = pose.position + pose.rotation * l;
    }
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        for (int t = 0; t < 2; ++t) {
            Vector3 a = c[f[0]], b = c[f[t + 1]], d = c[f[t + 2]];
            // Wind each triangle so its normal points out of the box.
            Vector3 centroid = (a + b + d) / 3.f;
            if (glm::dot(glm::cross(b - a, d - a), centroid - pose.position) < 0.f) std::swap(b, d);
            g.Triangle(a, b, d, WalkArea(a, b, d, area, slope));
        }
    }
}

void AddMesh(Geometry& g, const MeshCollider* mesh, int area, float slope) {
    if (!mesh->valid()) return;
    const Collider::Pose pose = mesh->CurrentPose();
    auto world = [&](int i) { return pose.position + pose.rotation * (mesh->vertices()[static_cast<size_t>(i)] * pose.scale); };
    const auto& t = mesh->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 a = world(t[i]), b = world(t[i + 1]), c = world(t[i + 2]);
        if (glm::cross(b - a, c - a).y < 0.f) std::swap(b, c);  // either winding walks
        g.Triangle(a, b, c, WalkArea(a, b, c, area, slope));
    }
}

void NavWorld::Poll() {
    if (polledStamp == Transform::changeStamp()) return;
    polledStamp = Transform::changeStamp();
    for (NavMeshSurface* s : surfaces) {
        Transform* t = s->transform();
        if (t->position() != s->m_builtPosition || t->rotation() != s->m_builtRotation) dirty = true;
    }
    for (NavMeshLink* l : links)
        if (l->worldStart() != l->m_builtStart || l->worldEnd() != l->m_builtEnd) dirty = true;
    for (NavMeshObstacle* o : obstacles) {
        if (!o->carving()) continue;
        Transform* t = o->transform();
        if (t->position() != o->m_builtPosition || t->rotation() != o->m_builtRotation || t->lossyScale() != o->m_builtScale)
            dirty = true;
    }
}

struct RecastData {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastData() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

bool NavWorld::Build() {
    dirty = false;
    Free();
    ++version;
    const NavMeshBuildSettings& s = settings;
    Geometry g;
    std::set<const Collider*> seen;
    for (NavMeshSurface* surf : surfaces) {
        surf->m_builtPosition = surf->transform()->position();
        surf->m_builtRotation = surf->transform()->rotation();
        for (Collider* c : surf->GetComponentsInChildren<Collider>(false)) {
            if (!c->enabled() || c->isTrigger() || !seen.insert(c).second) continue;
            if (!(surf->layerMask() & (1u << (c->gameObject()->layer() & 31)))) continue;
            if (c->gameObject()->GetComponentInParent<Rigidbody>()) continue;
            if (auto* box = dynamic_cast<BoxCollider*>(c)) AddBox(g, box, surf->defaultArea(), s.agentSlope);
            else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) AddMesh(g, mesh, surf->defaultArea(), s.agentSlope);
        }
    }
    for (NavMeshLink* l : links) {
        l->m_builtStart = l->worldStart();
        l->m_builtEnd = l->worldEnd();
    }
    for (NavMeshObstacle* o : obstacles) {
        o->m_builtPosition = o->transform()->position();
        o->m_builtRotation = o->transform()->rotation();
        o->m_builtScale = o->transform()->lossyScale();
    }
    if (g.tris.empty()) return false;

    float bmin[3], bmax[3];
    rcCalcBounds(g.verts.data(), static_cast<int>(g.verts.size() / 3), bmin, bmax);
    // Link ends just outside the geometry still belong to this mesh.
    for (NavMeshLink* l : links)
        for (const Vector3& e : {l->m_builtStart, l->m_builtEnd}) {
            float r = std::max(s.agentRadius * 2.f, l->width() * 0.5f);
            for (int k = 0; k < 3; ++k) {
                bmin[k] = std::min(bmin[k], e[k] - r);
                bmax[k] = std::max(bmax[k], e[k] + r);
            }
        }
    bmax[1] += s.agentHeight;
    int width = 0, height = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &width, &height);
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > 64ll * 1024 * 1024) {
        Debug::LogError("navigation mesh: walkable geometry spans too large an area to build");
        return false;
    }
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));

    rcContext ctx(false);
    RecastData d;
    d.hf = rcAllocHeightfield();
    if (!d.hf || !rcCreateHeightfield(&ctx, *d.hf, width, height, bmin, bmax, s.cellSize, s.cellHeight)) return false;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3), g.tris.data(), g.areas.data(),
                              static_cast<int>(g.areas.size()), *d.hf, walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *d.hf);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *d.hf);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *d.hf);
    d.chf = rcAllocCompactHeightfield();
    if (!d.chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *d.hf, *d.chf)) return false;
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *d.chf)) return false;
    for (NavMeshObstacle* o : obstacles) {
        if (!o->carving()) continue;
        std::vector<Vector3> corners;
        float ymin = 0, ymax = 0;
        o->Footprint(corners, ymin, ymax, s.agentRadius);
        std::vector<float> flat;
        for (const Vector3& c : corners) flat.insert(flat.end(), {c.x, c.y, c.z});
        rcMarkConvexPolyArea(&ctx, flat.data(), static_cast<int>(corners.size()), ymin - s.agentClimb, ymax, RC_NULL_AREA, *d.chf);
    }
    if (!rcBuildDistanceField(&ctx, *d.chf)) return false;
    if (!rcBuildRegions(&ctx, *d.chf, 0, 8 * 8, 20 * 20)) return false;
    d.cset = rcAllocContourSet();
    if (!d.cset || !rcBuildContours(&ctx, *d.chf, 1.3f, static_cast<int>(12.f / s.cellSize), *d.cset)) return false;
    d.pmesh = rcAllocPolyMesh();
    if (!d.pmesh || !rcBuildPolyMesh(&ctx, *d.cset, DT_VERTS_PER_POLYGON, *d.pmesh)) return false;
    d.dmesh = rcAllocPolyMeshDetail();
    if (!d.dmesh || !rcBuildPolyMeshDetail(&ctx, *d.pmesh, *d.chf, s.cellSize * 6.f, s.cellHeight, *d.dmesh)) return false;
    if (d.pmesh->npolys == 0) return false;
    std::vector<unsigned short> flags(static_cast<size_t>(d.pmesh->npolys));
    for (int i = 0; i < d.pmesh->npolys; ++i) {
        int area = d.pmesh->areas[i] == RC_NULL_AREA ? 0 : d.pmesh->areas[i] - 1;
        d.pmesh->areas[i] = static_cast<unsigned char>(area);
        flags[static_cast<size_t>(i)] = static_cast<unsigned short>(1u << area);
    }

    std::vector<float> linkVerts, linkRad;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas, linkDir;
    std::vector<unsigned int> linkIds;
    for (NavMeshLink* l : links) {
        Vector3 a = l->m_builtStart, b = l->m_builtEnd;
        linkVerts.insert(linkVerts.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        linkRad.push_back(std::max(s.agentRadius * 2.f, l->width() * 0.5f));
        int area = std::clamp(l->area(), 0, kMaxAreas - 1);
        linkAreas.push_back(static_cast<unsigned char>(area));
        linkFlags.push_back(static_cast<unsigned short>(1u << area));
        linkDir.push_back(l->bidirectional() ? DT_OFFMESH_CON_BIDIR : 0);
        linkIds.push_back(static_cast<unsigned int>(linkIds.size()));
    }

    dtNavMeshCreateParams p{};
    p.verts = d.pmesh->verts;
    p.vertCount = d.pmesh->nverts;
    p.polys = d.pmesh->polys;
    p.polyAreas = d.pmesh->areas;
    p.polyFlags = flags.data();
    p.polyCount = d.pmesh->npolys;
    p.nvp = d.pmesh->nvp;
    p.detailMeshes = d.dmesh->meshes;
    p.detailVerts = d.dmesh->verts;
    p.detailVertsCount = d.dmesh->nverts;
    p.detailTris = d.dmesh->tris;
    p.detailTriCount = d.dmesh->ntris;
    p.offMeshConVerts = linkVerts.data();
    p.offMeshConRad = linkRad.data();
    p.offMeshConFlags = linkFlags.data();
    p.offMeshConAreas = linkAreas.data();
    p.offMeshConDir = linkDir.data();
    p.offMeshConUserID = linkIds.data();
    p.offMeshConCount = static_cast<int>(linkIds.size());
    rcVcopy(p.bmin, d.pmesh->bmin);
    rcVcopy(p.bmax, d.pmesh->bmax);
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.cs = d.pmesh->cs;
    p.ch = d.pmesh->ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Debug::LogError("navigation mesh: Detour refused the built polygons");
        return false;
    }
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        if (!mesh) dtFree(data);
        Free();
        return false;
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, 4096))) {
        Free();
        return false;
    }
    polygons = d.pmesh->npolys;
    return true;
}

// Rebuilds when needed, then re-seats the agents on the new mesh.
void Refresh() {
    NavWorld& w = N();
    w.Poll();
    if (!w.dirty) return;
    w.Build();
    for (NavMeshAgent* a : std::vector<NavMeshAgent*>(w.agents)) a->OnMeshRebuilt();
}

const bool g_navHooks = [] {
    Player::animationPhase().Subscribe([] {
        NavWorld* w = Slot();
        if (!w) return;
        Refresh();
        const float dt = Time::deltaTime();
        if (dt <= 0.f) return;
        for (NavMeshAgent* a : std::vector<NavMeshAgent*>(w->agents))
            if (std::find(w->agents.begin(), w->agents.end(), a) != w->agents.end()) a->Tick(dt);
    });
    EngineReset::Register("navigation", [] {
        delete Slot();
        Slot() = nullptr;
    });
    return true;
}();

Vector3 Horizontal(const Vector3& v) { return {v.x, 0.f, v.z}; }

}  // namespace

ENGINE_REGISTER(NavMeshSurface);
ENGINE_REGISTER(NavMeshLink);
ENGINE_REGISTER(NavMeshObstacle);
ENGINE_REGISTER(NavMeshAgent);

float NavMeshPath::Length() const {
    float l = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) l += glm::distance(corners[i - 1], corners[i]);
    return l;
}

// ---------------------------------------------------------------- queries

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = {};
    hit.position = source;
    hit.distance = std::numeric_limits<float>::infinity();
    if (!(maxDistance > 0.f) || !std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.z)) return false;
    Refresh();
    dtPolyRef ref = 0;
    Vector3 at;
    float e = std::min(maxDistance, 1e4f);
    if (!NearestPoly(source, Vector3(e), areaMask, ref, at)) return false;
    float d = glm::distance(at, source);
    if (d > maxDistance) return false;
    unsigned char area = 0;
    N().mesh->getPolyArea(ref, &area);
    hit.position = at;
    hit.normal = Vec3::up;
    hit.distance = d;
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

namespace {
Vector3 QueryExtents() {
    const NavMeshBuildSettings& s = N().settings;
    return {s.agentRadius * 2.f, s.agentHeight, s.agentRadius * 2.f};
}

// Path polygons and corners between two mesh points; flags mark link starts.
NavMeshPathStatus PlanPath(const Vector3& from, const Vector3& to, int areaMask, std::vector<Vector3>& corners,
                           std::vector<bool>* offMesh) {
    corners.clear();
    if (offMesh) offMesh->clear();
    NavWorld& w = N();
    if (!w.query) return NavMeshPathStatus::PathInvalid;
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!NearestPoly(from, QueryExtents(), areaMask, startRef, start)) return NavMeshPathStatus::PathInvalid;
    if (!NearestPoly(to, QueryExtents(), areaMask, endRef, end)) return NavMeshPathStatus::PathInvalid;
    dtQueryFilter f = FilterFor(areaMask);
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = w.query->findPath(startRef, endRef, P(start), P(end), &f, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return NavMeshPathStatus::PathInvalid;
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    Vector3 goal = end;
    if (partial) {
        float c[3];
        if (dtStatusFailed(w.query->closestPointOnPoly(polys[npolys - 1], P(end), c, nullptr))) return NavMeshPathStatus::PathInvalid;
        goal = V(c);
    }
    float straight[kMaxPathPolys * 3];
    unsigned char flags[kMaxPathPolys];
    dtPolyRef refs[kMaxPathPolys];
    int n = 0;
    st = w.query->findStraightPath(P(start), P(goal), polys, npolys, straight, flags, refs, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return NavMeshPathStatus::PathInvalid;
    for (int i = 0; i < n; ++i) {
        corners.push_back(V(straight + 3 * i));
        if (offMesh) offMesh->push_back((flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0);
    }
    return partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}
}  // namespace

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    Refresh();
    path.status = PlanPath(from, to, areaMask, path.corners, nullptr);
    return path.status != NavMeshPathStatus::PathInvalid;
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
    hit = {};
    hit.position = source;
    Refresh();
    dtPolyRef ref = 0;
    Vector3 start;
    if (!NearestPoly(source, QueryExtents(), areaMask, ref, start)) return true;  // off the mesh: blocked at once
    dtQueryFilter f = FilterFor(areaMask);
    float t = 0.f, normal[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    if (dtStatusFailed(N().query->raycast(ref, P(start), P(target), &f, &t, normal, polys, &n, kMaxPathPolys))) return true;
    if (t == FLT_MAX) {
        hit.position = target;
        hit.distance = glm::distance(start, target);
        return false;
    }
    hit.position = start + (target - start) * t;
    hit.normal = V(normal);
    hit.distance = glm::distance(start, hit.position);
    hit.hit = true;
    return true;
}

int NavMesh::GetAreaFromName(const std::string& name) {
    if (name == "Walkable") return kWalkable;
    if (name == "Not Walkable") return kNotWalkable;
    if (name == "Jump") return kJump;
    return -1;
}
NavMeshBuildSettings& NavMesh::buildSettings() { return N().settings; }
void NavMesh::MarkDirty() { N().dirty = true; }
bool NavMesh::UpdateIfDirty() {
    Refresh();
    return N().mesh != nullptr;
}
bool NavMesh::hasMesh() { return UpdateIfDirty(); }
int NavMesh::version() { return N().version; }
int NavMesh::polygonCount() {
    Refresh();
    return N().polygons;
}

// ---------------------------------------------------------------- surfaces, links, obstacles

NavMeshSurface::~NavMeshSurface() { Remove(&NavWorld::surfaces, this); }
void NavMeshSurface::EngineEnable() { Add(&NavWorld::surfaces, this); }
void NavMeshSurface::EngineDisable() { Remove(&NavWorld::surfaces, this); }
void NavMeshSurface::set_layerMask(uint32_t m) {
    m_layerMask = m;
    NavMesh::MarkDirty();
}
void NavMeshSurface::set_defaultArea(int a) {
    if (a < 0 || a >= kMaxAreas) {
        Debug::LogError("NavMeshSurface area must be within 0 to 15; got " + std::to_string(a));
        return;
    }
    m_defaultArea = a;
    NavMesh::MarkDirty();
}
void NavMeshSurface::BuildNavMesh() {
    NavMesh::MarkDirty();
    Refresh();
}

NavMeshLink::~NavMeshLink() { Remove(&NavWorld::links, this); }
void NavMeshLink::EngineEnable() { Add(&NavWorld::links, this); }
void NavMeshLink::EngineDisable() { Remove(&NavWorld::links, this); }
void NavMeshLink::set_startPoint(const Vector3& p) {
    m_startPoint = p;
    NavMesh::MarkDirty();
}
void NavMeshLink::set_endPoint(const Vector3& p) {
    m_endPoint = p;
    NavMesh::MarkDirty();
}
void NavMeshLink::set_width(float w) {
    m_width = std::max(0.f, w);
    NavMesh::MarkDirty();
}
void NavMeshLink::set_bidirectional(bool b) {
    m_bidirectional = b;
    NavMesh::MarkDirty();
}
void NavMeshLink::set_area(int a) {
    if (a < 0 || a >= kMaxAreas) {
        Debug::LogError("NavMeshLink area must be within 0 to 15; got " + std::to_string(a));
        return;
    }
    m_area = a;
    NavMesh::MarkDirty();
}
void NavMeshLink::UpdateLink() { NavMesh::MarkDirty(); }
Vector3 NavMeshLink::worldStart() const {
    Transform* t = transform();
    return t->position() + t->rotation() * m_startPoint;
}
Vector3 NavMeshLink::worldEnd() const {
    Transform* t = transform();
    return t->position() + t->rotation() * m_endPoint;
}

NavMeshObstacle::~NavMeshObstacle() { Remove(&NavWorld::obstacles, this); }
void NavMeshObstacle::EngineEnable() { Add(&NavWorld::obstacles, this); }
void NavMeshObstacle::EngineDisable() { Remove(&NavWorld::obstacles, this); }
void NavMeshObstacle::set_shape(NavMeshObstacleShape s) {
    m_shape = s;
    NavMesh::MarkDirty();
}
void NavMeshObstacle::set_center(const Vector3& c) {
    m_center = c;
    NavMesh::MarkDirty();
}
void NavMeshObstacle::set_size(const Vector3& s) {
    m_size = glm::abs(s);
    NavMesh::MarkDirty();
}
void NavMeshObstacle::set_radius(float r) {
    m_radius = std::max(0.f, r);
    NavMesh::MarkDirty();
}
void NavMeshObstacle::set_height(float h) {
    m_height = std::max(0.f, h);
    NavMesh::MarkDirty();
}
void NavMeshObstacle::set_carving(bool c) {
    m_carving = c;
    NavMesh::MarkDirty();
}
void NavMeshObstacle::Footprint(std::vector<Vector3>& corners, float& ymin, float& ymax, float grow) const {
    Transform* t = transform();
    const Vector3 scale = glm::abs(t->lossyScale());
    const Vector3 c = t->TransformPoint(m_center);
    // The footprint turns with the object about the vertical axis only.
    Vector3 fwd = Horizontal(t->rotation() * Vec3::forward);
    if (glm::length(fwd) < 1e-4f) fwd = Vec3::forward;
    fwd = glm::normalize(fwd);
    const Vector3 right(fwd.z, 0.f, -fwd.x);
    corners.clear();
    float halfH;
    if (m_shape == NavMeshObstacleShape::Box) {
        Vector3 half = m_size * scale * 0.5f;
        float hx = half.x + grow, hz = half.z + grow;
        halfH = half.y;
        // Counter-clockwise seen from above.
        for (auto [sx, sz] : {std::pair{-1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}})
            corners.push_back(c + right * (sx * hx) + fwd * (sz * hz));
    } else {
        float r = m_radius * std::max(scale.x, scale.z) + grow;
        halfH = m_height * scale.y * 0.5f;
        for (int i = 0; i < 8; ++i) {
            float a = static_cast<float>(i) * Mathf::PI / 4.f;
            // Circumscribed octagon.
            corners.push_back(c + Vector3(std::cos(a), 0.f, std::sin(a)) * (r / std::cos(Mathf::PI / 8.f)));
        }
    }
    ymin = c.y - halfH;
    ymax = c.y + halfH;
}

// ---------------------------------------------------------------- agents

NavMeshAgent::~NavMeshAgent() { Remove(&NavWorld::agents, this, false); }

void NavMeshAgent::EngineEnable() {
    m_registered = true;
    Add(&NavWorld::agents, this, false);
    Refresh();
    if (!m_onMesh) Attach(transform()->position());
}
void NavMeshAgent::EngineDisable() {
    m_registered = false;
    Remove(&NavWorld::agents, this, false);
    m_onMesh = false;
    ResetPath();
}

bool NavMeshAgent::Attach(const Vector3& p) {
    dtPolyRef ref = 0;
    Vector3 at;
    m_onMesh = NearestPoly(p - Vector3(0.f, m_baseOffset, 0.f), QueryExtents(), m_areaMask, ref, at);
    // A raised agent put down on the ground itself (a flyer at a spawn point) still finds the mesh below it.
    if (!m_onMesh && m_baseOffset != 0.f) m_onMesh = NearestPoly(p, QueryExtents(), m_areaMask, ref, at);
    // Pushed a little off the mesh (against a wall, past an edge): the nearest mesh point close by.
    if (!m_onMesh) {
        const Vector3 e = QueryExtents();
        m_onMesh = NearestPoly(p - Vector3(0.f, m_baseOffset, 0.f), Vector3(e.x * 4.f, e.y, e.z * 4.f), m_areaMask, ref, at);
    }
    if (m_onMesh) {
        m_position = at;
        m_written = transform()->position();
    }
    return m_onMesh;
}

bool NavMeshAgent::isOnNavMesh() const {
    if (m_registered) Refresh();
    return m_registered && m_onMesh;
}

bool NavMeshAgent::Warp(const Vector3& p) {
    if (!m_registered) {
        Debug::LogError("NavMeshAgent::Warp on an agent that is not active");
        return false;
    }
    Refresh();
    dtPolyRef ref = 0;
    Vector3 at;
    if (!NearestPoly(p, QueryExtents(), m_areaMask, ref, at)) return false;
    m_onMesh = true;
    m_position = at;
    ResetPath();
    WriteTransform();
    return true;
}

void NavMeshAgent::WriteTransform() {
    transform()->set_position(m_position + Vector3(0.f, m_baseOffset, 0.f));
    m_written = transform()->position();
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isOnNavMesh()) {
        Debug::LogError("NavMeshAgent::SetDestination needs an active agent on the navigation mesh ('" +
                        (gameObject() ? gameObject()->name() : std::string()) + "')");
        return false;
    }
    if (FollowGoal(target)) return true;
    m_requested = target;
    m_planned = target;
    m_plannedVersion = N().version;
    m_pathStatus = PlanPath(m_position, target, m_areaMask, m_path.corners, &m_offMesh);
    m_path.status = m_pathStatus;
    m_next = 1;
    if (m_pathStatus == NavMeshPathStatus::PathInvalid) {
        m_hasPath = false;
        m_destination = target;
        return false;
    }
    m_hasPath = true;
    m_destination = m_path.corners.back();
    return true;
}

// A goal that stays near the one last planned for keeps the corridor: only the path's end follows it,
// while the mesh is the same and the last leg to the new end stays walkable in a straight line.
bool NavMeshAgent::FollowGoal(const Vector3& target) {
    constexpr float kReplanDistance = 1.f;
    const size_t n = m_path.corners.size();
    if (!m_hasPath || m_pathStatus != NavMeshPathStatus::PathComplete || m_plannedVersion != N().version || n < 2 ||
        m_next >= n || glm::distance(target, m_planned) > kReplanDistance)
        return false;
    if (m_offMesh.size() + 1 >= n && m_offMesh[n - 2]) return false;  // the last leg is a link
    dtPolyRef endRef = 0, fromRef = 0;
    Vector3 end, from;
    if (!NearestPoly(target, QueryExtents(), m_areaMask, endRef, end)) return false;
    if (!NearestPoly(m_next + 1 >= n ? m_position : m_path.corners[n - 2], QueryExtents(), m_areaMask, fromRef, from))
        return false;
    dtQueryFilter f = FilterFor(m_areaMask);
    float t = 0.f, normal[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(N().query->raycast(fromRef, P(from), P(end), &f, &t, normal, polys, &count, kMaxPathPolys)) ||
        t != FLT_MAX || count == 0 || polys[count - 1] != endRef)
        return false;
    m_path.corners.back() = end;
    m_destination = end;
    m_requested = target;
    return true;
}

void NavMeshAgent::Repath() {
    if (!m_hasPath) return;
    m_plannedVersion = -1;  // plan afresh
    SetDestination(m_requested);
}

Vector3 NavMeshAgent::destination() const { return m_hasPath ? m_destination : (m_onMesh ? m_position : transform()->position()); }

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    if (!isOnNavMesh()) {
        path.ClearCorners();
        return false;
    }
    path.status = PlanPath(m_position, target, m_areaMask, path.corners, nullptr);
    return path.status != NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::ResetPath() {
    m_hasPath = false;
    m_path.ClearCorners();
    m_offMesh.clear();
    m_next = 0;
    m_pathStatus = NavMeshPathStatus::PathInvalid;
    m_velocity = Vector3(0.f);
    m_currentSpeed = 0.f;
}

void NavMeshAgent::set_isStopped(bool s) {
    m_isStopped = s;
    if (s) {
        m_velocity = Vector3(0.f);
        m_currentSpeed = 0.f;
    }
}

float NavMeshAgent::remainingDistance() const {
    if (!m_hasPath || m_next >= m_path.corners.size()) return 0.f;
    float d = glm::distance(m_position, m_path.corners[m_next]);
    for (size_t i = m_next + 1; i < m_path.corners.size(); ++i) d += glm::distance(m_path.corners[i - 1], m_path.corners[i]);
    return d;
}

Vector3 NavMeshAgent::steeringTarget() const {
    if (!m_hasPath || m_next >= m_path.corners.size()) return m_position;
    return m_path.corners[m_next];
}

void NavMeshAgent::OnMeshRebuilt() {
    Vector3 at = m_onMesh ? m_position : transform()->position() - Vector3(0.f, m_baseOffset, 0.f);
    if (!Attach(at + Vector3(0.f, m_baseOffset, 0.f))) {
        ResetPath();
        return;
    }
    Repath();
}

void NavMeshAgent::Tick(float dt) {
    Transform* t = transform();
    const float moved = m_updatePosition ? glm::distance(t->position(), m_written) : 0.f;
    if (moved > 1e-3f) {
        // Moved by code or physics: walk on from the new place; plan again after a jump.
        if (!Attach(t->position())) {
            ResetPath();
            return;
        }
        if (moved > 0.5f) Repath();
    }
    if (!m_onMesh) return;
    if (!m_hasPath || m_isStopped || m_next >= m_path.corners.size()) {
        m_velocity = Vector3(0.f);
        m_currentSpeed = 0.f;
        return;
    }
    const float remaining = remainingDistance();
    if (remaining <= std::max(m_stoppingDistance, 1e-4f)) {
        m_velocity = Vector3(0.f);
        m_currentSpeed = 0.f;
        return;
    }
    float target = m_speed;
    if (m_autoBraking && m_acceleration > 0.f) {
        float brake = std::sqrt(2.f * m_acceleration * std::max(remaining - m_stoppingDistance, 0.f));
        target = std::min(target, std::max(brake, 0.1f * m_speed));
    }
    m_currentSpeed = m_acceleration > 0.f ? Mathf::MoveTowards(m_currentSpeed, target, m_acceleration * dt) : target;
    float step = std::min(m_currentSpeed * dt, remaining);
    const Vector3 start = m_position;
    Vector3 pos = m_position;
    bool onLink = false;
    while (step > 0.f && m_next < m_path.corners.size()) {
        const Vector3 corner = m_path.corners[m_next];
        float d = glm::distance(pos, corner);
        onLink = m_next > 0 && m_offMesh.size() > m_next - 1 && m_offMesh[m_next - 1];
        if (d <= step) {
            pos = corner;
            step -= d;
            ++m_next;
        } else {
            pos += (corner - pos) * (step / d);
            step = 0.f;
        }
    }
    if (!onLink) {
        // Follow the floor's height between corners.
        dtPolyRef ref = 0;
        Vector3 at;
        if (NearestPoly(pos, Vector3(0.1f, 1.f, 0.1f), m_areaMask, ref, at) && std::fabs(at.x - pos.x) < 1e-3f &&
            std::fabs(at.z - pos.z) < 1e-3f)
            pos.y = at.y;
    }
    m_position = pos;
    m_velocity = (pos - start) / dt;
    if (m_updateRotation && m_angularSpeed > 0.f) {
        Vector3 flat = Horizontal(m_velocity);
        if (glm::length(flat) > 1e-4f)
            t->set_rotation(Quat::RotateTowards(t->rotation(), Quat::LookRotation(glm::normalize(flat)), m_angularSpeed * dt));
    }
    if (m_updatePosition) WriteTransform();
}

}  // namespace engine
