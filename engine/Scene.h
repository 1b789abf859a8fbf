#pragma once
// Scenes loaded by name from resources/Scenes/, single or additive, and the
// persistent set that survives single loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene final : public Object {
public:
    explicit Scene(std::string name) { m_name = std::move(name); }
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }
    int rootCount() const { return static_cast<int>(m_roots.size()); }
    bool isLoaded() const { return m_loaded; }
    bool isPersistentSet() const { return m_persistent; }
    const std::string& path() const { return m_path; }

private:
    friend class SceneManager;
    friend class World;
    std::vector<GameObject*> m_roots;
    std::string m_path;
    bool m_loaded = false;
    bool m_persistent = false;
};

class AsyncOperation {
public:
    bool isDone() const { return m_done; }
    float progress() const { return m_done ? 1.f : 0.9f; }
    Event<AsyncOperation*>& completed() { return m_completed; }

private:
    friend class SceneManager;
    bool m_done = false;
    Event<AsyncOperation*> m_completed;
};

class SceneManager {
public:
    // Inside a frame the load happens at its end; outside one, at once.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Completes at the end of the next frame (its files parsed ahead in the meantime); completed runs
    // after the loaded objects woke.
    static AsyncOperation* LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation* UnloadSceneAsync(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();  // loaded scenes, the persistent set not counted
    static Scene* GetSceneAt(int index);
    static Scene* CreateScene(const std::string& name);
    static void MergeScenes(Scene* source, Scene* destination);
    static bool SceneExists(const std::string& name);
    // Parses the scene's file and what it names over the next frames, ahead of its load.
    static void PrefetchScene(const std::string& name);

    // Roots only; others are left where they are with a warning.
    static void DontDestroyOnLoad(GameObject* obj);
    static Scene* PersistentScene();

    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
    // A scene that is missing or did not load cleanly (its name); its errors are logged.
    static Event<const std::string&>& sceneLoadFailed();
    static Event<Scene*, Scene*>& activeSceneChanged();

    // All loaded scenes including the persistent set, active first.
    static std::vector<Scene*> LoadedScenes();

    // Runner side.
    static void ProcessPendingLoads(bool endOfFrame);
    static void SetInFrame(bool inFrame);
    static void Reset();

private:
    static Scene* DoLoad(const std::string& name, LoadSceneMode mode);
    static void UnloadScene(Scene* scene);
};

}  // namespace engine
