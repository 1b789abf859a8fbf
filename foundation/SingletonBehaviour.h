#pragma once
// Base of every scene manager: one registered instance per manager type; a
// second copy removes its whole object when it wakes.
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"

template <class T>
class SingletonBehaviour : public engine::MonoBehaviour {
public:
    // The live manager of type T, or null.
    static T* Instance() { return s_instance.get(); }

    void Awake() override { AwakeSingleton(); }
    void OnDestroy() override { DestroySingleton(); }

protected:
    // The wake step; false when this copy destroyed its object.
    bool AwakeSingleton() {
        if (s_instance) {
            engine::World::Destroy(gameObject());
            return false;
        }
        s_instance = static_cast<T*>(this);
        return true;
    }
    // The wake step of a manager that lives for the whole process.
    bool AwakePersistent() {
        if (!AwakeSingleton()) return false;
        engine::SceneManager::DontDestroyOnLoad(gameObject());
        return true;
    }
    void DestroySingleton() {
        if (s_instance.get() == static_cast<T*>(this)) s_instance = nullptr;
    }

private:
    // Reads null once the manager is gone, also after an engine reset.
    static inline engine::Ref<T> s_instance;
};
