#pragma once
// Multicast callbacks. Each Subscribe returns a token; leaving with a token
// twice is harmless. A listener that joins during a raise is called from the
// next raise on; one that leaves during a raise is not called again.
#include <cstdint>
#include <functional>
#include <utility>
#include <deque>

namespace engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler h) {
        EventToken t = ++m_lastToken;
        m_entries.push_back({t, std::move(h)});
        return t;
    }
    EventToken operator+=(Handler h) { return Subscribe(std::move(h)); }

    void Unsubscribe(EventToken t) {
        if (t == 0) return;
        for (auto& e : m_entries) {
            if (e.token == t) {
                e.token = 0;
                m_dirty = true;
                break;
            }
        }
        if (m_depth == 0) Compact();
    }
    void operator-=(EventToken t) { Unsubscribe(t); }

    void Clear() {
        for (auto& e : m_entries) e.token = 0;
        m_dirty = true;
        if (m_depth == 0) Compact();
    }

    void Invoke(Args... args) {
        const size_t n = m_entries.size();
        ++m_depth;
        for (size_t i = 0; i < n; ++i) {
            if (m_entries[i].token == 0) continue;
            // A deque keeps this element in place while the handler grows the list.
            m_entries[i].handler(args...);
        }
        --m_depth;
        if (m_depth == 0 && m_dirty) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t ListenerCount() const {
        size_t c = 0;
        for (auto& e : m_entries) c += e.token != 0;
        return c;
    }
    bool empty() const { return ListenerCount() == 0; }

private:
    struct Entry {
        EventToken token;
        Handler handler;
    };
    void Compact() {
        if (!m_dirty) return;
        std::erase_if(m_entries, [](const Entry& e) { return e.token == 0; });
        m_dirty = false;
    }
    std::deque<Entry> m_entries;
    EventToken m_lastToken = 0;
    int m_depth = 0;
    bool m_dirty = false;
};

// Leaves its event when it goes out of scope.
template <class... Args>
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(Event<Args...>& e, typename Event<Args...>::Handler h) : m_event(&e), m_token(e.Subscribe(std::move(h))) {}
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ScopedSubscription(ScopedSubscription&& o) noexcept { *this = std::move(o); }
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        Reset();
        m_event = std::exchange(o.m_event, nullptr);
        m_token = std::exchange(o.m_token, 0);
        return *this;
    }
    ~ScopedSubscription() { Reset(); }
    explicit operator bool() const { return m_event != nullptr; }
    void Reset() {
        if (m_event) m_event->Unsubscribe(m_token);
        m_event = nullptr;
        m_token = 0;
    }

private:
    Event<Args...>* m_event = nullptr;
    EventToken m_token = 0;
};

}  // namespace engine
