// The save file and the preference store opened on any file: the store reads
// defaults or what it could keep, writes again, and never crashes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/LocalStore.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SaveFile.h"

namespace {
// The first call makes the temporary folder and points the engine's persistent data path at it;
// later calls return the same path, so one process uses one folder.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "arvelle-fuzz-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real path from here on.
        if (!mkdtemp(pattern.data())) std::abort();
        engine::Debug::SetPrintEnabled(false);
        engine::Application::SetPersistentDataPath(pattern);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Place(const std::string& name, const uint8_t* data, size_t size) {
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before a store opens it.
    std::ofstream(Folder() / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ResetLocalStoresForTests();
    std::error_code ec;
    // Files left by the last input would otherwise mix with this one's.
    for (const auto& e : std::filesystem::directory_iterator(Folder(), ec)) std::filesystem::remove_all(e.path(), ec);
    Place(std::string("SaveData") + engine::SaveFile::kExtension, data, size);
    Place(engine::PlayerPrefs::kFileName, data, size);

    // The same bytes are asked for as a number, text, a list and JSON before anything is written.
    engine::SaveFile::GetInt("coins", 0);
    engine::SaveFile::GetString("name", "");
    engine::SaveFile::GetIntList("list", {});
    engine::SaveFile::GetJson("LevelInProgressData", "");
    engine::SaveFile::SetInt("coins", 1);
    engine::PlayerPrefs::GetFloat("volume", 0.f);
    engine::PlayerPrefs::SetString("name", "x");
    engine::ResetLocalStoresForTests();
    return 0;
}
