#pragma once
// Scene objects kept for reuse, one stack per template.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"

class ObjectPool {
public:
    // An inactive pooled instance of the template, or a new active one.
    engine::GameObject* Alloc(const engine::GameObject* original);
    // Logs an error when the instance is not from this pool.
    void Free(engine::GameObject* instance);
    // True when the instance is (now) on its stack.
    bool TryFree(engine::GameObject* instance);

private:
    struct Stack {
        std::vector<engine::Ref<engine::GameObject>> instances;
    };
    struct Entry {
        std::shared_ptr<Stack> stack;
        bool pooled = false;
    };
    // Keys are instance ids, which are never reused.
    std::unordered_map<uint64_t, std::shared_ptr<Stack>> m_templateToPool;
    std::unordered_map<uint64_t, Entry> m_instanceToPool;
};
