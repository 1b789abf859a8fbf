/*
 * Gives a data folder a lasting random id: reads the stored one, or draws 32 hex digits and writes
 * them through a temporary file.
 */
#include "platform/backend/DeviceIdentity.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Log.h"

namespace platform {

std::string DeviceIdentity::LoadOrCreate(const std::string& dataDir) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / kFileName;
    {
        std::ifstream in(path);
        std::string id;
        // Just the length is checked; a missing, empty or cut-off first line leads to a new id
        // that replaces the file.
        if (in && std::getline(in, id) && id.size() == 32) return id;
    }
    std::random_device rd;
    std::mt19937_64 gen{(static_cast<uint64_t>(rd()) << 32) ^ rd()};
    const char* digits = "0123456789abcdef";
    std::string id(32, '0');
    for (char& c : id) c = digits[gen() % 16];
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Written beside the target and renamed after the stream has closed, so an interrupted write
    // leaves the real name untouched.
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << id << "\n";
        if (!out) {
            engine::Debug::LogError("Cannot store the device id in " + dataDir);
            return {};
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        engine::Debug::LogError("Cannot store the device id in " + dataDir + ": " + ec.message());
        return {};
    }
    return id;
}

}  // namespace platform
