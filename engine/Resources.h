#pragma once
// Authored content under resources/: templates, data assets and text, loaded by path.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Resources {
public:
    // The resources folder: $ARVELLE_RESOURCES, else the folder built in.
    static const std::string& Root();
    static void SetRoot(std::string root);

    // Text of a file given by its path under the root without extension
    // (".csv", ".txt", ".json" are tried in turn) or with one.
    static std::optional<std::string> LoadText(const std::string& path);
    // Paths (without extension) of every file below a folder, sorted.
    static std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension = ".json");
    // Full file path for a resource path, if the file exists.
    static std::optional<std::string> ResolveFile(const std::string& path);
};

}  // namespace engine
