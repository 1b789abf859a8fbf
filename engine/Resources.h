#pragma once
// Authored content under resources/: templates, data assets and text, loaded by path.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"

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

    // A template (its root object, never woken) or a data asset, loaded once and cached.
    // Null, with a logged error naming the file and field, when missing or broken.
    static Object* LoadObject(const std::string& path);
    template <class T>
    static T* Load(const std::string& path) {
        Object* o = LoadObject(path);
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
            return dynamic_cast<T*>(o);
        } else if constexpr (std::is_base_of_v<Component, T>) {
            auto* g = dynamic_cast<GameObject*>(o);
            return g ? g->GetComponent<T>() : nullptr;
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    // Every loadable file below a folder whose object is (or carries) a T.
    template <class T>
    static std::vector<T*> LoadAll(const std::string& folder) {
        std::vector<T*> out;
        for (const auto& p : ListFiles(folder, ".json"))
            if (T* t = Load<T>(p)) out.push_back(t);
        return out;
    }
    // Forgets every cached template and asset (tests).
    static void UnloadAll();
};

}  // namespace engine
