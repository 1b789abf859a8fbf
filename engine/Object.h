#pragma once
// Base of everything the engine owns (objects, components, assets) and the
// generation-checked references that read null once their target is gone.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
struct TypeInfo;

// Slot table behind every reference: a destroyed object bumps its slot's
// generation, so each reference taken before then reads null.
class ObjectTable {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static uint32_t Acquire(Object* object, uint32_t& generation);
    static void Release(uint32_t index);
    static Object* Resolve(uint32_t index, uint32_t generation) {
        auto& slots = Slots();
        if (index == 0 || index >= slots.size()) return nullptr;
        const Slot& s = slots[index];
        return s.generation == generation ? s.object : nullptr;
    }
    static size_t LiveCount();

private:
    static std::vector<Slot>& Slots();
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    // Registered type of the object, or null.
    virtual const TypeInfo* GetTypeInfo() const { return nullptr; }

    const std::string& name() const { return m_name; }
    void set_name(std::string n) { m_name = std::move(n); }

    // Unique for the life of the process; never reused.
    uint64_t GetInstanceID() const { return m_instanceId; }
    uint32_t slot() const { return m_slot; }
    uint32_t generation() const { return m_generation; }

    // Marks the object dead for every reference, before its memory goes.
    void InvalidateReferences();
    bool alive() const { return m_slot != 0; }

protected:
    std::string m_name;

private:
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
    uint64_t m_instanceId = 0;
};

// A reference to an engine object that tests as null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { assign(p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) { assign(other.get()); }

    Ref& operator=(T* p) { assign(p); return *this; }
    Ref& operator=(std::nullptr_t) { m_slot = 0; m_generation = 0; return *this; }

    T* get() const {
        Object* o = ObjectTable::Resolve(m_slot, m_generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // True when the reference was once set (even if the target is gone now).
    bool was_set() const { return m_slot != 0; }

private:
    void assign(T* p) {
        if (p && p->alive()) {
            m_slot = p->slot();
            m_generation = p->generation();
        } else {
            m_slot = 0;
            m_generation = 0;
        }
    }
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

// Null test that also treats a destroyed object as null.
template <class T>
inline bool IsAlive(const T* p) { return p != nullptr && p->alive(); }

}  // namespace engine
