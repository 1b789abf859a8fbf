/*
 * Creates a uniquely named folder, makes it the engine's persistent data path and records error
 * messages until the object dies. The local stores are reset before the path changes and again
 * before the folder is deleted.
 */
#pragma once
// Points the data folder at a fresh temporary folder for one test and
// collects the error lines logged meanwhile.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/LocalStore.h"
#include "engine/Log.h"

namespace testsupport {

class TempDataDir {
public:
    TempDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arvelle-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // buffer, and the real name is known only after the call.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        m_dir = pattern;
        engine::ResetLocalStoresForTests();
        engine::Application::SetPersistentDataPath(m_dir.string());
        m_token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& msg, const std::string&, engine::LogType type) {
                // Only the Error type is kept; exceptions and warnings are passed over.
                if (type == engine::LogType::Error) errors.push_back(msg);
            });
    }
    ~TempDataDir() {
        // The handler writes to errors through this, so it is removed while the members still
        // exist.
        engine::Debug::logMessageReceived().Unsubscribe(m_token);
        engine::ResetLocalStoresForTests();
        // With an error_code a failed removal does not throw a filesystem error out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // A copy would delete the same folder and unsubscribe the same token a second time.
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }
    std::string file(const std::string& name) const { return (m_dir / name).string(); }

    // Files of the folder whose name starts with prefix.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> out;
        for (auto& e : std::filesystem::directory_iterator(m_dir))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }

    // A file that cannot be opened reads as an empty string.
    static std::string ReadAll(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::vector<std::string> errors;

private:
    std::filesystem::path m_dir;
    engine::EventToken m_token = 0;
};

}  // namespace testsupport
