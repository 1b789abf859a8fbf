// Cost of one committed write and one read in the local stores.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/LocalStore.h"
#include "engine/PlayerPrefs.h"
#include "engine/SaveFile.h"

namespace {

// Times committed writes and reads of the local stores against a throwaway data folder. Each
// benchmark holds one DataFolder for its whole run: it points the persistent path at a new
// temporary directory, and on destruction resets the stores before deleting it. The write
// benchmarks report wall time, the read one CPU time.
struct DataFolder {
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arvelle-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        engine::ResetLocalStoresForTests();
        engine::Application::SetPersistentDataPath(dir);
    }
    ~DataFolder() {
        engine::ResetLocalStoresForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

void BM_PlayerPrefsSetInt(benchmark::State& state) {
    DataFolder folder;
    int i = 0;
    for (auto _ : state) {
        // Cycling through 64 keys keeps the store's size bounded while each write still changes a
        // value: i = 64 stores 64 under key0, which held 0.
        if (!engine::PlayerPrefs::SetInt("key" + std::to_string(i % 64), i)) state.SkipWithError("write failed");
        ++i;
    }
}
BENCHMARK(BM_PlayerPrefsSetInt)->UseRealTime();

void BM_PlayerPrefsGetInt(benchmark::State& state) {
    DataFolder folder;
    for (int i = 0; i < 64; ++i) engine::PlayerPrefs::SetInt("key" + std::to_string(i), i);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("key" + std::to_string(i++ % 64), 0));
}
BENCHMARK(BM_PlayerPrefsGetInt);

void BM_SaveFileSetRecord(benchmark::State& state) {
    DataFolder folder;
    // The text stops right after "Stage": so that each pass only appends a new number and the
    // closing brace, and no two writes carry the same record.
    std::string record = "{\"RoomSequence\":[";
    for (int i = 0; i < 40; ++i) record += (i ? ",\"Room_" : "\"Room_") + std::to_string(i) + "\"";
    record += "],\"Stage\":";
    int stage = 0;
    for (auto _ : state) {
        std::string text = record + std::to_string(stage++) + "}";
        if (!engine::SaveFile::SetJson("LevelInProgressData", text)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SaveFileSetRecord)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
