/*
 * Gives one component of type T to callers that never place it in a scene themselves. A call to
 * Instance() goes from the remembered reference to a scene search and then to creation. The
 * statics belong to the template, so every T has its own instance and quit flag.
 */
#pragma once
// A self-creating persistent singleton component: T derives from QSingleton<T>.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "framework/DontDestroyOnLoad.h"

namespace QMX {

template <class T>
class QSingleton : public engine::MonoBehaviour {
public:
    // The live instance: the one found in the loaded scenes, or a new persistent
    // object made for it; none once the application quit was seen.
    static T* Instance() {
        RegisterReset();
        if (T* current = instance.get()) return current;
        std::vector<T*> found = engine::World::FindObjectsOfType<T>();
        if (found.size() == 1) {
            instance = found.front();
            return found.front();
        }
        // With several in the scenes none is remembered, so the search and the error repeat on
        // each call until one is left.
        if (found.size() > 1) {
            engine::Debug::LogError("More than 1 instance of singleton class!");
            return found.front();
        }
        // Checked after the search: an object still in the scenes is returned even during
        // quitting, and only creating a new one is barred.
        if (isQuitting) return nullptr;
        engine::GameObject* owner = engine::GameObject::Create(FullTypeName());
        T* created = owner->AddComponent<T>();
        instance = created;
        owner->AddComponent<DontDestroyOnLoad>();
        return created;
    }

    static bool IsQuitting() { return isQuitting; }

    void OnApplicationQuit() override {
        // A duplicate that is not the remembered instance leaves the flag alone.
        if (instance.get() == this) isQuitting = true;
    }

    // "QMX::RoutineManager": namespace and class.
    static std::string FullTypeName() {
        int status = 0;
        // __cxa_demangle returns a malloc'd buffer, so it is released with std::free rather than
        // delete.
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                   std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }

protected:
    QSingleton() = default;

private:
    static void RegisterReset() {
        // The local static runs the registration once per T, at the first Instance() call.
        static const bool registered = [] {
            engine::EngineReset::Register("QSingleton " + FullTypeName(), [] {
                instance = nullptr;
                isQuitting = false;
            });
            return true;
        }();
        (void)registered;
    }

    static inline engine::Ref<T> instance;
    static inline bool isQuitting = false;
};

}  // namespace QMX
