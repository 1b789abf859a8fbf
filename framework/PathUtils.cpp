/*
 * Rewrites paths by comparing prefixes and joining strings around the folder that DataPath
 * returns. Combine lets a rooted second part replace the first, so leading slashes have to be
 * stripped wherever the first part must stay.
 */
#include "framework/PathUtils.h"

#include "engine/Resources.h"

namespace QMX {

namespace {

// Joins like a path combine: a rooted second part stands alone.
std::string Combine(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (!b.empty() && b.front() == '/') return std::string(b);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out += b;
    return out;
}

std::string_view Parent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // For "/x" the slash is at index 0, and the root "/" is kept instead of an empty view.
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

}  // namespace

std::string PathUtils::DataPath() { return engine::Resources::Root(); }

std::string PathUtils::GetFullPath(std::string_view path) {
    const std::string data = DataPath();
    if (path.starts_with(data)) return std::string(path);
    if (path.starts_with(ASSETS)) return Combine(Parent(data), path);
    return Combine(data, path);
}

// With the data folder "/x/resources", "/x/resources/a" gives "Assets/a", "b" gives "Assets/b",
// and the rooted "/y/c" comes back unchanged.
std::string PathUtils::GetLocalPath(std::string_view path) {
    std::string data = DataPath();
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    // Under the data folder only when the folder name ends there ("/x/resourcesB" is not under "/x/resources").
    if (path.starts_with(data) && (path.size() == data.size() || path[data.size()] == '/')) {
        std::string_view rest = path.substr(data.size());
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        // Combine would add a trailing slash to an empty rest, so the folder itself is returned as
        // plain ASSETS.
        return rest.empty() ? std::string(ASSETS) : Combine(ASSETS, rest);
    }
    if (path.starts_with(ASSETS)) return std::string(path);
    return Combine(ASSETS, path);
}

}  // namespace QMX
