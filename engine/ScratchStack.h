#pragma once
// Lists copied per step (a step may add or remove what it walks), in storage kept between frames:
// one per nesting depth, so a step started from inside a step has its own.
#include <cstddef>
#include <deque>
#include <iterator>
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
    // A level held for the scope's life (left on every way out), filled with a copy of what the step walks.
    class Scope {
    public:
        template <class Range>
        Scope(ScratchStack& s, const Range& walked) : m_stack(s), m_list(s.Enter()) {
            m_list.assign(std::begin(walked), std::end(walked));
        }
        ~Scope() { m_stack.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        std::vector<T>& list() { return m_list; }

    private:
        ScratchStack& m_stack;
        std::vector<T>& m_list;
    };
};

}  // namespace engine
