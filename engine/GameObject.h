#pragma once
// Scene objects, their transforms and the components attached to them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
// Marks the layout of t's rectangle and of every rectangle above it for the next layout pass
// (defined with RectTransform).
void LayoutChanged(Transform* t);

class Transform;
class Scene;
class Collider;
class Collision;
struct TypeInfo;

// Which per-frame callbacks a behaviour type overrides.
enum CallbackFlags : uint8_t { kCallsUpdate = 1, kCallsFixedUpdate = 2, kCallsLateUpdate = 4 };

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const TypeInfo* GetTypeInfo() const override;
    bool woke() const { return m_woke; }
    // What the component is among the engine's base classes, known without a cast search.
    bool isBehaviour() const { return m_kind & kBehaviourKind; }
    bool isMonoBehaviour() const { return m_kind & kMonoBehaviourKind; }
    // True once Destroy was asked for this component or its object.
    bool destroyPending() const { return m_destroyPending; }

protected:
    Component() = default;
    static constexpr uint8_t kBehaviourKind = 1, kMonoBehaviourKind = 2;
    uint8_t m_kind = 0;  // set by the base-class constructors below
    // Hooks for the engine's own components (colliders, sources, clips).
    virtual void EngineAwake() {}
    virtual void EngineEnable() {}
    virtual void EngineDisable() {}
    virtual void EngineDestroy() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* m_gameObject = nullptr;
    bool m_woke = false;
    bool m_destroyPending = false;
};

class Behaviour : public Component {
public:
    Behaviour() { m_kind |= kBehaviourKind; }
    ~Behaviour() override { m_kind &= static_cast<uint8_t>(~kBehaviourKind); }
    bool enabled() const { return m_enabled; }
    void set_enabled(bool e);
    bool isActiveAndEnabled() const;

private:
    friend class GameObject;
    friend class World;
    bool m_enabled = true;
    bool m_live = false;  // OnEnable ran and OnDisable has not yet
};

class MonoBehaviour : public Behaviour {
public:
    MonoBehaviour() { m_kind |= kMonoBehaviourKind; }
    ~MonoBehaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics contacts, delivered after each fixed step.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(Collision* /*collision*/) {}
    virtual void OnCollisionStay(Collision* /*collision*/) {}
    virtual void OnCollisionExit(Collision* /*collision*/) {}

    // Runs the routine at once up to its first wait. Not started (null handle) on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();

    bool started() const { return m_started; }
    // Engine bookkeeping.
    void TrackRoutine(RoutineHandle h);
    int32_t& listSlot(int kind) { return m_listIndex[kind]; }

private:
    friend class GameObject;
    friend class World;
    std::vector<RoutineHandle> m_routines;
    uint8_t m_callbacks = 0;
    bool m_started = false;
    bool m_startQueued = false;
    int32_t m_listIndex[3] = {-1, -1, -1};
};

template <class T>
constexpr uint8_t CallbackMaskOf() {
    if constexpr (std::is_base_of_v<MonoBehaviour, T>) {
        uint8_t m = 0;
        if (!std::is_same_v<decltype(&T::Update), void (MonoBehaviour::*)()>) m |= kCallsUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (MonoBehaviour::*)()>) m |= kCallsFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (MonoBehaviour::*)()>) m |= kCallsLateUpdate;
        return m;
    } else {
        return 0;
    }
}

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform* parent() const { return m_parent; }
    // Reparents; with worldPositionStays the world pose is kept, else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child by name, or by a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    Vector3 localPosition() const { return m_localPosition; }
    void set_localPosition(const Vector3& p) { m_localPosition = p; Changed(); }
    Quaternion localRotation() const { return m_localRotation; }
    void set_localRotation(const Quaternion& q) { m_localRotation = glm::normalize(q); Changed(); }
    Vector3 localScale() const { return m_localScale; }
    void set_localScale(const Vector3& s) { m_localScale = s; Changed(); }
    Vector3 localEulerAngles() const { return Quat::EulerAngles(m_localRotation); }
    void set_localEulerAngles(const Vector3& e) { m_localRotation = Quat::Euler(e); Changed(); }

    Vector3 position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }
    void set_position(const Vector3& p);
    Quaternion rotation() const { return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation; }
    void set_rotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Quat::EulerAngles(rotation()); }
    void set_eulerAngles(const Vector3& e) { set_rotation(Quat::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vec3::forward; }
    void set_forward(const Vector3& f) { set_rotation(Quat::LookRotation(f)); }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quat::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& d, Space space = Space::Self);
    void Rotate(const Vector3& euler, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vec3::up) { LookAt(target->position(), worldUp); }

    // Grows with every change to any transform's local pose or parent (lets caches of world poses skip work).
    static uint64_t changeStamp() { return s_changeStamp; }
    // Grows with every reparenting.
    static uint64_t hierarchyStamp() { return s_hierarchyStamp; }
    // Hands over the transforms whose local pose or parent changed since the last call, each once
    // (their children moved too); out's old contents are dropped, its storage is kept for the next call.
    static void TakeChanged(std::vector<Transform*>& out);
    static bool anyChanged() { return !s_changed.empty(); }

    ~Transform() override;
    // Engine side: how many physics colliders and bodies of this object are in the physics world.
    int physicsUsers() const { return m_physicsUsers; }
    void AddPhysicsUser(int delta) { m_physicsUsers += delta; }
    // Engine side: a rectangle's transform tells the layout pass of its moves, reparenting, sibling
    // order and activation (see RectTransform).
    void MarkLayoutUser() { m_layoutUser = true; }
    bool layoutUser() const { return m_layoutUser; }

private:
    friend class GameObject;
    friend class World;
    void RemoveChild(Transform* child);
    void Changed() {
        ++s_changeStamp;
        if (m_changedSlot < 0) {
            m_changedSlot = static_cast<int32_t>(s_changed.size());
            s_changed.push_back(this);
        }
        if (m_layoutUser) LayoutChanged(this);
    }
    int32_t m_changedSlot = -1;  // in s_changed
    bool m_layoutUser = false;  // an interface rectangle's: its changes go to the layout pass
    int32_t m_physicsUsers = 0;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0.f};
    Quaternion m_localRotation{1, 0, 0, 0};
    Vector3 m_localScale{1.f};
    static inline uint64_t s_changeStamp = 0;
    static inline uint64_t s_hierarchyStamp = 0;
    static inline std::vector<Transform*> s_changed;
};

// dynamic_cast<T*> for components, with the answer kept per dynamic type: where T sits inside an
// object of that type (or that it is not a T) is the same for every object of the type, and a
// failed cast search compares type names all the way up the hierarchy.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (std::is_same_v<T, Behaviour>) {
        return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
    } else if constexpr (std::is_same_v<T, MonoBehaviour>) {
        return c && c->isMonoBehaviour() ? static_cast<MonoBehaviour*>(c) : nullptr;
    } else {
        if (!c) return nullptr;
        // The answer for each dynamic type met, in a table keyed by the type's identity: a game has
        // a few hundred component types, and most casts meet types that are not a T.
        struct Known {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;  // kNot: not a T
        };
        static constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
        thread_local std::vector<Known> table(64);
        thread_local size_t used = 0;
        const std::type_info* type = &typeid(*c);
        auto slot = [&](const std::type_info* t) {
            const uintptr_t h = reinterpret_cast<uintptr_t>(t);
            size_t i = ((h >> 4) ^ (h >> 11)) & (table.size() - 1);
            while (table[i].type && table[i].type != t) i = (i + 1) & (table.size() - 1);
            return i;
        };
        size_t i = slot(type);
        if (table[i].type)
            return table[i].offset == kNot ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + table[i].offset);
        T* t = dynamic_cast<T*>(c);
        if (2 * (used + 1) > table.size()) {
            std::vector<Known> old(table.size() * 2);
            old.swap(table);
            for (const Known& k : old)
                if (k.type) table[slot(k.type)] = k;
            i = slot(type);
        }
        table[i] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNot};
        ++used;
        return t;
    }
}

class GameObject final : public Object {
public:
    // A new active object at the root of the active scene.
    static GameObject* Create(const std::string& name = "GameObject");

    Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    const std::string& tag() const { return m_tag; }
    void set_tag(std::string t) { m_tag = std::move(t); }
    bool CompareTag(const std::string& t) const { return m_tag == t; }
    int layer() const { return m_layer; }
    void set_layer(int l) {
        if (l != m_layer) ++s_layerStamp;
        m_layer = l;
    }
    // Counts layer changes of any object, so a reader can tell nothing moved to another layer.
    static uint64_t layerStamp() { return s_layerStamp; }

    bool activeSelf() const { return m_activeSelf; }
    // Kept up to date by SetActive and reparenting: false for assets and below an inactive object.
    bool activeInHierarchy() const {
#ifndef NDEBUG
        CheckActiveInHierarchy();
#endif
        return m_activeInHierarchy;
    }
    void SetActive(bool active);
    // Templates and other loaded assets: never woken, never updated.
    bool isAsset() const { return m_isAsset; }
    bool destroyPending() const { return m_destroyPending; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), CallbackMaskOf<T>());
        return raw;
    }
    // Adds a component of a registered type by name (null if unknown).
    Component* AddComponent(const TypeInfo* type);

    template <class T> T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject* g) {
            if (found) return false;
            found = g->GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject* g) {
            for (T* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parentObject())
            if (includeInactive || g->activeInHierarchy())
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* g = this; g; g = g->parentObject())
            if (includeInactive || g->activeInHierarchy())
                for (T* t : g->GetComponents<T>()) out.push_back(t);
        return out;
    }
    Component* GetComponent(const TypeInfo* type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    GameObject* parentObject() const;

    // Calls fn on this object and its descendants, parents first; fn returns false to stop.
    template <class Fn>
    bool VisitHierarchy(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !(m_isAsset ? m_activeSelf : activeInHierarchy())) return true;
        return VisitFrom(includeInactive, fn);
    }

    // First active object with this name in the loaded scenes; a path "A/B" searches from a root.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject();
    // VisitHierarchy below an object that passed its activity check: a child in the same world
    // (scene or templates) is then active in the hierarchy when it is active itself.
    template <class Fn>
    bool VisitFrom(bool includeInactive, Fn& fn) const {
        if (!fn(this)) return false;
        for (Transform* c : m_transform->m_children) {
            const GameObject* g = c->gameObject();
            if (!includeInactive &&
                !(g->m_isAsset || !m_isAsset ? g->m_activeSelf : g->activeInHierarchy()))
                continue;
            if (!g->VisitFrom(includeInactive, fn)) return false;
        }
        return true;
    }
    void Attach(std::unique_ptr<Component> c, uint8_t callbacks);
    // Recomputes activeInHierarchy here, and below when it changed or `below` says the subtree did.
    void RefreshActiveInHierarchy(bool below = false);
    void CheckActiveInHierarchy() const;

    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    Scene* m_scene = nullptr;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    static inline uint64_t s_layerStamp = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_isAsset = false;
    bool m_destroyPending = false;
    bool m_activating = false;
};

inline Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }
template <class T> T* Component::GetComponent() const { return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool i) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(i) : nullptr;
}
template <class T> T* Component::GetComponentInParent(bool i) const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>(i) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponents() const {
    return m_gameObject ? m_gameObject->GetComponents<T>() : std::vector<T*>{};
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
    return m_gameObject ? m_gameObject->GetComponentsInChildren<T>(i) : std::vector<T*>{};
}

// Object creation, destruction and the per-frame callback lists.
class World {
public:
    // Destroys at the end of the frame (or after delay seconds of game time); children go too.
    static void Destroy(Object* obj, float delay = 0.f);
    static void DestroyImmediate(Object* obj);

    // Clones a whole object tree; references inside the tree point into the clone.
    static GameObject* Instantiate(const GameObject* original);
    static GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
    static GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    template <class T>
    static T* Instantiate(const T* originalComponent, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr) {
        if (!originalComponent) return nullptr;
        GameObject* g = Instantiate(originalComponent->gameObject(), position, rotation, parent);
        return g ? g->template GetComponent<T>() : nullptr;
    }

    // Every live component of a type in the loaded scenes, in hierarchy order.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachLoadedRoot([&](GameObject* root) {
            for (T* t : root->GetComponentsInChildren<T>(includeInactive))
                if (Findable(t, includeInactive)) out.push_back(t);
        });
        return out;
    }
    // The first of FindObjectsOfType, found without walking past it.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        ForEachLoadedRoot([&](GameObject* root) {
            if (found) return;
            root->VisitHierarchy(includeInactive, [&](const GameObject* g) {
                for (const auto& c : g->m_components)
                    if (T* t = ComponentCast<T>(c.get()); t && Findable(t, includeInactive)) {
                        found = t;
                        return false;
                    }
                return true;
            });
        });
        return found;
    }
    static void ForEachLoadedRoot(const std::function<void(GameObject*)>& fn);

    // Frame phases, called by the runner.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void ProcessDestroys();
    static void BroadcastPause(bool paused);
    static void BroadcastFocus(bool focused);
    static void BroadcastQuit();

    // Builds objects without callbacks; the caller wakes the roots afterwards.
    static GameObject* NewObject(const std::string& name, Scene* scene, bool asAsset);
    // Awake and OnEnable for every active object under root (after a load or instantiate).
    static void Activate(GameObject* root);
    static void MoveToScene(GameObject* root, Scene* scene);

    static size_t UpdateListSize();
    static bool Building();
    static void Reset();

private:
    template <class T>
    static bool IsEnabledBehaviour(T* t) {
        if constexpr (std::is_base_of_v<Behaviour, T>) return static_cast<Behaviour*>(t)->enabled();
        return true;
    }
    // What the object searches return: with inactive objects, everything found; else enabled behaviours
    // and any other component (of an active object).
    template <class T>
    static bool Findable(T* t, bool includeInactive) {
        return includeInactive || IsEnabledBehaviour(t);
    }
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class MonoBehaviour;
    static void EnableBehaviour(Behaviour* b);
    static void DisableBehaviour(Behaviour* b);
    static void WakeComponent(Component* c);
    static void OnActivated(GameObject* g);
    static void OnDeactivated(GameObject* g);
    static void DestroyNow(GameObject* g);
    static void DestroyComponentNow(Component* c);
};

// While alive, new objects and components are built without callbacks (loaders).
struct BuildScope {
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// Shorthands in the engine's own spelling.
inline void Destroy(Object* obj, float delay = 0.f) { World::Destroy(obj, delay); }
template <class T>
inline T* Instantiate(const T* original) {
    if constexpr (std::is_same_v<T, GameObject>) return World::Instantiate(original);
    else {
        GameObject* g = original ? World::Instantiate(original->gameObject()) : nullptr;
        return g ? g->template GetComponent<T>() : nullptr;
    }
}

}  // namespace engine
