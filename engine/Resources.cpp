/*
 * Turns resource paths into files below one root folder, reads them as text and lists them. Paths
 * are checked by InsideRoot before being joined to the root, and only existing regular files are
 * returned. ListFiles hands back paths relative to the root and without extension, the form that
 * LoadText accepts. The root is one shared string, so SetRoot takes effect for all later calls.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string& RootRef() {
    // Set up once, on the first call; later changes to the environment variable have no effect. A
    // variable set to an empty string counts as unset.
    static std::string root = [] {
        if (const char* r = std::getenv("ARVELLE_RESOURCES"); r && *r) return std::string(r);
#ifdef ARVELLE_RESOURCES_DIR
        return std::string(ARVELLE_RESOURCES_DIR);
#else
        return std::string("resources");
#endif
    }();
    return root;
}
// A path below the root: relative, with no ".." step. Others are refused with an error.
bool InsideRoot(const std::string& path) {
    const fs::path p(path);
    bool inside = !p.is_absolute() && !p.has_root_name() && !p.has_root_directory();
    for (const auto& part : p)
        if (part == "..") inside = false;
    if (!inside) Debug::LogError("Resources: refused " + path + ": resource paths stay inside the resources folder");
    return inside;
}
}  // namespace

const std::string& Resources::Root() { return RootRef(); }
void Resources::SetRoot(std::string root) { RootRef() = std::move(root); }

std::optional<std::string> Resources::ResolveFile(const std::string& path) {
    if (path.empty() || !InsideRoot(path)) return std::nullopt;
    fs::path base = fs::path(Root()) / path;
    std::error_code ec;
    if (base.has_extension() && fs::is_regular_file(base, ec)) return base.string();
    for (const char* ext : {".json", ".csv", ".txt"}) {
        // Appends to the whole name instead of replacing an extension: "levels/v1.2" has the
        // extension ".2", and when no such file exists it is tried as "levels/v1.2.json".
        fs::path p = base;
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = ResolveFile(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Resources::ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    if (!InsideRoot(folder)) return out;
    fs::path base = fs::path(Root()) / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        if (!extension.empty() && it->path().extension() != extension) continue;
        fs::path rel = fs::relative(it->path(), Root(), ec);
        // Cuts only the last extension, so "a.b.json" becomes "a.b".
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
