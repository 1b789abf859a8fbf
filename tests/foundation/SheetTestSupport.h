#pragma once
// Helpers for the design-data tests: a log catcher and a resources folder of
// hand-written sheets.
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"

// Collects the lines logged while it lives, and keeps them off the console.
struct LogCatcher {
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    engine::EventToken token;
    LogCatcher() {
        engine::Debug::SetPrintEnabled(false);
        token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType t) {
                (t == engine::LogType::Error ? errors : infos).push_back(m);
            });
    }
    ~LogCatcher() {
        engine::Debug::logMessageReceived().Unsubscribe(token);
        engine::Debug::SetPrintEnabled(true);
    }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;
};

// A resources root holding only the sheets a test writes; MetaData is reset
// on entry and on exit, and the real root comes back afterwards.
class SheetFolder {
public:
    explicit SheetFolder(const std::string& name)
        : m_previous(engine::Resources::Root()),
          m_root(std::filesystem::temp_directory_path() /
                 ("arvelle-sheets-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "MetaData");
        engine::Resources::SetRoot(m_root.string());
        MetaData::ResetForTests();
    }
    ~SheetFolder() {
        MetaData::ResetForTests();
        engine::Resources::SetRoot(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    void Write(const std::string& sheet, const std::string& text) {
        std::ofstream(m_root / "MetaData" / ("Arvelle-MetaData-" + sheet + ".csv"), std::ios::binary) << text;
    }

private:
    std::string m_previous;
    std::filesystem::path m_root;
};
