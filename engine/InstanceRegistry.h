#pragma once
// Every existing component of one type, kept as they are made and destroyed,
// so per-frame systems need not walk the whole scene to find them.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

template <class T>
class InstanceRegistry {
public:
    static void Add(T* t) { List().push_back(t); }
    static void Remove(T* t) { std::erase(List(), t); }
    // Live instances in the loaded scenes (templates excluded), in creation order;
    // without includeInactive only those active in the hierarchy (and enabled).
    static std::vector<T*> Live(bool includeInactive = false) {
        std::vector<T*> out;
        for (T* t : List()) {
            GameObject* g = t->gameObject();
            if (!g || g->isAsset() || !g->scene()) continue;
            if (!includeInactive) {
                if (!g->activeInHierarchy()) continue;
                if constexpr (std::is_base_of_v<Behaviour, T>)
                    if (!t->enabled()) continue;
            }
            out.push_back(t);
        }
        return out;
    }

private:
    static std::vector<T*>& List() {
        static auto& v = *new std::vector<T*>();
        return v;
    }
};

}  // namespace engine
