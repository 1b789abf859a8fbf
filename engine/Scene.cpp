/*
 * Keeps the list of loaded scenes, the active one and a separate persistent one, and carries out
 * loading, unloading and merging. Loads asked for within a frame, and all asynchronous work, wait
 * in a pending queue until ProcessPendingLoads runs them through DoLoad and UnloadScene; a plain
 * load outside a frame runs at once. SetInFrame is what tells the two cases apart. Everything
 * shares one SceneState, which owns the scenes, so a scene pointer is dead once its scene is
 * unloaded.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::unique_ptr<AsyncOperation> op;  // null for a plain load
    int64_t requestedFrame;
    Scene* unload = nullptr;
};

struct SceneState {
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<PendingLoad> pending;
    std::vector<std::unique_ptr<AsyncOperation>> finishedOps;  // kept for callers until the next load
    bool inFrame = false;
    Event<Scene*, LoadSceneMode> loaded;
    Event<Scene*> unloaded;
    Event<const std::string&> loadFailed;
    Event<Scene*, Scene*> activeChanged;
};
SceneState& S() {
    static SceneState& s = *new SceneState();
    return s;
}

std::string ScenePath(const std::string& name) { return "Scenes/" + name; }

}  // namespace

void SceneManager::UnloadScene(Scene* scene) {
    auto& s = S();
    auto roots = scene->GetRootGameObjects();
    for (GameObject* r : roots) World::DestroyImmediate(r);
    scene->m_loaded = false;
    // Handlers run while the scene object still exists, though its roots have been destroyed. The
    // search comes after them because they may change the list.
    s.unloaded.Invoke(scene);
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it != s.scenes.end()) {
        // Held past the erase, so the scene is deleted only after the list and the active pointer
        // no longer refer to it.
        std::unique_ptr<Scene> keep = std::move(*it);
        s.scenes.erase(it);
        if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
        keep.reset();
    }
}

Scene* SceneManager::DoLoad(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    // Checked before anything is unloaded: a missing file leaves the current scenes as they are.
    if (!Resources::ResolveFile(ScenePath(name))) {
        Debug::LogError("scene not found: " + name);
        s.loadFailed.Invoke(name);
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // A copy, since UnloadScene erases from s.scenes while the loop below runs.
        std::vector<Scene*> old;
        for (auto& sc : s.scenes) old.push_back(sc.get());
        for (Scene* sc : old) UnloadScene(sc);
    }
    s.scenes.push_back(std::make_unique<Scene>(name));
    Scene* scene = s.scenes.back().get();
    scene->m_path = ScenePath(name);
    // Read after the unloading, so it doesn't name a scene just deleted. When a single load has
    // emptied the list, it is null.
    Scene* previous = s.active;
    if (mode == LoadSceneMode::Single || !s.active) s.active = scene;
    LoadContext ctx;
    ctx.strict = true;
    auto roots = Serializer::BuildScene(ScenePath(name), scene, ctx);
    // Errors don't undo the load: the scene is still woken and returned, so both the failed and
    // the loaded event fire for it.
    for (const auto& e : ctx.errors) Debug::LogError(e);
    const bool failed = !ctx.errors.empty();
    scene->m_loaded = true;
    if (s.active != previous) s.activeChanged.Invoke(previous, s.active);
    // Roots wake after the active scene has been settled and announced. An earlier root may
    // destroy a later one as it wakes, hence the check.
    for (GameObject* r : roots)
        if (IsAlive(r)) World::Activate(r);
    if (failed) s.loadFailed.Invoke(name);
    return scene;
}
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    if (!s.inFrame) {
        if (Scene* sc = DoLoad(name, mode)) s.loaded.Invoke(sc, mode);
        return;
    }
    s.pending.push_back({name, mode, nullptr, Time::frameCount()});
}

AsyncOperation* SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    auto op = std::make_unique<AsyncOperation>();
    AsyncOperation* raw = op.get();
    s.pending.push_back({name, mode, std::move(op), Time::frameCount()});
    // Its files are parsed ahead, at the end of the frames before it completes.
    PrefetchScene(name);
    return raw;
}

AsyncOperation* SceneManager::UnloadSceneAsync(Scene* scene) {
    auto& s = S();
    auto op = std::make_unique<AsyncOperation>();
    AsyncOperation* raw = op.get();
    PendingLoad p{"", LoadSceneMode::Additive, std::move(op), Time::frameCount()};
    p.unload = scene;
    s.pending.push_back(std::move(p));
    return raw;
}

void SceneManager::ProcessPendingLoads(bool) {
    auto& s = S();
    // Returning here leaves finished operations alone, so callers can still query them until the
    // next request is processed.
    if (s.pending.empty()) return;
    s.finishedOps.clear();
    std::vector<PendingLoad> keep;
    // Taken out of the state so that requests made by handlers or waking objects during the loop
    // land in s.pending, not in the vector being walked.
    auto batch = std::move(s.pending);
    s.pending.clear();
    const int64_t frame = Time::frameCount();
    for (auto& p : batch) {
        // Asynchronous work completes on a later frame than it was asked in.
        if (p.op && p.requestedFrame >= frame && s.inFrame) {
            keep.push_back(std::move(p));
            continue;
        }
        if (p.unload) {
            // The scene may have gone since the request, so its pointer is only compared until it
            // is found in the list.
            auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& sc) { return sc.get() == p.unload; });
            if (it != s.scenes.end()) UnloadScene(p.unload);
        } else if (Scene* sc = DoLoad(p.name, p.mode)) {
            s.loaded.Invoke(sc, p.mode);
        }
        if (p.op) {
            // Set before the handlers run, and also when the load failed, so done doesn't mean
            // that a scene was loaded.
            p.op->m_done = true;
            p.op->m_completed.Invoke(p.op.get());
            s.finishedOps.push_back(std::move(p.op));
        }
    }
    // Held requests go before the ones added during the loop, which keeps the order of asking.
    for (auto& p : s.pending) keep.push_back(std::move(p));
    s.pending = std::move(keep);
}

void SceneManager::SetInFrame(bool inFrame) { S().inFrame = inFrame; }

Scene* SceneManager::GetActiveScene() {
    auto& s = S();
    if (!s.active) {
        // Code that runs before any load gets an empty scene to put objects in.
        s.scenes.push_back(std::make_unique<Scene>("Untitled"));
        s.active = s.scenes.back().get();
        s.active->m_loaded = true;
    }
    return s.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = S();
    if (!scene || !scene->m_loaded || scene->m_persistent) return false;
    Scene* prev = s.active;
    s.active = scene;
    if (prev != scene) s.activeChanged.Invoke(prev, scene);
    return true;
}

// With equal names the first in the list wins. The persistent scene is not in this list and can't
// be found here.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : S().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(S().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = S();
    if (index < 0 || index >= static_cast<int>(s.scenes.size())) return nullptr;
    return s.scenes[static_cast<size_t>(index)].get();
}

// The new scene does not become active, even when there is no active one.
Scene* SceneManager::CreateScene(const std::string& name) {
    auto& s = S();
    s.scenes.push_back(std::make_unique<Scene>(name));
    s.scenes.back()->m_loaded = true;
    return s.scenes.back().get();
}

bool SceneManager::SceneExists(const std::string& name) { return Resources::ResolveFile(ScenePath(name)).has_value(); }

void SceneManager::PrefetchScene(const std::string& name) { Serializer::Prefetch(ScenePath(name)); }

void SceneManager::MergeScenes(Scene* source, Scene* destination) {
    if (!source || !destination || source == destination) return;
    auto roots = source->GetRootGameObjects();
    // Roots have to leave first, because UnloadScene destroys those it finds and then drops source
    // itself.
    for (GameObject* r : roots) World::MoveToScene(r, destination);
    UnloadScene(source);
}

Scene* SceneManager::PersistentScene() {
    auto& s = S();
    // Kept outside s.scenes, which is why single loads don't unload it.
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
        s.persistent->m_loaded = true;
        s.persistent->m_persistent = true;
    }
    return s.persistent.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
    if (!IsAlive(obj)) return;
    if (obj->transform()->parent()) {
        Debug::LogWarning("only root objects survive scene loads: " + obj->name());
        return;
    }
    if (obj->scene() == PersistentScene()) return;
    World::MoveToScene(obj, PersistentScene());
}

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }
Event<Scene*>& SceneManager::sceneUnloaded() { return S().unloaded; }
Event<const std::string&>& SceneManager::sceneLoadFailed() { return S().loadFailed; }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() { return S().activeChanged; }

std::vector<Scene*> SceneManager::LoadedScenes() {
    auto& s = S();
    std::vector<Scene*> out;
    if (s.active) out.push_back(s.active);
    for (auto& sc : s.scenes)
        if (sc.get() != s.active) out.push_back(sc.get());
    if (s.persistent) out.push_back(s.persistent.get());
    return out;
}

void SceneManager::Reset() {
    auto& s = S();
    s.pending.clear();
    s.finishedOps.clear();
    // Scenes are dropped without UnloadScene, so its unloaded event isn't sent.
    s.scenes.clear();
    s.persistent.reset();
    s.active = nullptr;
    s.inFrame = false;
    s.loaded.Clear();
    s.unloaded.Clear();
    s.loadFailed.Clear();
    s.activeChanged.Clear();
}

}  // namespace engine
