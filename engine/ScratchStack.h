#pragma once
// Lists copied per step (a step may add or remove what it walks), in storage kept between frames:
// one per nesting depth, so a step started from inside a step has its own.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
struct ScratchStack {
    std::deque<std::vector<T>> levels;
    size_t depth = 0;
    std::vector<T>& Enter() {
        if (levels.size() <= depth) levels.emplace_back();
        return levels[depth++];
    }
    void Leave() { levels[--depth].clear(); }
};

}  // namespace engine
