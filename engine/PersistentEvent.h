#pragma once
// Callback lists stored in authored data: each call names an operation
// (registered with a component type) on a referenced object, with an
// optional argument. Runtime listeners may join as well.
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"

namespace engine {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // registered type name, or "GameObject"
    std::string method;
    Json argument;          // number, bool or text
    Ref<Object> objectArgument;
};

class PersistentEvent {
public:
    std::vector<PersistentCall> calls;

    void Invoke();
    EventToken AddListener(std::function<void()> fn) { return m_runtime.Subscribe(std::move(fn)); }
    void RemoveListener(EventToken t) { m_runtime.Unsubscribe(t); }
    void RemoveAllListeners() { m_runtime.Clear(); }
    int GetPersistentEventCount() const { return static_cast<int>(calls.size()); }

    // Empty when every call resolves; else what is wrong with the first that does not.
    std::string Validate() const;

private:
    Event<> m_runtime;
};

template <>
struct Codec<PersistentEvent> {
    static void Read(const Json& j, PersistentEvent& out, LoadContext& ctx);
    static Json Write(const PersistentEvent& v, SaveContext& ctx);
};

// The authored calls only; runtime listeners stay with the original.
template <>
struct Cloner<PersistentEvent> {
    static bool Copy(const PersistentEvent& from, PersistentEvent& to, CloneContext& ctx);
};

}  // namespace engine
