/*
 * Hands out copies of template objects and takes them back for reuse. Alloc prefers a returned
 * instance and instantiates only when the template's stack has no live one; TryFree deactivates an
 * instance and pushes it back. Each instance's entry shares its template's stack, so freeing needs
 * only the instance.
 */
#include "foundation/ObjectPool.h"

#include "engine/Log.h"

engine::GameObject* ObjectPool::Alloc(const engine::GameObject* original) {
    if (!engine::IsAlive(original)) {
        engine::Debug::LogError("ObjectPool: cannot allocate from a missing template");
        return nullptr;
    }
    auto& stack = m_templateToPool[original->GetInstanceID()];
    if (!stack) stack = std::make_shared<Stack>();
    // Takes the most recently freed instance first; destroyed ones are dropped on the way until a
    // live one turns up.
    while (!stack->instances.empty()) {
        engine::Ref<engine::GameObject> top = stack->instances.back();
        stack->instances.pop_back();
        if (engine::GameObject* instance = top.get()) {
            // Without clearing this flag, the next free would return early and the instance would
            // never get back on its stack.
            m_instanceToPool[instance->GetInstanceID()].pooled = false;
            return instance;
        }
        engine::Debug::Log("ObjectPool: the pool of \"" + original->name() + "\" held a destroyed object");
    }
    engine::GameObject* instance = engine::World::Instantiate(original);
    if (instance) m_instanceToPool[instance->GetInstanceID()] = Entry{stack, false};
    return instance;
}

bool ObjectPool::TryFree(engine::GameObject* instance) {
    if (!engine::IsAlive(instance)) return false;
    auto it = m_instanceToPool.find(instance->GetInstanceID());
    // An id without an entry did not come from this pool.
    if (it == m_instanceToPool.end()) return false;
    // A second free of a pooled instance would hand it to two users later.
    if (it->second.pooled) return true;
    instance->SetActive(false);
    it->second.stack->instances.emplace_back(instance);
    it->second.pooled = true;
    return true;
}

void ObjectPool::Free(engine::GameObject* instance) {
    if (TryFree(instance)) return;
    engine::Debug::LogError("ObjectPool: \"" + (engine::IsAlive(instance) ? instance->name() : std::string("null")) +
                            "\" was not pooled");
}
