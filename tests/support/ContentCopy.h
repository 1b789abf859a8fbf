#pragma once
// A copy of the shipped resources folder in a temporary folder, used as the
// resources root while it lives, so a test can break one file of the real
// content and see what the check or a run makes of it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "foundation/MetaData.h"

namespace testsupport {

class ContentCopy {
public:
    explicit ContentCopy(const std::string& name)
        : m_previous(engine::Resources::Root()),
          m_root(std::filesystem::temp_directory_path() /
                 ("arvelle-content-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_root);
        std::filesystem::copy(m_previous, m_root, std::filesystem::copy_options::recursive);
        Use(m_root.string());
    }
    ~ContentCopy() {
        Use(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    // A file below the root, by its path with extension.
    std::string Read(const std::string& file) const {
        std::ifstream in(m_root / file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(m_root / file, std::ios::binary | std::ios::trunc) << text;
        Use(m_root.string());
    }
    std::string path(const std::string& file) const { return (m_root / file).string(); }

private:
    // Every cache of loaded content is dropped when the root changes.
    static void Use(const std::string& root) {
        engine::Resources::UnloadAll();
        engine::Serializer::ResetCache();
        MetaData::ResetForTests();
        engine::Resources::SetRoot(root);
    }

    std::string m_previous;
    std::filesystem::path m_root;
};

}  // namespace testsupport
