// Paths across chained rooms joined by links, and what changing the rooms costs the mesh.
#include <benchmark/benchmark.h>

#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Player.h"

using namespace engine;

namespace {

GameObject* Room(float z) {
    GameObject* root = GameObject::Create("room");
    root->transform()->set_position({0, 0, z});
    auto box = [&](Vector3 at, Vector3 size) {
        GameObject* g = GameObject::Create("part");
        g->transform()->SetParent(root->transform(), false);
        g->transform()->set_localPosition(at);
        g->AddComponent<BoxCollider>()->set_size(size);
    };
    box({0, -0.5f, 0}, {24, 1, 30});
    // Pillars and a wall with a door make the path turn.
    box({-6, 1, -6}, {8, 2, 1});
    box({7, 1, -6}, {8, 2, 1});
    box({0, 1, 5}, {14, 2, 1});
    for (int i = 0; i < 4; ++i) box({-8.f + 5.f * static_cast<float>(i), 1, 10}, {1.5f, 2, 1.5f});
    root->AddComponent<NavMeshSurface>();
    return root;
}

void ThreeRooms() {
    EngineReset::ResetAll();
    for (int r = 0; r < 3; ++r) Room(34.f * static_cast<float>(r));
    for (int r = 0; r < 2; ++r) {
        GameObject* seam = GameObject::Create("seam");
        seam->transform()->set_position({0, 0, 17.f + 34.f * static_cast<float>(r)});
        seam->AddComponent<NavMeshLink>();
    }
    NavMesh::UpdateIfDirty();
}

void BM_PathAcrossThreeRooms(benchmark::State& state) {
    ThreeRooms();
    NavMeshPath path;
    const Vector3 from{-11, 0, -14}, to{11, 0, 68 + 14};
    if (!NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path) || path.status != NavMeshPathStatus::PathComplete) {
        state.SkipWithError("no complete path across the rooms");
        return;
    }
    for (auto _ : state) {
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
    state.counters["polygons"] = NavMesh::polygonCount();
    EngineReset::ResetAll();
}
BENCHMARK(BM_PathAcrossThreeRooms)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Every room gathered again and its tile made again from its cached build.
void BM_RebuildThreeRooms(benchmark::State& state) {
    ThreeRooms();
    for (auto _ : state) {
        NavMesh::MarkDirty();
        benchmark::DoNotOptimize(NavMesh::UpdateIfDirty());
    }
    EngineReset::ResetAll();
}
BENCHMARK(BM_RebuildThreeRooms)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Placing one more room, as the level builder does: a copy of a room template end to start with the
// last one and a link across the seam, then the mesh brought up to date, with state.range(0) rooms
// standing. The template's builds were made before (the first copies), so the frame adds a tile and
// re-makes the previous room's tile, whose far side the new room now meets.
void BM_PlaceRoom(benchmark::State& state) {
    EngineReset::ResetAll();
    GameObject* roomTemplate = Room(0.f);
    roomTemplate->SetActive(false);
    const int standing = static_cast<int>(state.range(0));
    auto place = [&](int r) {
        GameObject* room = World::Instantiate(roomTemplate, {0, 0, 30.f * static_cast<float>(r)}, Quaternion(1, 0, 0, 0));
        room->SetActive(true);
        GameObject* seam = nullptr;
        if (r > 0) {
            seam = GameObject::Create("seam");
            seam->transform()->set_position({0, 0, 30.f * static_cast<float>(r) - 15.f});
            seam->AddComponent<NavMeshLink>();
        }
        return std::pair{room, seam};
    };
    for (int r = 0; r < standing; ++r) place(r);
    NavMesh::UpdateIfDirty();
    const int polygonsStanding = NavMesh::polygonCount();
    for (auto _ : state) {
        auto [room, seam] = place(standing);
        NavMesh::UpdateIfDirty();
        state.PauseTiming();
        if (NavMesh::polygonCount() <= polygonsStanding) {
            state.SkipWithError("the placed room added no polygons");
            break;
        }
        World::DestroyImmediate(room);
        World::DestroyImmediate(seam);
        NavMesh::UpdateIfDirty();
        state.ResumeTiming();
    }
    NavMeshPath path;
    const bool across = NavMesh::CalculatePath({-11, 0, -14}, {11, 0, 30.f * static_cast<float>(standing - 1) + 14}, NavMesh::AllAreas, path) &&
                        path.status == NavMeshPathStatus::PathComplete;
    if (!across) state.SkipWithError("no complete path along the standing rooms");
    state.counters["polygons"] = polygonsStanding;
    EngineReset::ResetAll();
}
BENCHMARK(BM_PlaceRoom)->Arg(5)->Arg(60)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
