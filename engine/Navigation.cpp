#include "engine/Navigation.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace engine {
namespace {

constexpr int kMaxPathPolys = 1024;
constexpr int kMaxAreas = 16;
// Tiles sit in a grid of large cells: a cell holds up to kLayers tiles, linked tiles sit in one cell or
// in neighbouring ones. Queries look tiles up by their own bounds, not by the grid.
constexpr float kCellSize = 256.f;
constexpr int kLayers = 32;
constexpr int kMaxTiles = 512;
constexpr int kMaxTilePolys = 8192;
constexpr size_t kCacheEntries = 128;
constexpr float kQuantum = 1e4f;  // geometry is keyed in tenths of a millimetre

// What Recast made of one surface's geometry, in the surface's frame (its world position at the origin).
struct TileBuild {
    std::vector<int32_t> input;  // the quantised geometry, obstacles and settings it was built from
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    float cs = 0.f, ch = 0.f;
    int nvp = 0, nverts = 0, npolys = 0, ndverts = 0, ndtris = 0;
    std::vector<unsigned short> verts, polys, flags;
    std::vector<unsigned char> areas, dtris;
    std::vector<unsigned int> dmeshes;
    std::vector<float> dverts;
    uint64_t used = 0;
};

// Builds are kept by input across scenes: a room placed again reuses what its template made.
struct BuildCache {
    std::unordered_multimap<uint64_t, std::shared_ptr<TileBuild>> entries;
    uint64_t clock = 0;
    std::shared_ptr<TileBuild> Find(uint64_t key, const std::vector<int32_t>& input) {
        auto [b, e] = entries.equal_range(key);
        for (auto it = b; it != e; ++it)
            if (it->second->input == input) {
                it->second->used = ++clock;
                return it->second;
            }
        return nullptr;
    }
    bool Peek(uint64_t key, const std::vector<int32_t>& input) const {
        auto [b, e] = entries.equal_range(key);
        for (auto it = b; it != e; ++it)
            if (it->second->input == input) return true;
        return false;
    }
    void Put(uint64_t key, std::shared_ptr<TileBuild> build) {
        if (entries.size() >= kCacheEntries) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->second->used < oldest->second->used) oldest = it;
            entries.erase(oldest);
        }
        build->used = ++clock;
        entries.emplace(key, std::move(build));
    }
};
struct TileLink {
    float start[3], end[3];
    float rad;
    unsigned char area, dir, side;
    unsigned int id;
    bool operator==(const TileLink& o) const {
        return std::equal(start, start + 3, o.start) && std::equal(end, end + 3, o.end) && rad == o.rad && area == o.area &&
               dir == o.dir && side == o.side && id == o.id;
    }
};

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

struct Footprint {
    std::vector<float> corners;  // x, y, z per corner, in the surface's frame
    float ymin = 0.f, ymax = 0.f;
};

// Builds shipped with the content, one file per build in the resources folder "NavMesh", named by the
// build's key: its input and what Recast made of it. A build whose input matches is taken from its
// file, so the first placement of a room does not run Recast on its frame.
constexpr char kBakedFolder[] = "NavMesh";
constexpr uint32_t kBakedMagic = 0x4e564231u;  // "1BVN", version 1

std::string BakedFile(uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "%s/%016llx.bin", kBakedFolder, static_cast<unsigned long long>(key));
    return name;
}

uint64_t Checksum(const char* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return h;
}

template <class T>
void PutVector(std::string& out, const std::vector<T>& v) {
    const uint32_t n = static_cast<uint32_t>(v.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// The file's bytes: magic, payload, and the payload's checksum.
std::string EncodeBuild(const TileBuild& b) {
    std::string payload;
    auto put = [&](const auto& value) { payload.append(reinterpret_cast<const char*>(&value), sizeof value); };
    PutVector(payload, b.input);
    for (float f : b.bmin) put(f);
    for (float f : b.bmax) put(f);
    for (float f : {b.cs, b.ch}) put(f);
    for (int n : {b.nvp, b.nverts, b.npolys, b.ndverts, b.ndtris}) put(static_cast<int32_t>(n));
    PutVector(payload, b.verts);
    PutVector(payload, b.polys);
    PutVector(payload, b.flags);
    PutVector(payload, b.areas);
    PutVector(payload, b.dtris);
    PutVector(payload, b.dmeshes);
    PutVector(payload, b.dverts);
    std::string out;
    out.append(reinterpret_cast<const char*>(&kBakedMagic), sizeof kBakedMagic);
    out += payload;
    const uint64_t sum = Checksum(payload.data(), payload.size());
    out.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    return out;
}

// The build in bytes, or null when they are not a whole, consistent build.
std::shared_ptr<TileBuild> DecodeBuild(const std::string& bytes) {
    if (bytes.size() < sizeof(uint32_t) + sizeof(uint64_t)) return nullptr;
    uint32_t magic = 0;
    uint64_t sum = 0;
    std::memcpy(&magic, bytes.data(), sizeof magic);
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    const char* at = bytes.data() + sizeof magic;
    const char* const end = bytes.data() + bytes.size() - sizeof sum;
    if (magic != kBakedMagic || Checksum(at, static_cast<size_t>(end - at)) != sum) return nullptr;
    bool ok = true;
    auto get = [&](auto& value) {
        if (static_cast<size_t>(end - at) < sizeof value) return void(ok = false);
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
    };
    auto getVector = [&](auto& v) {
        uint32_t n = 0;
        get(n);
        using T = typename std::remove_reference_t<decltype(v)>::value_type;
        if (!ok || static_cast<size_t>(end - at) / sizeof(T) < n) return void(ok = false);
        v.resize(n);
        std::memcpy(v.data(), at, n * sizeof(T));
        at += n * sizeof(T);
    };
    auto b = std::make_shared<TileBuild>();
    getVector(b->input);
    for (float& f : b->bmin) get(f);
    for (float& f : b->bmax) get(f);
    get(b->cs);
    get(b->ch);
    int32_t counts[5] = {0, 0, 0, 0, 0};
    for (int32_t& n : counts) get(n);
    b->nvp = counts[0], b->nverts = counts[1], b->npolys = counts[2], b->ndverts = counts[3], b->ndtris = counts[4];
    getVector(b->verts);
    getVector(b->polys);
    getVector(b->flags);
    getVector(b->areas);
    getVector(b->dtris);
    getVector(b->dmeshes);
    getVector(b->dverts);
    auto size = [](int64_t n) { return n < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(n); };
    ok = ok && at == end && b->nvp > 0 && b->nvp <= DT_VERTS_PER_POLYGON && b->npolys > 0 &&
         b->npolys < kMaxTilePolys && b->verts.size() == size(3ll * b->nverts) &&
         b->polys.size() == size(2ll * b->nvp * b->npolys) && b->flags.size() == size(b->npolys) &&
         b->areas.size() == size(b->npolys) && b->dmeshes.size() == size(4ll * b->npolys) &&
         b->dverts.size() == size(3ll * b->ndverts) && b->dtris.size() == size(4ll * b->ndtris);
    if (ok)
        for (size_t i = 0; i < b->polys.size() && ok; ++i)
            if (i % (2 * static_cast<size_t>(b->nvp)) < static_cast<size_t>(b->nvp))
                ok = b->polys[i] == RC_MESH_NULL_IDX || b->polys[i] < b->nverts;
    if (ok)
        for (size_t i = 0; i + 3 < b->dmeshes.size() && ok; i += 4)
            ok = uint64_t{b->dmeshes[i]} + b->dmeshes[i + 1] <= static_cast<uint64_t>(b->ndverts) &&
                 uint64_t{b->dmeshes[i + 2]} + b->dmeshes[i + 3] <= static_cast<uint64_t>(b->ndtris);
    return ok ? b : nullptr;
}

// The shipped build for this input; null when there is none (or its file is broken, which is logged).
std::shared_ptr<TileBuild> ReadBaked(uint64_t key, const std::vector<int32_t>& input) {
    const std::string path = BakedFile(key);
    if (!Resources::ResolveFile(path)) return nullptr;
    auto bytes = Resources::LoadText(path);
    std::shared_ptr<TileBuild> b = bytes ? DecodeBuild(*bytes) : nullptr;
    if (!b) {
        Debug::LogWarning("navigation mesh: the shipped build " + path + " is broken; building the tile instead");
        return nullptr;
    }
    return b->input == input ? b : nullptr;
}

// Set on the thread that builds other obstacle states: it logs nothing (the frame that needs such a
// build and finds none makes it again, and logs).
thread_local bool t_quietBuild = false;

std::shared_ptr<TileBuild> RunRecast(const Geometry& g, const std::vector<Footprint>& obstacles, const NavMeshBuildSettings& s,
                                     int open);

// The build cache, and the builds made off the frame: when a tile with obstacles is built, its states
// with one of them gone (a gate opened) are built on a worker thread, so the frame that switches the
// obstacle finds its build in the cache. Builds depend only on their input, so what a frame gets is
// the same whether the worker has finished or not.
class Builds {
public:
    struct Job {
        uint64_t key = 0;
        std::vector<int32_t> input;
        Geometry geometry;
        std::vector<Footprint> obstacles;
        NavMeshBuildSettings settings;
        int open = 0;
    };
    ~Builds() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        if (m_worker.joinable()) m_worker.join();
    }
    // The build for this input: cached, or made now (a queued job for it is taken back; one being made
    // is waited for). Null when Recast made nothing.
    std::shared_ptr<TileBuild> Get(uint64_t key, std::vector<int32_t> input, const Geometry& g,
                                   const std::vector<Footprint>& obstacles, const NavMeshBuildSettings& s, int open) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            std::erase_if(m_queue, [&](const Job& j) { return j.key == key && j.input == input; });
            m_done.wait(lock, [&] { return !(m_busy && m_busyKey == key && m_busyInput == input); });
            if (auto found = m_cache.Find(key, input)) return found;
        }
        if (auto baked = ReadBaked(key, input)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cache.Put(key, baked);
            return baked;
        }
        ++m_frameBuilds;
        std::shared_ptr<TileBuild> build = RunRecast(g, obstacles, s, open);
        if (build) {
            build->input = std::move(input);
            std::string folder;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_cache.Put(key, build);
                folder = m_bakeFolder;
            }
            Bake(folder, key, *build);
        }
        return build;
    }
    // Forgets every build and queued job (a process reset); one being made still lands.
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_cache.entries.clear();
    }
    // Every build made from now on is also written to folder (none when empty), to ship with the content.
    void SetBakeFolder(const std::string& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bakeFolder = folder;
    }
    int FrameBuilds() const { return m_frameBuilds; }
    int Pending() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_queue.size()) + (m_busy ? 1 : 0);
    }
    // Whether a build for this input is cached, queued or being made.
    bool Known(uint64_t key, const std::vector<int32_t>& input) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return KnownLocked(key, input);
    }
    // Queues a build for later unless it is known already.
    void Queue(Job job) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || KnownLocked(job.key, job.input)) return;
            // A state shipped with the content is read when a frame needs it.
            if (m_bakeFolder.empty() && Resources::ResolveFile(BakedFile(job.key))) return;
            m_queue.push_back(std::move(job));
            if (!m_worker.joinable()) m_worker = std::thread([this] { Work(); });
        }
        m_wake.notify_one();
    }

private:
    static void Bake(const std::string& folder, uint64_t key, const TileBuild& build) {
        if (folder.empty()) return;
        const std::filesystem::path file = std::filesystem::path(folder) / std::filesystem::path(BakedFile(key)).filename();
        const std::string bytes = EncodeBuild(build);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out && !t_quietBuild) Debug::LogError("navigation mesh: could not write " + file.string());
    }
    bool KnownLocked(uint64_t key, const std::vector<int32_t>& input) const {
        if (m_busy && m_busyKey == key && m_busyInput == input) return true;
        for (const Job& j : m_queue)
            if (j.key == key && j.input == input) return true;
        return m_cache.Peek(key, input);
    }
    void Work() {
        t_quietBuild = true;
#ifdef __linux__
        // Builds made ahead of need yield to the frame's thread when they share a core.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            m_busyKey = job.key;
            m_busyInput = job.input;
            lock.unlock();
            std::shared_ptr<TileBuild> build = RunRecast(job.geometry, job.obstacles, job.settings, job.open);
            lock.lock();
            if (build && !m_cache.Peek(job.key, job.input)) {
                build->input = std::move(job.input);
                m_cache.Put(job.key, build);
                if (!m_bakeFolder.empty()) {
                    const std::string folder = m_bakeFolder;
                    lock.unlock();
                    Bake(folder, job.key, *build);
                    lock.lock();
                }
            }
            m_busy = false;
            m_busyInput.clear();
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    BuildCache m_cache;
    std::deque<Job> m_queue;
    bool m_busy = false, m_stop = false;
    uint64_t m_busyKey = 0;
    std::vector<int32_t> m_busyInput;
    std::string m_bakeFolder;
    std::thread m_worker;  // started with the first job
    int m_frameBuilds = 0;  // read and written by the frame's thread only
};
Builds& TheBuilds() {
    static Builds b;
    return b;
}

uint64_t KeyOf(const std::vector<int32_t>& input) {
    uint64_t key = 1469598103934665603ull;
    for (int32_t v : input) key = (key ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return key;
}

// One surface's tile: its gathered geometry, the obstacles and links in it, and where it sits.
struct SurfaceTile {
    NavMeshSurface* surface = nullptr;
    bool dirty = true;       // gather the geometry again
    bool recreate = false;   // make the tile data again (build, obstacles or links changed)
    Vector3 origin{0.f};     // the surface's world position the geometry is relative to
    Geometry geometry;       // relative, snapped to the key's quantum
    std::vector<int32_t> geometryKey;
    float gmin[3] = {0, 0, 0}, gmax[3] = {0, 0, 0};  // world bounds of the geometry
    bool hasGeometry = false;
    std::vector<Footprint> obstacles;
    std::vector<int32_t> obstacleKey;
    int open = 0;  // sides another surface abuts
    std::shared_ptr<TileBuild> build;
    std::vector<TileLink> links;
    int cx = 0, cy = 0, layer = -1;
    dtTileRef ref = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};  // world bounds of the tile as added
    int polygons = 0;
};

struct NavWorld {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    NavMeshBuildSettings settings;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshLink*> links;
    std::vector<NavMeshObstacle*> obstacles;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshAgent*> tickScratch;
    std::vector<std::unique_ptr<SurfaceTile>> tiles;
    std::unordered_map<int64_t, uint32_t> cellLayers;  // used layers per cell
    bool dirty = false;           // something below needs a look
    bool allDirty = false;        // every surface gathers again
    bool linksDirty = false;
    bool obstaclesDirty = false;
    int version = 0;
    int polygons = 0;
    int tileCount = 0;
    uint64_t polledStamp = ~0ull;
    uint64_t listChanges = 0;  // grows whenever an item joins or leaves one of the lists above
    // Nearest-polygon answers kept for the mesh's version, one per slot of a point's hash.
    struct Nearest {
        std::array<float, 6> query{};  // the point, then the extents
        int mask = 0;
        int version = -1;  // -1: empty
        bool found = false;
        bool over = false;
        dtPolyRef ref = 0;
        Vector3 at{0.f};
    };
    std::array<Nearest, 1024> nearest{};

    ~NavWorld() { Free(); }
    void Free() {
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
        tileCount = 0;
        cellLayers.clear();
        for (auto& t : tiles) {
            t->ref = 0;
            t->layer = -1;
        }
    }
    SurfaceTile* TileOf(const NavMeshSurface* s) {
        for (auto& t : tiles)
            if (t->surface == s) return t.get();
        return nullptr;
    }
    void MarkSurface(NavMeshSurface* s) {
        if (SurfaceTile* t = TileOf(s)) t->dirty = true;
        dirty = true;
    }
    void Poll();
    bool Update();
    bool EnsureMesh();
    void Gather(SurfaceTile& t);
    void GatherObstacles(SurfaceTile& t, const std::vector<std::pair<Footprint, std::array<float, 4>>>& world);
    void AssignLinks();
    void RemoveTile(SurfaceTile& t);
    void AddTile(SurfaceTile& t);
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
// Kept per mask (the masks in use are few): a filter holds a cost for every area, too much to set up
// for each query. A deque, so a filter handed out stays where it is while others are added.
const dtQueryFilter& FilterFor(int areaMask) {
    thread_local std::deque<std::pair<int, dtQueryFilter>> made;
    for (const auto& [mask, f] : made)
        if (mask == areaMask) return f;
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
    f.setExcludeFlags(0);
    f.setAreaCost(NavMesh::kJump, 2.f);
    made.emplace_back(areaMask, f);
    return made.back().second;
}

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "an agent keeps a polygon reference in 32 bits");

const float* P(const Vector3& v) { return &v.x; }
Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

bool Overlaps(const float* amin, const float* amax, const float* bmin, const float* bmax) {
    return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[1] <= bmax[1] && amax[1] >= bmin[1] && amin[2] <= bmax[2] &&
           amax[2] >= bmin[2];
}

// Nearest polygon to p within the box p +- extents, over every tile the box touches. A point right above
// a polygon and within climb height of it counts as on it (as Detour's own search does). over: p lies
// above or below the polygon found, so at is p at the polygon's height.
bool SearchNearestPoly(NavWorld& w, const Vector3& p, const Vector3& extents, int areaMask, dtPolyRef& ref, Vector3& at,
                       bool& overFound) {
    const dtQueryFilter& f = FilterFor(areaMask);
    const float qmin[3] = {p.x - extents.x, p.y - extents.y, p.z - extents.z};
    const float qmax[3] = {p.x + extents.x, p.y + extents.y, p.z + extents.z};
    float best = FLT_MAX;
    for (auto& t : w.tiles) {
        if (!t->ref || !Overlaps(qmin, qmax, t->bmin, t->bmax)) continue;
        const dtMeshTile* tile = w.mesh->getTileByRef(t->ref);
        if (!tile || !tile->header || !tile->bvTree) continue;
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->bvQuantFactor;
        unsigned short bmin[3], bmax[3];
        for (int k = 0; k < 3; ++k) {
            const float lo = std::clamp(qmin[k], tbmin[k], tbmax[k]) - tbmin[k];
            const float hi = std::clamp(qmax[k], tbmin[k], tbmax[k]) - tbmin[k];
            bmin[k] = static_cast<unsigned short>(static_cast<unsigned short>(qfac * lo) & 0xfffe);
            bmax[k] = static_cast<unsigned short>(static_cast<unsigned short>(qfac * hi + 1) | 1);
        }
        const dtPolyRef base = w.mesh->getPolyRefBase(tile);
        const dtBVNode* node = tile->bvTree;
        const dtBVNode* end = tile->bvTree + tile->header->bvNodeCount;
        while (node < end) {
            const bool overlap = bmin[0] <= node->bmax[0] && bmax[0] >= node->bmin[0] && bmin[1] <= node->bmax[1] &&
                                 bmax[1] >= node->bmin[1] && bmin[2] <= node->bmax[2] && bmax[2] >= node->bmin[2];
            const bool leaf = node->i >= 0;
            if (leaf && overlap) {
                const dtPolyRef r = base | static_cast<dtPolyRef>(node->i);
                if (tile->polys[node->i].flags & f.getIncludeFlags()) {
                    float c[3];
                    bool over = false;
                    if (dtStatusSucceed(w.query->closestPointOnPoly(r, P(p), c, &over))) {
                        float d;
                        if (over) {
                            d = std::fabs(p.y - c[1]) - tile->header->walkableClimb;
                            d = d > 0.f ? d * d : 0.f;
                        } else {
                            d = (p.x - c[0]) * (p.x - c[0]) + (p.y - c[1]) * (p.y - c[1]) + (p.z - c[2]) * (p.z - c[2]);
                        }
                        if (d < best) {
                            best = d;
                            ref = r;
                            at = V(c);
                            overFound = over;
                            // Nothing comes nearer than a polygon under the point within climbing reach,
                            // and a later one as near would not replace it.
                            if (best == 0.f) return true;
                        }
                    }
                }
            }
            node += (overlap || leaf) ? 1 : -node->i;
        }
    }
    return ref != 0;
}

// The search above, answered from what it found before for the same point, extents and areas on the mesh
// as it is: agents ask again and again for the same points (a goal they share or keep, a place they
// stand on), and the mesh changes seldom. Leaves at as it was when there is none, as the search does.
bool NearestPoly(const Vector3& p, const Vector3& extents, int areaMask, dtPolyRef& ref, Vector3& at, bool* over = nullptr) {
    NavWorld& w = N();
    ref = 0;
    if (over) *over = false;
    if (!w.query || w.tileCount == 0) return false;
    const std::array<float, 6> q{p.x, p.y, p.z, extents.x, extents.y, extents.z};
    uint32_t h = 2166136261u;
    for (float v : q) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 16777619u;
    }
    h = (h ^ static_cast<uint32_t>(areaMask)) * 16777619u;
    NavWorld::Nearest& kept = w.nearest[(h ^ (h >> 16)) % w.nearest.size()];
    if (kept.version == w.version && kept.mask == areaMask && std::memcmp(kept.query.data(), q.data(), sizeof q) == 0) {
        ref = kept.ref;
        if (kept.found) at = kept.at;
        if (over) *over = kept.over;
        return kept.found;
    }
    bool overFound = false;
    const bool found = SearchNearestPoly(w, p, extents, areaMask, ref, at, overFound);
    if (over) *over = overFound;
    kept.query = q;
    kept.mask = areaMask;
    kept.version = w.version;
    kept.found = found;
    kept.ref = ref;
    kept.over = overFound;
    if (found) kept.at = at;
    return found;
}

// Joins or leaves one of the world's lists, marking what it changes.
template <class T>
void Add(std::vector<T*> NavWorld::*list, T* item, bool NavWorld::*mark = nullptr) {
    NavWorld& w = N();
    auto& l = w.*list;
    if (std::find(l.begin(), l.end(), item) == l.end()) {
        l.push_back(item);
        ++w.listChanges;
    }
    if (mark) {
        w.*mark = true;
        w.dirty = true;
    }
}
template <class T>
void Remove(std::vector<T*> NavWorld::*list, T* item, bool NavWorld::*mark = nullptr) {
    NavWorld* w = Slot();
    if (!w) return;
    auto& l = w->*list;
    auto it = std::find(l.begin(), l.end(), item);
    if (it == l.end()) return;
    l.erase(it);
    ++w->listChanges;
    if (mark) {
        w->*mark = true;
        w->dirty = true;
    }
}

// Recast area of a triangle: our area + 1 when walkable, else null.
unsigned char WalkArea(const Vector3& a, const Vector3& b, const Vector3& c, int area, float slope) {
    if (area == NavMesh::kNotWalkable || area < 0 || area >= kMaxAreas) return RC_NULL_AREA;
    Vector3 n = glm::cross(b - a, c - a);
    float l = glm::length(n);
    if (l <= 0.f) return RC_NULL_AREA;
    return n.y / l >= std::cos(slope * Mathf::Deg2Rad) ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
}

// Maps points of a transform below the surface into the surface's frame: the local poses up to the
// surface, then the surface's own rotation and scale. Copies of one template give the same numbers
// wherever they stand.
struct ToSurface {
    const Transform* from;
    const Transform* surface;
    Quaternion rotation;
    Vector3 scale;
    Vector3 operator()(Vector3 p) const {
        for (const Transform* t = from; t && t != surface; t = t->parent())
            p = t->localPosition() + t->localRotation() * (t->localScale() * p);
        return rotation * (scale * p);
    }
};

int32_t Quantise(float v) { return static_cast<int32_t>(std::lround(static_cast<double>(v) * kQuantum)); }
float Unquantise(int32_t q) { return static_cast<float>(static_cast<double>(q) / kQuantum); }
Vector3 Snap(const Vector3& v) { return {Unquantise(Quantise(v.x)), Unquantise(Quantise(v.y)), Unquantise(Quantise(v.z))}; }

void AddBox(Geometry& g, const BoxCollider* box, const ToSurface& map, int area, float slope) {
    const Vector3 half = glm::abs(box->size()) * 0.5f;
    Vector3 c[8];
    Vector3 centre = Snap(map(box->center()));
    for (int i = 0; i < 8; ++i) {
        Vector3 l((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        c[i] = Snap(map(box->center() + l));
    }
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        for (int t = 0; t < 2; ++t) {
            Vector3 a = c[f[0]], b = c[f[t + 1]], d = c[f[t + 2]];
            // Wind each triangle so its normal points out of the box.
            Vector3 centroid = (a + b + d) / 3.f;
            if (glm::dot(glm::cross(b - a, d - a), centroid - centre) < 0.f) std::swap(b, d);
            g.Triangle(a, b, d, WalkArea(a, b, d, area, slope));
        }
    }
}

void AddMesh(Geometry& g, const MeshCollider* mesh, const ToSurface& map, int area, float slope) {
    if (!mesh->valid()) return;
    std::vector<Vector3> world(mesh->vertices().size());
    for (size_t i = 0; i < world.size(); ++i) world[i] = Snap(map(mesh->vertices()[i]));
    const auto& t = mesh->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 a = world[static_cast<size_t>(t[i])], b = world[static_cast<size_t>(t[i + 1])], c = world[static_cast<size_t>(t[i + 2])];
        if (glm::cross(b - a, c - a).y < 0.f) std::swap(b, c);  // either winding walks
        g.Triangle(a, b, c, WalkArea(a, b, c, area, slope));
    }
}

void NavWorld::Poll() {
    if (polledStamp == Transform::changeStamp()) return;
    polledStamp = Transform::changeStamp();
    for (NavMeshSurface* s : surfaces) {
        Transform* t = s->transform();
        if (t->position() != s->m_builtPosition || t->rotation() != s->m_builtRotation) MarkSurface(s);
    }
    for (NavMeshLink* l : links)
        if (l->worldStart() != l->m_builtStart || l->worldEnd() != l->m_builtEnd) {
            linksDirty = true;
            dirty = true;
        }
    for (NavMeshObstacle* o : obstacles) {
        if (!o->carving()) continue;
        Transform* t = o->transform();
        if (t->position() != o->m_builtPosition || t->rotation() != o->m_builtRotation || t->lossyScale() != o->m_builtScale) {
            obstaclesDirty = true;
            dirty = true;
        }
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

void PushFloat(std::vector<int32_t>& key, float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    key.push_back(bits);
}

// Sides of a tile's bounds (bits of its open-side mask).
enum : int { kOpenMinX = 1, kOpenMaxX = 2, kOpenMinZ = 4, kOpenMaxZ = 8 };

// Recast over one surface's geometry in its own frame; null when nothing walkable comes of it. Open sides
// are those another surface's geometry abuts: the floor reaching such a side is not eroded there (a ring
// outside it repeats its edge) and its polygons end on the side as portal edges, which Detour joins to
// the neighbour tile's matching edges.
std::shared_ptr<TileBuild> RunRecast(const Geometry& g, const std::vector<Footprint>& obstacles, const NavMeshBuildSettings& s,
                                     int open) {
    if (g.tris.empty()) return nullptr;
    const float cs = s.cellSize;
    float bmin[3], bmax[3];
    rcCalcBounds(g.verts.data(), static_cast<int>(g.verts.size() / 3), bmin, bmax);
    bmax[1] += s.agentHeight;
    // Whole cells between the bounds, lined up with an open side so that its edge lies on a cell border.
    int cells[3] = {0, 0, 0};
    for (int k = 0; k < 3; k += 2) {
        cells[k] = std::max(1, static_cast<int>(std::ceil((bmax[k] - bmin[k]) / cs - 1e-3f)));
        const bool openMin = open & (k == 0 ? kOpenMinX : kOpenMinZ);
        const bool openMax = open & (k == 0 ? kOpenMaxX : kOpenMaxZ);
        if (openMax && !openMin) bmin[k] = bmax[k] - static_cast<float>(cells[k]) * cs;
        else bmax[k] = bmin[k] + static_cast<float>(cells[k]) * cs;
    }
    if (static_cast<int64_t>(cells[0]) * cells[2] > 64ll * 1024 * 1024) {
        if (!t_quietBuild) Debug::LogError("navigation mesh: walkable geometry spans too large an area to build");
        return nullptr;
    }
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    const int border = walkableRadius + 3;
    float hmin[3] = {bmin[0] - static_cast<float>(border) * cs, bmin[1], bmin[2] - static_cast<float>(border) * cs};
    float hmax[3] = {bmax[0] + static_cast<float>(border) * cs, bmax[1], bmax[2] + static_cast<float>(border) * cs};
    const int width = cells[0] + 2 * border, height = cells[2] + 2 * border;

    rcContext ctx(false);
    RecastData d;
    d.hf = rcAllocHeightfield();
    if (!d.hf || !rcCreateHeightfield(&ctx, *d.hf, width, height, hmin, hmax, cs, s.cellHeight)) return nullptr;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3), g.tris.data(), g.areas.data(),
                              static_cast<int>(g.areas.size()), *d.hf, walkableClimb))
        return nullptr;
    // The ring outside an open side repeats the columns on its edge.
    if (open) {
        auto source = [&](int v, int n, bool openMin, bool openMax, int& from) {
            if (v < border) {
                from = border;
                return openMin;
            }
            if (v >= border + n) {
                from = border + n - 1;
                return openMax;
            }
            from = v;
            return true;
        };
        for (int z = 0; z < height; ++z)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= border && x < border + cells[0] && z >= border && z < border + cells[2];
                if (inside) continue;
                int sx = 0, sz = 0;
                if (!source(x, cells[0], open & kOpenMinX, open & kOpenMaxX, sx) ||
                    !source(z, cells[2], open & kOpenMinZ, open & kOpenMaxZ, sz))
                    continue;
                for (const rcSpan* sp = d.hf->spans[sx + sz * width]; sp; sp = sp->next)
                    rcAddSpan(&ctx, *d.hf, x, z, static_cast<unsigned short>(sp->smin), static_cast<unsigned short>(sp->smax),
                              static_cast<unsigned char>(sp->area), walkableClimb);
            }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *d.hf);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *d.hf);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *d.hf);
    d.chf = rcAllocCompactHeightfield();
    if (!d.chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *d.hf, *d.chf)) return nullptr;
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *d.chf)) return nullptr;
    for (const Footprint& o : obstacles)
        rcMarkConvexPolyArea(&ctx, o.corners.data(), static_cast<int>(o.corners.size() / 3), o.ymin - s.agentClimb, o.ymax,
                             RC_NULL_AREA, *d.chf);
    if (!rcBuildDistanceField(&ctx, *d.chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *d.chf, border, 8 * 8, 20 * 20)) return nullptr;
    d.cset = rcAllocContourSet();
    if (!d.cset || !rcBuildContours(&ctx, *d.chf, 1.3f, static_cast<int>(12.f / cs), *d.cset)) return nullptr;
    d.pmesh = rcAllocPolyMesh();
    if (!d.pmesh || !rcBuildPolyMesh(&ctx, *d.cset, DT_VERTS_PER_POLYGON, *d.pmesh)) return nullptr;
    d.dmesh = rcAllocPolyMeshDetail();
    if (!d.dmesh || !rcBuildPolyMeshDetail(&ctx, *d.pmesh, *d.chf, s.cellSize * 6.f, s.cellHeight, *d.dmesh)) return nullptr;
    const rcPolyMesh& pm = *d.pmesh;
    const rcPolyMeshDetail& dm = *d.dmesh;
    if (pm.npolys == 0) return nullptr;
    if (pm.npolys >= kMaxTilePolys) {
        if (!t_quietBuild)
            Debug::LogError("navigation mesh: a surface makes more than " + std::to_string(kMaxTilePolys) + " polygons");
        return nullptr;
    }
    auto b = std::make_shared<TileBuild>();
    rcVcopy(b->bmin, pm.bmin);
    rcVcopy(b->bmax, pm.bmax);
    b->cs = pm.cs;
    b->ch = pm.ch;
    b->nvp = pm.nvp;
    b->nverts = pm.nverts;
    b->npolys = pm.npolys;
    b->verts.assign(pm.verts, pm.verts + 3 * pm.nverts);
    b->polys.assign(pm.polys, pm.polys + 2 * pm.nvp * pm.npolys);
    b->areas.resize(static_cast<size_t>(pm.npolys));
    b->flags.resize(static_cast<size_t>(pm.npolys));
    for (int i = 0; i < pm.npolys; ++i) {
        int area = pm.areas[i] == RC_NULL_AREA ? 0 : pm.areas[i] - 1;
        b->areas[static_cast<size_t>(i)] = static_cast<unsigned char>(area);
        b->flags[static_cast<size_t>(i)] = static_cast<unsigned short>(1u << area);
    }
    b->dmeshes.assign(dm.meshes, dm.meshes + 4 * dm.nmeshes);
    b->dverts.assign(dm.verts, dm.verts + 3 * dm.nverts);
    b->dtris.assign(dm.tris, dm.tris + 4 * dm.ntris);
    b->ndverts = dm.nverts;
    b->ndtris = dm.ntris;
    return b;
}

// The surface's walkable geometry in its own frame: the box and mesh colliders (not triggers, not on
// rigid bodies) of its tree whose layer is in its mask and that no nearer surface below it takes.
void NavWorld::Gather(SurfaceTile& t) {
    NavMeshSurface* surf = t.surface;
    Transform* st = surf->transform();
    surf->m_builtPosition = st->position();
    surf->m_builtRotation = st->rotation();
    t.origin = st->position();
    t.geometry = {};
    const ToSurface base{nullptr, st, st->rotation(), st->lossyScale()};
    for (Collider* c : surf->GetComponentsInChildren<Collider>(false)) {
        if (!c->enabled() || c->isTrigger()) continue;
        if (!(surf->layerMask() & (1u << (c->gameObject()->layer() & 31)))) continue;
        if (c->gameObject()->GetComponentInParent<Rigidbody>()) continue;
        NavMeshSurface* owner = c->gameObject()->GetComponentInParent<NavMeshSurface>();
        if (owner != surf && owner && TileOf(owner)) continue;
        ToSurface map = base;
        map.from = c->transform();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) AddBox(t.geometry, box, map, surf->defaultArea(), settings.agentSlope);
        else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) AddMesh(t.geometry, mesh, map, surf->defaultArea(), settings.agentSlope);
    }
    t.geometryKey.clear();
    t.geometryKey.reserve(t.geometry.verts.size() + t.geometry.areas.size() + 8);
    for (float f : {settings.agentRadius, settings.agentHeight, settings.agentClimb, settings.agentSlope, settings.cellSize,
                    settings.cellHeight})
        PushFloat(t.geometryKey, f);
    for (size_t i = 0; i < t.geometry.areas.size(); ++i) {
        t.geometryKey.push_back(t.geometry.areas[i]);
        for (size_t k = 0; k < 9; ++k) t.geometryKey.push_back(Quantise(t.geometry.verts[i * 9 + k]));
    }
    t.hasGeometry = !t.geometry.tris.empty();
    if (t.hasGeometry) {
        rcCalcBounds(t.geometry.verts.data(), static_cast<int>(t.geometry.verts.size() / 3), t.gmin, t.gmax);
        t.gmax[1] += settings.agentHeight;
        for (int k = 0; k < 3; ++k) {
            t.gmin[k] += t.origin[k];
            t.gmax[k] += t.origin[k];
        }
    }
    t.dirty = false;
}

// The carving obstacles over the surface's bounds, in its frame.
void NavWorld::GatherObstacles(SurfaceTile& t, const std::vector<std::pair<Footprint, std::array<float, 4>>>& world) {
    t.obstacles.clear();
    t.obstacleKey.clear();
    if (!t.hasGeometry) return;
    for (const auto& [fp, box] : world) {
        if (box[0] > t.gmax[0] || box[1] < t.gmin[0] || box[2] > t.gmax[2] || box[3] < t.gmin[2]) continue;
        Footprint rel = fp;
        for (size_t i = 0; i < rel.corners.size(); i += 3)
            for (int k = 0; k < 3; ++k) rel.corners[i + static_cast<size_t>(k)] = Unquantise(Quantise(rel.corners[i + static_cast<size_t>(k)] - t.origin[k]));
        rel.ymin = Unquantise(Quantise(rel.ymin - t.origin.y));
        rel.ymax = Unquantise(Quantise(rel.ymax - t.origin.y));
        t.obstacleKey.push_back(static_cast<int32_t>(rel.corners.size()));
        for (float f : rel.corners) t.obstacleKey.push_back(Quantise(f));
        t.obstacleKey.push_back(Quantise(rel.ymin));
        t.obstacleKey.push_back(Quantise(rel.ymax));
        t.obstacles.push_back(std::move(rel));
    }
}

// Queues the builds of the tile with each one of its obstacles gone (a gate opened), for the worker.
void QueueObstacleStates(const SurfaceTile& t, const NavMeshBuildSettings& settings) {
    constexpr size_t kMaxStates = 4;
    const size_t n = t.obstacles.size();
    if (n == 0 || n > kMaxStates) return;
    // Where each obstacle's part of the key starts: its corner count, the corners, ymin, ymax.
    std::vector<size_t> starts;
    for (size_t at = 0; at < t.obstacleKey.size(); at += static_cast<size_t>(t.obstacleKey[at]) + 3) starts.push_back(at);
    if (starts.size() != n) return;
    starts.push_back(t.obstacleKey.size());
    for (size_t gone = 0; gone < n; ++gone) {
        Builds::Job job;
        job.input = t.geometryKey;
        for (size_t i = 0; i < n; ++i)
            if (i != gone) {
                job.input.insert(job.input.end(), t.obstacleKey.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                                 t.obstacleKey.begin() + static_cast<std::ptrdiff_t>(starts[i + 1]));
                job.obstacles.push_back(t.obstacles[i]);
            }
        job.input.push_back(t.open);
        job.key = KeyOf(job.input);
        if (TheBuilds().Known(job.key, job.input)) continue;
        job.geometry = t.geometry;
        job.settings = settings;
        job.open = t.open;
        TheBuilds().Queue(std::move(job));
    }
}

bool Contains2D(const float* bmin, const float* bmax, const Vector3& p, float grow) {
    return p.x >= bmin[0] - grow && p.x <= bmax[0] + grow && p.z >= bmin[2] - grow && p.z <= bmax[2] + grow;
}

// The tile a link end belongs to: the first whose bounds hold it, the nearest in height among those.
SurfaceTile* TileAt(std::vector<std::unique_ptr<SurfaceTile>>& tiles, const Vector3& p, float grow) {
    SurfaceTile* best = nullptr;
    float bestGap = FLT_MAX;
    for (auto& t : tiles) {
        if (!t->build || !Contains2D(t->gmin, t->gmax, p, grow)) continue;
        float gap = std::max({t->gmin[1] - p.y, p.y - t->gmax[1], 0.f});
        if (gap < bestGap) {
            bestGap = gap;
            best = t.get();
        }
    }
    return best;
}

// The sides of t's bounds that u's geometry abuts (within tol, overlapping along the side and in height).
int SidesAbutting(const SurfaceTile& t, const SurfaceTile& u, float tol) {
    if (!t.hasGeometry || !u.hasGeometry) return 0;
    if (t.gmin[1] > u.gmax[1] || u.gmin[1] > t.gmax[1]) return 0;
    const bool overlapX = t.gmin[0] < u.gmax[0] - tol && u.gmin[0] < t.gmax[0] - tol;
    const bool overlapZ = t.gmin[2] < u.gmax[2] - tol && u.gmin[2] < t.gmax[2] - tol;
    int open = 0;
    if (overlapX && std::fabs(t.gmax[2] - u.gmin[2]) <= tol) open |= kOpenMaxZ;
    if (overlapX && std::fabs(t.gmin[2] - u.gmax[2]) <= tol) open |= kOpenMinZ;
    if (overlapZ && std::fabs(t.gmax[0] - u.gmin[0]) <= tol) open |= kOpenMaxX;
    if (overlapZ && std::fabs(t.gmin[0] - u.gmax[0]) <= tol) open |= kOpenMinX;
    return open;
}

int SideBetween(int dx, int dy) {
    static const int sides[3][3] = {{5, 6, 7}, {4, -1, 0}, {3, 2, 1}};  // [dy + 1][dx + 1]
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return -2;
    return sides[dy + 1][dx + 1];
}

// Each link goes into the tile its start lies in; its end may land in that tile, one in the same cell
// or one in a neighbouring cell.
void NavWorld::AssignLinks() {
    std::vector<std::vector<TileLink>> per(tiles.size());
    bool warned = false;
    for (size_t i = 0; i < links.size(); ++i) {
        NavMeshLink* l = links[i];
        l->m_builtStart = l->worldStart();
        l->m_builtEnd = l->worldEnd();
        const float rad = std::max(settings.agentRadius * 2.f, l->width() * 0.5f);
        SurfaceTile* from = TileAt(tiles, l->m_builtStart, rad);
        if (!from) continue;
        SurfaceTile* to = TileAt(tiles, l->m_builtEnd, rad);
        TileLink link{};
        rcVcopy(link.start, P(l->m_builtStart));
        rcVcopy(link.end, P(l->m_builtEnd));
        link.rad = rad;
        link.area = static_cast<unsigned char>(std::clamp(l->area(), 0, kMaxAreas - 1));
        link.dir = l->bidirectional() ? DT_OFFMESH_CON_BIDIR : 0;
        link.id = static_cast<unsigned int>(i);
        link.side = 0xff;
        // Between floors that meet at one height the floor itself joins the two: such a link would only
        // draw paths back through its ends.
        if (to && to != from && SidesAbutting(*from, *to, settings.cellSize * 0.5f) &&
            std::fabs(l->m_builtStart.y - l->m_builtEnd.y) <= settings.agentClimb)
            continue;
        if (to && to != from) {
            int side = SideBetween(to->cx - from->cx, to->cy - from->cy);
            if (side == -2) {
                if (!warned) Debug::LogWarning("navigation link joins surfaces too far apart; it is left out");
                warned = true;
                continue;
            }
            if (side >= 0) link.side = static_cast<unsigned char>(side);
        }
        for (size_t k = 0; k < tiles.size(); ++k)
            if (tiles[k].get() == from) per[k].push_back(link);
    }
    for (size_t k = 0; k < tiles.size(); ++k)
        if (!(per[k] == tiles[k]->links)) {
            tiles[k]->links = std::move(per[k]);
            tiles[k]->recreate = true;
        }
}

// The cell of a tile's centre; cells are centred on the origin, so rooms along an axis share a column.
void PlaceInCell(SurfaceTile& t) {
    t.cx = static_cast<int>(std::floor(((t.gmin[0] + t.gmax[0]) * 0.5f + kCellSize * 0.5f) / kCellSize));
    t.cy = static_cast<int>(std::floor(((t.gmin[2] + t.gmax[2]) * 0.5f + kCellSize * 0.5f) / kCellSize));
}

bool NavWorld::EnsureMesh() {
    if (mesh) return true;
    mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    params.orig[0] = params.orig[1] = params.orig[2] = 0.f;
    params.tileWidth = kCellSize;
    params.tileHeight = kCellSize;
    params.maxTiles = kMaxTiles;
    params.maxPolys = kMaxTilePolys;
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Debug::LogError("navigation mesh: Detour refused the tile grid");
        Free();
        return false;
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, 4096))) {
        Free();
        return false;
    }
    return true;
}

void NavWorld::RemoveTile(SurfaceTile& t) {
    if (!t.ref) return;
    mesh->removeTile(t.ref, nullptr, nullptr);
    t.ref = 0;
    if (t.layer >= 0) cellLayers[(static_cast<int64_t>(t.cx) << 32) ^ static_cast<uint32_t>(t.cy)] &= ~(1u << t.layer);
    t.layer = -1;
    polygons -= t.polygons;
    t.polygons = 0;
    --tileCount;
}

// Detour data for the tile: the cached build moved to the surface's place, with the tile's links.
void NavWorld::AddTile(SurfaceTile& t) {
    const TileBuild& b = *t.build;
    const NavMeshBuildSettings& s = settings;
    float bmin[3], bmax[3];
    for (int k = 0; k < 3; ++k) {
        bmin[k] = b.bmin[k] + t.origin[k];
        bmax[k] = b.bmax[k] + t.origin[k];
    }
    // Link starts just outside the polygons' bounds still belong to the tile: grow the bounds over them,
    // moving the grid's origin by whole cells.
    int shift[3] = {0, 0, 0};
    for (const TileLink& l : t.links)
        for (int k = 0; k < 3; k += 2) {
            if (l.start[k] < bmin[k])
                shift[k] = std::max(shift[k], static_cast<int>(std::ceil((bmin[k] - l.start[k]) / b.cs)) + 1);
            bmax[k] = std::max(bmax[k], l.start[k] + b.cs);
        }
    for (int k = 0; k < 3; k += 2) bmin[k] -= static_cast<float>(shift[k]) * b.cs;
    std::vector<unsigned short> shifted;
    const unsigned short* verts = b.verts.data();
    if (shift[0] || shift[2]) {
        shifted = b.verts;
        for (size_t i = 0; i < shifted.size(); i += 3) {
            shifted[i] = static_cast<unsigned short>(shifted[i] + shift[0]);
            shifted[i + 2] = static_cast<unsigned short>(shifted[i + 2] + shift[2]);
        }
        verts = shifted.data();
    }
    std::vector<float> dverts(b.dverts);
    for (size_t i = 0; i < dverts.size(); i += 3)
        for (int k = 0; k < 3; ++k) dverts[i + static_cast<size_t>(k)] += t.origin[k];

    std::vector<float> linkVerts, linkRad;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas, linkDir;
    std::vector<unsigned int> linkIds;
    for (const TileLink& l : t.links) {
        linkVerts.insert(linkVerts.end(), l.start, l.start + 3);
        linkVerts.insert(linkVerts.end(), l.end, l.end + 3);
        linkRad.push_back(l.rad);
        linkAreas.push_back(l.area);
        linkFlags.push_back(static_cast<unsigned short>(1u << l.area));
        linkDir.push_back(l.dir);
        linkIds.push_back(l.id);
    }

    // Cell and layer.
    PlaceInCell(t);
    uint32_t& used = cellLayers[(static_cast<int64_t>(t.cx) << 32) ^ static_cast<uint32_t>(t.cy)];
    int layer = 0;
    while (layer < kLayers && (used & (1u << layer))) ++layer;
    if (layer >= kLayers || tileCount >= kMaxTiles) {
        Debug::LogError("navigation mesh: too many surfaces stand in one area; one is left out");
        return;
    }

    dtNavMeshCreateParams p{};
    p.verts = verts;
    p.vertCount = b.nverts;
    p.polys = b.polys.data();
    p.polyAreas = b.areas.data();
    p.polyFlags = b.flags.data();
    p.polyCount = b.npolys;
    p.nvp = b.nvp;
    p.detailMeshes = b.dmeshes.data();
    p.detailVerts = dverts.data();
    p.detailVertsCount = b.ndverts;
    p.detailTris = b.dtris.data();
    p.detailTriCount = b.ndtris;
    p.offMeshConVerts = linkVerts.data();
    p.offMeshConRad = linkRad.data();
    p.offMeshConFlags = linkFlags.data();
    p.offMeshConAreas = linkAreas.data();
    p.offMeshConDir = linkDir.data();
    p.offMeshConUserID = linkIds.data();
    p.offMeshConCount = static_cast<int>(linkIds.size());
    p.tileX = t.cx;
    p.tileY = t.cy;
    p.tileLayer = layer;
    rcVcopy(p.bmin, bmin);
    rcVcopy(p.bmax, bmax);
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.cs = b.cs;
    p.ch = b.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Debug::LogError("navigation mesh: Detour refused the built polygons");
        return;
    }
    // A link's end side says where Detour looks for the tile it lands in: the same cell, or the
    // neighbouring cell the other tile sits in.
    auto* header = reinterpret_cast<dtMeshHeader*>(data);
    unsigned char* at = data + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * header->vertCount) +
                        dtAlign4(sizeof(dtPoly) * header->polyCount) + dtAlign4(sizeof(dtLink) * header->maxLinkCount) +
                        dtAlign4(sizeof(dtPolyDetail) * header->detailMeshCount) +
                        dtAlign4(sizeof(float) * 3 * header->detailVertCount) + dtAlign4(4 * header->detailTriCount) +
                        dtAlign4(sizeof(dtBVNode) * header->bvNodeCount);
    auto* cons = reinterpret_cast<dtOffMeshConnection*>(at);
    for (int i = 0; i < header->offMeshConCount; ++i)
        for (const TileLink& l : t.links)
            if (l.id == cons[i].userId) cons[i].side = l.side;
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, &t.ref)) || !t.ref) {
        dtFree(data);
        t.ref = 0;
        Debug::LogError("navigation mesh: Detour refused a tile");
        return;
    }
    used |= 1u << layer;
    t.layer = layer;
    rcVcopy(t.bmin, header->bmin);
    rcVcopy(t.bmax, header->bmax);
    t.polygons = b.npolys;
    polygons += b.npolys;
    ++tileCount;
}

// Brings the tiles up to date with the surfaces, obstacles and links; true when anything changed.
bool NavWorld::Update() {
    dirty = false;
    if (!EnsureMesh()) return false;
    bool changed = false;
    // Surfaces gone: their tiles leave.
    for (size_t i = 0; i < tiles.size();) {
        SurfaceTile& t = *tiles[i];
        if (std::find(surfaces.begin(), surfaces.end(), t.surface) == surfaces.end()) {
            RemoveTile(t);
            tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            linksDirty = true;
        } else {
            ++i;
        }
    }
    for (NavMeshSurface* s : surfaces)
        if (!TileOf(s)) {
            tiles.push_back(std::make_unique<SurfaceTile>());
            tiles.back()->surface = s;
        }
    const bool all = allDirty;
    allDirty = false;
    std::vector<SurfaceTile*> gathered;
    for (auto& t : tiles)
        if (t->dirty || all) {
            Gather(*t);
            gathered.push_back(t.get());
        }
    // Sides where another surface's geometry abuts (within half a cell, overlapping along the side).
    std::vector<SurfaceTile*> reopened;
    if (!gathered.empty() || changed) {
        for (auto& t : tiles) {
            int open = 0;
            for (auto& u : tiles)
                if (u != t) open |= SidesAbutting(*t, *u, settings.cellSize * 0.5f);
            if (open != t->open) {
                t->open = open;
                reopened.push_back(t.get());
            }
        }
    }
    if (!gathered.empty() || obstaclesDirty || !reopened.empty()) {
        std::vector<std::pair<Footprint, std::array<float, 4>>> world;
        for (NavMeshObstacle* o : obstacles) {
            o->m_builtPosition = o->transform()->position();
            o->m_builtRotation = o->transform()->rotation();
            o->m_builtScale = o->transform()->lossyScale();
            if (!o->carving()) continue;
            std::vector<Vector3> corners;
            Footprint fp;
            o->Footprint(corners, fp.ymin, fp.ymax, settings.agentRadius);
            std::array<float, 4> box{FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
            for (const Vector3& c : corners) {
                fp.corners.insert(fp.corners.end(), {c.x, c.y, c.z});
                box = {std::min(box[0], c.x), std::max(box[1], c.x), std::min(box[2], c.z), std::max(box[3], c.z)};
            }
            world.emplace_back(std::move(fp), box);
        }
        const bool everyTile = obstaclesDirty;
        obstaclesDirty = false;
        for (auto& t : tiles) {
            const bool wasGathered = std::find(gathered.begin(), gathered.end(), t.get()) != gathered.end() ||
                                     std::find(reopened.begin(), reopened.end(), t.get()) != reopened.end();
            if (!everyTile && !wasGathered) continue;
            std::vector<int32_t> before = t->obstacleKey;
            GatherObstacles(*t, world);
            if (!wasGathered && before == t->obstacleKey) continue;
            // A build for this geometry and these obstacles: from the cache, or made now.
            std::shared_ptr<TileBuild> build;
            if (t->hasGeometry) {
                std::vector<int32_t> input = t->geometryKey;
                input.insert(input.end(), t->obstacleKey.begin(), t->obstacleKey.end());
                input.push_back(t->open);
                const uint64_t key = KeyOf(input);
                build = TheBuilds().Get(key, std::move(input), t->geometry, t->obstacles, settings, t->open);
                // A room just placed (or changed): its gates' other states, before any of them switches.
                if (wasGathered) QueueObstacleStates(*t, settings);
            }
            t->build = build;
            t->recreate = true;
            changed = true;
            linksDirty = true;
        }
    }
    if (linksDirty) {
        linksDirty = false;
        // Cells first: the links' sides depend on them.
        for (auto& t : tiles) {
            if (!t->build) continue;
            PlaceInCell(*t);
        }
        AssignLinks();
    }
    for (auto& t : tiles)
        if (t->recreate) RemoveTile(*t);
    for (auto& t : tiles)
        if (t->recreate) {
            t->recreate = false;
            if (t->build) AddTile(*t);
            changed = true;
        }
    if (changed) ++version;
    return changed;
}

// Rebuilds when needed, then re-seats the agents on the new mesh.
void Refresh() {
    NavWorld& w = N();
    w.Poll();
    if (!w.dirty || !w.Update()) return;
    for (NavMeshAgent* a : std::vector<NavMeshAgent*>(w.agents)) a->OnMeshRebuilt();
}

const bool g_navHooks = [] {
    Player::animationPhase().Subscribe([] {
        NavWorld* w = Slot();
        if (!w) return;
        Refresh();
        const float dt = Time::deltaTime();
        if (dt <= 0.f) return;
        // A copy (a tick may add or remove agents), in storage kept between frames.
        std::vector<NavMeshAgent*>& ticking = w->tickScratch;
        ticking.assign(w->agents.begin(), w->agents.end());
        // While no agent joined or left, every one in the copy is still listed; after a change each is looked up.
        const uint64_t listed = w->listChanges;
        for (NavMeshAgent* a : ticking)
            if (w->listChanges == listed || std::find(w->agents.begin(), w->agents.end(), a) != w->agents.end())
                a->Tick(dt);
    });
    EngineReset::Register("navigation", [] {
        delete Slot();
        Slot() = nullptr;
        TheBuilds().Clear();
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
    bool startOver = false, endOver = false;
    if (!NearestPoly(from, QueryExtents(), areaMask, startRef, start, &startOver)) return NavMeshPathStatus::PathInvalid;
    if (!NearestPoly(to, QueryExtents(), areaMask, endRef, end, &endOver)) return NavMeshPathStatus::PathInvalid;
    const dtQueryFilter& f = FilterFor(areaMask);
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = w.query->findPath(startRef, endRef, P(start), P(end), &f, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return NavMeshPathStatus::PathInvalid;
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    if (npolys == 1 && !partial && startOver && endOver) {
        // Both ends inside one convex polygon: the straight path is the segment between them, as Detour's
        // string pulling gives it (its clamp to the polygon keeps a point inside as it is, and an end
        // within 1/16384 of the start is the start).
        corners.push_back(start);
        if (dtVdistSqr(P(start), P(end)) >= dtSqr(1.f / 16384.f)) corners.push_back(end);
        if (offMesh) offMesh->assign(corners.size(), false);
        return NavMeshPathStatus::PathComplete;
    }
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
    const dtQueryFilter& f = FilterFor(areaMask);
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
void NavMesh::MarkDirty() {
    NavWorld& w = N();
    w.allDirty = true;
    w.dirty = true;
}
bool NavMesh::UpdateIfDirty() {
    Refresh();
    return N().tileCount > 0;
}
bool NavMesh::hasMesh() { return UpdateIfDirty(); }
int NavMesh::version() { return N().version; }
int NavMesh::tileBuildsOnFrame() { return TheBuilds().FrameBuilds(); }
int NavMesh::backgroundBuildsPending() { return TheBuilds().Pending(); }
void NavMesh::SetBakeFolder(const std::string& folder) { TheBuilds().SetBakeFolder(folder); }
int NavMesh::polygonCount() {
    Refresh();
    return N().polygons;
}

// ---------------------------------------------------------------- surfaces, links, obstacles

namespace {
void MarkSurface(NavMeshSurface* s) {
    if (NavWorld* w = Slot()) w->MarkSurface(s);
}
void MarkLinks() {
    NavWorld& w = N();
    w.linksDirty = true;
    w.dirty = true;
}
void MarkObstacles() {
    NavWorld& w = N();
    w.obstaclesDirty = true;
    w.dirty = true;
}
}  // namespace

NavMeshSurface::~NavMeshSurface() { Remove(&NavWorld::surfaces, this, &NavWorld::linksDirty); }
void NavMeshSurface::EngineEnable() { Add(&NavWorld::surfaces, this, &NavWorld::linksDirty); }
void NavMeshSurface::EngineDisable() { Remove(&NavWorld::surfaces, this, &NavWorld::linksDirty); }
void NavMeshSurface::set_layerMask(uint32_t m) {
    m_layerMask = m;
    MarkSurface(this);
}
void NavMeshSurface::set_defaultArea(int a) {
    if (a < 0 || a >= kMaxAreas) {
        Debug::LogError("NavMeshSurface area must be within 0 to 15; got " + std::to_string(a));
        return;
    }
    m_defaultArea = a;
    MarkSurface(this);
}
void NavMeshSurface::BuildNavMesh() {
    N().MarkSurface(this);
    Refresh();
}

NavMeshLink::~NavMeshLink() { Remove(&NavWorld::links, this, &NavWorld::linksDirty); }
void NavMeshLink::EngineEnable() { Add(&NavWorld::links, this, &NavWorld::linksDirty); }
void NavMeshLink::EngineDisable() { Remove(&NavWorld::links, this, &NavWorld::linksDirty); }
void NavMeshLink::set_startPoint(const Vector3& p) {
    m_startPoint = p;
    MarkLinks();
}
void NavMeshLink::set_endPoint(const Vector3& p) {
    m_endPoint = p;
    MarkLinks();
}
void NavMeshLink::set_width(float w) {
    m_width = std::max(0.f, w);
    MarkLinks();
}
void NavMeshLink::set_bidirectional(bool b) {
    m_bidirectional = b;
    MarkLinks();
}
void NavMeshLink::set_area(int a) {
    if (a < 0 || a >= kMaxAreas) {
        Debug::LogError("NavMeshLink area must be within 0 to 15; got " + std::to_string(a));
        return;
    }
    m_area = a;
    MarkLinks();
}
void NavMeshLink::UpdateLink() { MarkLinks(); }
Vector3 NavMeshLink::worldStart() const {
    Transform* t = transform();
    return t->position() + t->rotation() * m_startPoint;
}
Vector3 NavMeshLink::worldEnd() const {
    Transform* t = transform();
    return t->position() + t->rotation() * m_endPoint;
}

NavMeshObstacle::~NavMeshObstacle() { Remove(&NavWorld::obstacles, this, &NavWorld::obstaclesDirty); }
void NavMeshObstacle::EngineEnable() { Add(&NavWorld::obstacles, this, &NavWorld::obstaclesDirty); }
void NavMeshObstacle::EngineDisable() { Remove(&NavWorld::obstacles, this, &NavWorld::obstaclesDirty); }
void NavMeshObstacle::set_shape(NavMeshObstacleShape s) {
    m_shape = s;
    MarkObstacles();
}
void NavMeshObstacle::set_center(const Vector3& c) {
    m_center = c;
    MarkObstacles();
}
void NavMeshObstacle::set_size(const Vector3& s) {
    m_size = glm::abs(s);
    MarkObstacles();
}
void NavMeshObstacle::set_radius(float r) {
    m_radius = std::max(0.f, r);
    MarkObstacles();
}
void NavMeshObstacle::set_height(float h) {
    m_height = std::max(0.f, h);
    MarkObstacles();
}
void NavMeshObstacle::set_carving(bool c) {
    m_carving = c;
    MarkObstacles();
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

NavMeshAgent::~NavMeshAgent() { Remove(&NavWorld::agents, this); }

void NavMeshAgent::EngineEnable() {
    m_registered = true;
    Add(&NavWorld::agents, this);
    Refresh();
    if (!m_onMesh) Attach(transform()->position());
}
void NavMeshAgent::EngineDisable() {
    m_registered = false;
    Remove(&NavWorld::agents, this);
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
        m_floorRef = ref;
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
    const dtQueryFilter& f = FilterFor(m_areaMask);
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

// Puts pos at the floor's height when it lies over the mesh. The polygon found last is tried first: an
// agent walks over the same polygon for many frames, and a point over it within climbing reach is the
// one the search would stop at.
void NavMeshAgent::FollowFloor(Vector3& pos) {
    NavWorld& w = N();
    if (m_floorRef && w.query) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        float h = 0.f;
        if (dtStatusSucceed(w.mesh->getTileAndPolyByRef(m_floorRef, &tile, &poly)) &&
            (poly->flags & FilterFor(m_areaMask).getIncludeFlags()) &&
            dtStatusSucceed(w.query->getPolyHeight(m_floorRef, P(pos), &h)) && std::fabs(pos.y - h) <= tile->header->walkableClimb) {
            pos.y = h;
            return;
        }
    }
    dtPolyRef ref = 0;
    Vector3 at;
    if (NearestPoly(pos, Vector3(0.1f, 1.f, 0.1f), m_areaMask, ref, at) && std::fabs(at.x - pos.x) < 1e-3f &&
        std::fabs(at.z - pos.z) < 1e-3f) {
        pos.y = at.y;
        m_floorRef = ref;
    }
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
    if (!onLink) FollowFloor(pos);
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
