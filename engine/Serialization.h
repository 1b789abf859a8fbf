#pragma once
// Object trees to and from JSON: scenes, templates (with nested templates and
// field overrides) and clones of live objects.
#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace engine {

class Scene;

class Serializer {
public:
    // The tree with local ids; references leaving the tree are written as live handles.
    static Json WriteTree(const GameObject* root);
    // Builds a tree under parent (or as a root of scene, or as a template when ctx.buildAssets).
    // Objects get no callbacks; run ctx.RunFixups() and then wake the root.
    static GameObject* ReadTree(const Json& j, Transform* parent, Scene* scene, LoadContext& ctx);
    // Parsed file, cached; null (with an error in ctx) when missing or malformed.
    static const Json* LoadFile(const std::string& path, LoadContext& ctx);
    // Builds every root object of a scene file into scene; returns the roots.
    static std::vector<GameObject*> BuildScene(const std::string& path, Scene* scene, LoadContext& ctx);
    // Checks that every authored event of the loaded file resolves; adds errors to ctx.
    static void ValidateEvents(LoadContext& ctx);
    static void ResetCache();
    // Queues a file to be parsed ahead of need, with the templates and assets it names, so that the
    // frame that loads them finds them parsed. Queued files are parsed by PrefetchStep, a few a frame.
    static void Prefetch(const std::string& path);
    // Parses queued files until about `bytes` of text were read; returns whether files are left.
    static bool PrefetchStep(size_t bytes);
};

}  // namespace engine
