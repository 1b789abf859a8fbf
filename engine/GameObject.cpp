/*
 * Runs the life of scene objects: creation, parenting, activation, frame callbacks and
 * destruction. Changes to the active flag or the parent first refresh the cached activeInHierarchy
 * of the subtree, then compare it with the earlier value and let World::OnActivated or
 * OnDeactivated wake, enable or disable components. Enabling puts a MonoBehaviour into the update
 * lists and the start queue, which the World::Run functions work through. Destroy only queues;
 * ProcessDestroys does the deletion. The lists and queues live in one shared FrameLists, and while
 * a BuildScope exists the activation callbacks are held back.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"
#include "engine/ScratchStack.h"
#include "engine/Time.h"

namespace engine {

namespace {
// The values index the arrays in FrameLists and a behaviour's m_listIndex; the loops over k < 3
// depend on them running from 0 to 2.
enum ListKind { kUpdate = 0, kFixed = 1, kLate = 2 };

// Update lists hold raw pointers, so a behaviour must clear its slots before it dies. The start
// and destroy queues hold Refs and are tested for null when used.
struct FrameLists {
    std::vector<MonoBehaviour*> list[3];
    // Set when a list contains null slots that Compact should remove.
    bool dirty[3] = {false, false, false};
    bool iterating[3] = {false, false, false};
    std::vector<Ref<MonoBehaviour>> pendingStart, startBatch;
    struct PendingDestroy {
        Ref<Object> target;
        // Time at which to destroy, or -1 for the next ProcessDestroys.
        double due;
    };
    // New requests go to destroys while destroyBatch is being worked through.
    std::vector<PendingDestroy> destroys, destroyBatch;
    // Roots of loaded templates, which are in no scene's root list.
    std::vector<GameObject*> assetRoots;
};
FrameLists& L() {
    // Never deleted, so behaviours destroyed during program exit can still unregister.
    static FrameLists& l = *new FrameLists();
    return l;
}

// Stores the slot with the behaviour, so Unregister needs no search.
void Register(MonoBehaviour* b, int kind, int32_t& index) {
    auto& v = L().list[kind];
    index = static_cast<int32_t>(v.size());
    v.push_back(b);
}
// Leaves a null instead of erasing, because RunList may be walking this list by index. A negative
// index means not registered, so a second call does nothing.
void Unregister(int kind, int32_t& index) {
    if (index < 0) return;
    auto& v = L().list[kind];
    if (static_cast<size_t>(index) < v.size()) v[index] = nullptr;
    L().dirty[kind] = true;
    index = -1;
}
// Closes the gaps and keeps the order: [A, null, C] becomes [A, C], and C's stored slot changes
// from 2 to 1. It refuses while the list is being walked, since moving entries would make RunList
// skip some.
void Compact(int kind) {
    auto& l = L();
    if (!l.dirty[kind] || l.iterating[kind]) return;
    auto& v = l.list[kind];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[w] = v[r];
        v[w]->listSlot(kind) = static_cast<int32_t>(w);
        ++w;
    }
    v.resize(w);
    l.dirty[kind] = false;
}

// The length is fixed at the start, so a behaviour enabled by a callback first runs in the next
// pass. Access is by index because registering may reallocate the vector. One that has not had
// Start yet is passed over, and slots nulled during the walk are skipped.
template <class Fn>
void RunList(int kind, Fn call) {
    auto& l = L();
    Compact(kind);
    l.iterating[kind] = true;
    auto& v = l.list[kind];
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = v[i];
        if (b && b->started()) call(b);
    }
    l.iterating[kind] = false;
    Compact(kind);
}

// A depth, not a flag, so that nested scopes work.
int g_building = 0;

// Children come before their parent: A with children B and C gives B, C, A. DestroyNow deletes in
// this order and sends OnDestroy in the reverse one.
void CollectPostOrder(GameObject* g, std::vector<GameObject*>& out) {
    for (Transform* c : g->transform()->children()) CollectPostOrder(c->gameObject(), out);
    out.push_back(g);
}
}  // namespace

// ---------------------------------------------------------------- Component

Component::~Component() = default;

const std::string& Component::tag() const {
    // The function returns a reference, so the fallback needs a string that outlives the call.
    static const std::string none;
    return m_gameObject ? m_gameObject->tag() : none;
}
bool Component::CompareTag(const std::string& t) const { return m_gameObject && m_gameObject->CompareTag(t); }

void Behaviour::set_enabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    GameObject* g = gameObject();
    // The flag is already stored at this point. On an inactive or not yet woken object no callback
    // runs now; OnActivated reads the flag later.
    if (!g || !woke() || !g->activeInHierarchy()) return;
    if (e) World::EnableBehaviour(this);
    else World::DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const { return m_enabled && gameObject() && gameObject()->activeInHierarchy(); }

MonoBehaviour::~MonoBehaviour() {
    // Empties the list slots, or RunList would call a deleted object.
    for (int k = 0; k < 3; ++k) Unregister(k, m_listIndex[k]);
    StopAllRoutines();
    m_kind &= static_cast<uint8_t>(~kMonoBehaviourKind);  // a Behaviour from here on, as a cast would find
}

RoutineHandle MonoBehaviour::StartRoutine(Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogWarning("routine not started: object '" + (gameObject() ? gameObject()->name() : std::string("?")) +
                          "' is inactive");
        return {};
    }
    return RoutineScheduler::Start(std::move(routine), this);
}

void MonoBehaviour::TrackRoutine(RoutineHandle h) {
    // Finished handles are dropped only when the vector is full and would otherwise grow. At 8 of
    // 8 with 6 finished, 2 remain and the new handle fits without an allocation.
    if (m_routines.size() >= 8 && m_routines.size() == m_routines.capacity())
        std::erase_if(m_routines, [](const RoutineHandle& r) { return !r.IsRunning(); });
    m_routines.push_back(h);
}

void MonoBehaviour::StopRoutine(RoutineHandle h) {
    RoutineState* s = h.state();
    // A handle that belongs to another behaviour is ignored.
    if (s && s->owner == this) RoutineScheduler::Stop(h);
}

void MonoBehaviour::StopAllRoutines() {
    // Stopping may start nothing new, but take the list first to be safe.
    std::vector<RoutineHandle> handles;
    handles.swap(m_routines);
    for (auto& h : handles) {
        RoutineState* s = h.state();
        if (s && s->owner == this) RoutineScheduler::Stop(h);
    }
    handles.clear();
    // Gives the emptied buffer back so its capacity is reused, unless routines were added to
    // m_routines in the meantime.
    if (m_routines.empty()) m_routines.swap(handles);
}

// ---------------------------------------------------------------- Transform

const TypeInfo* Component::GetTypeInfo() const { return nullptr; }

// Removes itself from the changed list without shifting it: deleting A from [A, B, C] leaves [C,
// B] with C's slot set to 0. If this is the last entry, it is written over itself and popped.
Transform::~Transform() {
    if (m_changedSlot < 0) return;
    // The last one takes this slot.
    Transform* last = s_changed.back();
    s_changed[static_cast<size_t>(m_changedSlot)] = last;
    last->m_changedSlot = m_changedSlot;
    s_changed.pop_back();
}

// Hands the list over and resets the slots, so a later change can list a transform again. The
// pointers are raw and a transform taken here no longer removes itself on deletion, so use the
// result before anything in it is destroyed.
void Transform::TakeChanged(std::vector<Transform*>& out) {
    out.clear();
    out.swap(s_changed);
    for (Transform* t : out) t->m_changedSlot = -1;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// For a root this is the position among the scene's roots; without a parent or a scene it is 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> rootsAsTransforms;
    if (m_parent) {
        list = &m_parent->m_children;
    } else if (gameObject()->scene()) {
        for (GameObject* g : gameObject()->scene()->GetRootGameObjects()) rootsAsTransforms.push_back(g->transform());
        list = &rootsAsTransforms;
    } else {
        return 0;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    // The index counts positions after this child has been taken out. Moving A to 2 in [A, B, C]
    // gives [B, C] first, then [B, C, A]. SetAsLastSibling passes 3 here, which is clamped to 2.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
    if (m_layoutUser) LayoutChanged(m_parent);
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

// Follows the path one level at a time, matching direct children and taking the first with the
// name. It does not go back: if two children are called Arm and only the second has a Hand,
// "Arm/Hand" gives null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// A transform counts as a child of itself, which also lets SetParent refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent removes entries from m_children, so the loop needs a copy.
    auto copy = m_children;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    if (m_layoutUser || child->m_layoutUser) LayoutChanged(this);
}


void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // A cycle would make the walks up the parent chain endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("cannot parent '" + gameObject()->name() + "' under its own descendant");
        return;
    }
    GameObject* g = gameObject();
    Scene* oldScene = g->scene();
    const bool wasActive = g->activeInHierarchy();
    // The world pose has to be read while the old parent is still in place, as it is computed
    // through m_parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    // This must come before m_parent is assigned, because MoveToScene returns at once for an
    // object with a parent. It also clears the object's scene, which is why oldScene was saved.
    if (m_parent) m_parent->RemoveChild(this);
    else World::MoveToScene(g, nullptr);  // leaves its scene's roots

    m_parent = parent;
    Changed();
    ++s_hierarchyStamp;
    if (parent) {
        parent->m_children.push_back(this);
        Scene* s = parent->gameObject()->scene();
        bool asset = parent->gameObject()->isAsset();
        g->VisitHierarchy(true, [s, asset](const GameObject* o) {
            auto* m = const_cast<GameObject*>(o);
            m->m_scene = s;
            m->m_isAsset = asset;
            return true;
        });
        // The whole subtree is refreshed, since the template flag may have changed on objects
        // whose parent's state did not.
        g->RefreshActiveInHierarchy(true);
    } else {
        World::MoveToScene(g, oldScene ? oldScene : SceneManager::GetActiveScene());  // refreshes it too
    }
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
        // Divides axis by axis: world scale 2 under a parent of scale 4 gives a local 0.5. Where
        // the parent's axis is 0, the world value is kept instead of dividing by zero.
        m_localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        Changed();
    }
    const bool nowActive = g->activeInHierarchy();
    if (World::Building()) return;
    // Callbacks follow the net change alone; moving between two active parents sends none.
    if (!wasActive && nowActive) World::OnActivated(g);
    else if (wasActive && !nowActive) World::OnDeactivated(g);
}

// Scales first, then rotates, then translates, and applies the parents after that.
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = glm::translate(Matrix4x4(1.f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(Matrix4x4(1.f), m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::set_position(const Vector3& p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    Changed();
}
void Transform::set_rotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalising
    // keeps rounding errors from building up.
    m_localRotation = glm::normalize(m_parent ? Quat::Inverse(m_parent->rotation()) * q : q);
    Changed();
}
// Multiplies the scales axis by axis up the chain without regard to rotation.
Vector3 Transform::lossyScale() const { return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale; }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    set_position(p);
    set_rotation(q);
}
// With scale 2, no rotation and position (1, 0, 0), the local point (1, 0, 0) becomes (3, 0, 0) in
// the parent. InverseTransformPoint takes it back: (3 - 1) / 2 = 1.
Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 local = m_localRotation * (m_localScale * p) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(local) : local;
}
// Undoes the ancestors' transforms first, then its own in reverse order. An axis with scale 0
// cannot be inverted and yields 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(p) : p;
    Vector3 v = Quat::Inverse(m_localRotation) * (inParent - m_localPosition);
    return {m_localScale.x != 0 ? v.x / m_localScale.x : 0.f, m_localScale.y != 0 ? v.y / m_localScale.y : 0.f,
            m_localScale.z != 0 ? v.z / m_localScale.z : 0.f};
}
// Applies rotation and scale but no position, so it suits offsets, not points.
Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 local = m_localRotation * (m_localScale * v);
    return m_parent ? m_parent->TransformVector(local) : local;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 inParent = m_parent ? m_parent->InverseTransformVector(v) : v;
    Vector3 r = Quat::Inverse(m_localRotation) * inParent;
    return {m_localScale.x != 0 ? r.x / m_localScale.x : 0.f, m_localScale.y != 0 ? r.y / m_localScale.y : 0.f,
            m_localScale.z != 0 ? r.z / m_localScale.z : 0.f};
}
void Transform::Translate(const Vector3& d, Space space) {
    if (space == Space::World) set_position(position() + d);
    else set_position(position() + TransformDirection(d));
}
void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quat::Euler(euler);
    // Multiplying on the right turns about the object's own axes; on the left, as in the other
    // branch, about the world's.
    if (space == Space::Self) {
        m_localRotation = glm::normalize(m_localRotation * q);
        Changed();
    } else {
        set_rotation(q * rotation());
    }
}
void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        m_localRotation = glm::normalize(m_localRotation * Quat::AngleAxis(degrees, axis));
        Changed();
    } else {
        set_rotation(Quat::AngleAxis(degrees, axis) * rotation());
    }
}
// Turns the offset from the point, then the object by the same amount. Half a turn about the y
// axis at the origin takes (1, 0, 0) to (-1, 0, 0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (Vec3::SqrMagnitude(d) < 1e-12f) return;
    set_rotation(Quat::LookRotation(d, worldUp));
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject() = default;

// The loop stops before index 0, where NewObject put the transform; clear then removes it.
GameObject::~GameObject() {
    // Components go before the object; the transform last.
    for (size_t i = m_components.size(); i-- > 1;) m_components[i].reset();
    m_components.clear();
}

GameObject* GameObject::Create(const std::string& name) {
    return World::NewObject(name, SceneManager::GetActiveScene(), false);
}

// Each object's state depends on its own flags and its parent's cached value, so parents are
// updated before their children. Pass true for below when flags deeper in the subtree may have
// changed too.
void GameObject::RefreshActiveInHierarchy(bool below) {
    const GameObject* p = parentObject();
    const bool now = !m_isAsset && m_activeSelf && (!p || p->m_activeInHierarchy);
    // Below an object whose state stayed, nothing changes unless the subtree itself changed.
    if (now == m_activeInHierarchy && !below) return;
    m_activeInHierarchy = now;
    for (Transform* c : m_transform->m_children) c->gameObject()->RefreshActiveInHierarchy(below);
}

// Recomputes the state from the flags up to the root and stops the program if the cache differs.
// Code that changes m_activeSelf, m_isAsset or a parent therefore has to refresh the cache.
void GameObject::CheckActiveInHierarchy() const {
    bool walked = !m_isAsset;
    for (const GameObject* g = this; g && walked; g = g->parentObject()) walked = g->m_activeSelf;
    if (walked != m_activeInHierarchy) {
        Debug::LogError("activeInHierarchy of '" + m_name + "' is stale");
        std::abort();
    }
}

GameObject* GameObject::parentObject() const {
    Transform* p = m_transform ? m_transform->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    const bool was = activeInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    if (m_transform && m_transform->m_layoutUser) LayoutChanged(m_transform);
    // Under an inactive parent only the flag changes: was and now are both false and no callback
    // runs.
    const bool now = activeInHierarchy();
    if (g_building > 0) return;
    if (!was && now) World::OnActivated(this);
    else if (was && !now) World::OnDeactivated(this);
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t callbacks) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    // Must be set before waking, because EnableBehaviour reads these bits to choose the update
    // lists.
    if (auto* mb = ComponentCast<MonoBehaviour>(raw)) mb->m_callbacks = callbacks;
    m_components.push_back(std::move(c));
    if (g_building == 0 && activeInHierarchy()) {
        World::WakeComponent(raw);
        auto* b = ComponentCast<Behaviour>(raw);
        // The conditions are read after Awake, which may have switched the object off, disabled
        // the behaviour or already made it live.
        if (b && b->m_enabled && !b->m_live && activeInHierarchy() && raw->m_gameObject == this) World::EnableBehaviour(b);
    }
}

Component* GameObject::AddComponent(const TypeInfo* type) {
    if (!type || !type->addTo) return nullptr;
    return type->addTo(this);
}

// Returns the first match in the order of m_components, derived types included. Components without
// type information are skipped.
Component* GameObject::GetComponent(const TypeInfo* type) const {
    if (!type) return nullptr;
    for (auto& c : m_components) {
        const TypeInfo* t = c->GetTypeInfo();
        if (t && t->IsA(type)) return c.get();
    }
    return nullptr;
}

// With a slash, "A/B/C" needs an active root named A and then looks up "B/C" below it; the result
// must be active as well. Without one, the hierarchies are searched for the name.
GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    size_t slash = name.find('/');
    std::string first = slash == std::string::npos ? name : name.substr(0, slash);
    World::ForEachLoadedRoot([&](GameObject* root) {
        // ForEachLoadedRoot cannot be stopped early, so the remaining roots are passed over here.
        if (found) return;
        if (slash != std::string::npos) {
            if (root->name() == first && root->activeInHierarchy()) {
                Transform* t = root->transform()->Find(name.substr(slash + 1));
                if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
            }
            return;
        }
        root->VisitHierarchy(false, [&](const GameObject* g) {
            if (g->name() == name) {
                found = const_cast<GameObject*>(g);
                return false;
            }
            return true;
        });
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    World::ForEachLoadedRoot([&](GameObject* root) {
        root->VisitHierarchy(false, [&](const GameObject* g) {
            if (g->m_tag == tag) out.push_back(const_cast<GameObject*>(g));
            return true;
        });
    });
    return out;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- World

GameObject* World::NewObject(const std::string& name, Scene* scene, bool asAsset) {
    // The object is held by a raw pointer from here until DestroyNow deletes it.
    auto* g = new GameObject();
    g->m_name = name;
    g->m_isAsset = asAsset;
    g->m_activeInHierarchy = !asAsset;
    auto t = std::unique_ptr<Transform>(new Transform());
    g->m_transform = t.get();
    t->m_gameObject = g;
    // A transform counts as woken from the start, so WakeComponent skips it.
    t->m_woke = true;
    // The transform must be the first component; the destructor relies on index 0.
    g->m_components.push_back(std::move(t));
    if (asAsset) {
        L().assetRoots.push_back(g);
    } else {
        MoveToScene(g, scene ? scene : SceneManager::GetActiveScene());
    }
    return g;
}

void World::MoveToScene(GameObject* root, Scene* scene) {
    // Objects with a parent take their scene from it in SetParent and are not listed as roots.
    if (root->m_transform->m_parent) return;
    if (root->m_scene) {
        auto& roots = root->m_scene->m_roots;
        auto it = std::find(roots.begin(), roots.end(), root);
        if (it != roots.end()) roots.erase(it);
    } else if (root->m_isAsset) {
        auto& roots = L().assetRoots;
        auto it = std::find(roots.begin(), roots.end(), root);
        if (it != roots.end()) roots.erase(it);
    }
    // A null scene only detaches the root; the objects below keep their scene pointers until they
    // are placed again.
    if (!scene) {
        root->m_scene = nullptr;
        return;
    }
    root->VisitHierarchy(true, [scene](const GameObject* o) {
        auto* m = const_cast<GameObject*>(o);
        m->m_scene = scene;
        m->m_isAsset = false;
        return true;
    });
    // Clearing the template flag can turn objects active, so the whole subtree is recomputed. No
    // activation callbacks run here.
    root->RefreshActiveInHierarchy(true);
    scene->m_roots.push_back(root);
}

void World::WakeComponent(Component* c) {
    if (c->m_woke) return;
    // Set before the callbacks, so that waking again from inside Awake does nothing.
    c->m_woke = true;
    c->EngineAwake();
    if (auto* mb = ComponentCast<MonoBehaviour>(c)) mb->Awake();
}

// m_live makes repeated calls harmless. OnEnable comes last, so if it disables the behaviour,
// DisableBehaviour finds the list slots filled in and can clear them.
void World::EnableBehaviour(Behaviour* b) {
    if (b->m_live) return;
    b->m_live = true;
    b->EngineEnable();
    if (auto* mb = ComponentCast<MonoBehaviour>(b)) {
        if (mb->m_callbacks & kCallsUpdate) Register(mb, kUpdate, mb->m_listIndex[kUpdate]);
        if (mb->m_callbacks & kCallsFixedUpdate) Register(mb, kFixed, mb->m_listIndex[kFixed]);
        if (mb->m_callbacks & kCallsLateUpdate) Register(mb, kLate, mb->m_listIndex[kLate]);
        // Switching off and on before the first Start must not queue it twice.
        if (!mb->m_started && !mb->m_startQueued) {
            mb->m_startQueued = true;
            L().pendingStart.emplace_back(mb);
        }
        mb->OnEnable();
    }
}

// Leaves the update lists first, then runs OnDisable while the engine side is still enabled.
void World::DisableBehaviour(Behaviour* b) {
    if (!b->m_live) return;
    b->m_live = false;
    if (auto* mb = ComponentCast<MonoBehaviour>(b)) {
        for (int k = 0; k < 3; ++k) Unregister(k, mb->m_listIndex[k]);
        mb->OnDisable();
    }
    b->EngineDisable();
}

namespace {
// The children an activation or deactivation walks (a callback may reparent them).
ScratchStack<Transform*>& ChildScratch() {
    static ScratchStack<Transform*>& s = *new ScratchStack<Transform*>();
    return s;
}
}  // namespace

// Awake and OnEnable may switch the object off, so its state is tested again around each step. The
// loop goes by index and reads the size each time because callbacks may add components.
void World::OnActivated(GameObject* g) {
    // Components added during these callbacks wake on their own.
    for (size_t i = 0; i < g->m_components.size(); ++i) {
        if (!g->activeInHierarchy()) return;
        Component* c = g->m_components[i].get();
        WakeComponent(c);
        if (!g->activeInHierarchy()) return;
        if (auto* b = ComponentCast<Behaviour>(c); b && b->m_enabled) EnableBehaviour(b);
    }
    ScratchStack<Transform*>::Scope children(ChildScratch(), g->m_transform->m_children);
    for (Transform* child : children.list()) {
        GameObject* cg = child->gameObject();
        // A child that a callback moved to another parent is skipped here; SetParent deals with
        // its activation.
        if (cg->m_activeSelf && g->activeInHierarchy() && child->m_parent == g->m_transform) OnActivated(cg);
    }
}

void World::OnDeactivated(GameObject* g) {
    for (size_t i = 0; i < g->m_components.size(); ++i) {
        Component* c = g->m_components[i].get();
        if (auto* b = ComponentCast<Behaviour>(c)) DisableBehaviour(b);
        // Runs for disabled behaviours too, as DisableBehaviour does not itself stop routines.
        if (auto* mb = ComponentCast<MonoBehaviour>(c)) mb->StopAllRoutines();
    }
    ScratchStack<Transform*>::Scope children(ChildScratch(), g->m_transform->m_children);
    // Children with their own flag off were already inactive and need no callbacks.
    for (Transform* child : children.list())
        if (child->gameObject()->m_activeSelf) OnDeactivated(child->gameObject());
}

// Runs the wake and enable callbacks for a tree put together inside a BuildScope, where they were
// held back.
void World::Activate(GameObject* root) {
    if (root && root->activeInHierarchy()) OnActivated(root);
}

// Only marks and queues the object; it stays in place until ProcessDestroys. Loaded templates and
// lone transforms are refused.
void World::Destroy(Object* obj, float delay) {
    if (!IsAlive(obj)) return;
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        if (g->m_isAsset) {
            Debug::LogError("destroying a loaded template is not allowed: " + g->name());
            return;
        }
        g->m_destroyPending = true;
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("a transform cannot be destroyed on its own");
            return;
        }
        c->m_destroyPending = true;
    }
    double due = Time::timeAsDouble() + std::max(0.f, delay);
    // At time 10 a delay of 2.5 is due at 12.5. A zero or negative delay stores -1, which is due
    // whatever the clock says.
    L().destroys.push_back({Ref<Object>(obj), delay > 0.f ? due : -1.0});
}

void World::DestroyImmediate(Object* obj) {
    if (!IsAlive(obj)) return;
    if (auto* g = dynamic_cast<GameObject*>(obj)) DestroyNow(g);
    else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(c);
}

void World::ProcessDestroys() {
    auto& l = L();
    // Callbacks may queue further destroys, so up to 8 rounds run in one call. Whatever is left
    // waits for the next call.
    for (int round = 0; round < 8 && !l.destroys.empty(); ++round) {
        l.destroyBatch.swap(l.destroys);
        const double now = Time::timeAsDouble();
        bool any = false;
        for (auto& d : l.destroyBatch) {
            Object* o = d.target.get();
            if (!o) continue;
            // Not yet due: put back in the queue. The small tolerance absorbs rounding in the
            // times.
            if (d.due > now + 1e-7) {
                l.destroys.push_back(d);
                continue;
            }
            any = true;
            DestroyImmediate(o);
        }
        l.destroyBatch.clear();
        // When a round destroyed nothing, just delayed entries remain, and further rounds would
        // only pass them back and forth.
        if (!any) break;
    }
}

// The steps depend on their order: deactivate, send OnDestroy while the tree is still whole,
// unlink the root, invalidate references, then delete children before parents.
void World::DestroyNow(GameObject* g) {
    if (g->activeInHierarchy()) OnDeactivated(g);
    std::vector<GameObject*> order;
    CollectPostOrder(g, order);
    // OnDestroy parents first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (auto* mb = ComponentCast<MonoBehaviour>(c)) mb->StopAllRoutines();
            // A component that never woke gets no OnDestroy either.
            if (c->m_woke) {
                if (auto* mb = ComponentCast<MonoBehaviour>(c)) mb->OnDestroy();
                c->EngineDestroy();
            }
        }
    }
    if (Transform* p = g->m_transform->m_parent) p->RemoveChild(g->m_transform);
    else MoveToScene(g, nullptr);
    if (g->m_isAsset) {
        auto& roots = L().assetRoots;
        std::erase(roots, g);
    }
    // All references into the tree are invalidated before the first delete, so a destructor does
    // not reach a half-deleted neighbour through a Ref.
    for (GameObject* o : order) {
        o->InvalidateReferences();
        for (auto& c : o->m_components) c->InvalidateReferences();
    }
    for (GameObject* o : order) delete o;
}

void World::DestroyComponentNow(Component* c) {
    GameObject* g = c->m_gameObject;
    if (!g || dynamic_cast<Transform*>(c)) return;
    if (auto* b = ComponentCast<Behaviour>(c)) DisableBehaviour(b);
    if (auto* mb = ComponentCast<MonoBehaviour>(c)) mb->StopAllRoutines();
    if (c->m_woke) {
        if (auto* mb = ComponentCast<MonoBehaviour>(c)) mb->OnDestroy();
        c->EngineDestroy();
    }
    auto& comps = g->m_components;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            // Taken out of the list before it is deleted, so its destructor runs with the list
            // already consistent. The erase invalidates the iterator, hence the return.
            std::unique_ptr<Component> keep = std::move(*it);
            comps.erase(it);
            keep.reset();
            return;
        }
    }
}

void World::ForEachLoadedRoot(const std::function<void(GameObject*)>& fn) {
    for (Scene* s : SceneManager::LoadedScenes()) {
        // Works on a copy, so fn may add or remove roots. The copied pointers are raw: fn must not
        // delete a root that is still to come.
        auto roots = s->GetRootGameObjects();
        for (GameObject* r : roots) fn(r);
    }
}

void World::RunStarts() {
    auto& l = L();
    if (l.pendingStart.empty()) return;
    // Behaviours queued by a Start go into the emptied pendingStart and wait for the next call.
    l.startBatch.swap(l.pendingStart);
    for (auto& ref : l.startBatch) {
        MonoBehaviour* b = ref.get();
        if (!b) continue;
        b->m_startQueued = false;
        if (b->m_started) continue;
        if (!b->isActiveAndEnabled()) continue;  // queued again when next enabled
        // Set before the call, so a behaviour that disables and enables itself in Start is not
        // queued again. It also opens the way for RunList.
        b->m_started = true;
        b->Start();
    }
    l.startBatch.clear();
}

void World::RunFixedUpdate() {
    RunList(kFixed, [](MonoBehaviour* b) { b->FixedUpdate(); });
}
void World::RunUpdate() {
    RunList(kUpdate, [](MonoBehaviour* b) { b->Update(); });
}
void World::RunLateUpdate() {
    RunList(kLate, [](MonoBehaviour* b) { b->LateUpdate(); });
}

namespace {
// Collects Refs first, because a callback may destroy behaviours later in the list; those come
// back as null. One that was merely disabled meanwhile is still called.
template <class Fn>
void ForEachLiveMono(Fn fn) {
    std::vector<Ref<MonoBehaviour>> all;
    World::ForEachLoadedRoot([&](GameObject* root) {
        for (MonoBehaviour* m : root->GetComponentsInChildren<MonoBehaviour>(false))
            if (m->isActiveAndEnabled()) all.emplace_back(m);
    });
    for (auto& r : all)
        if (MonoBehaviour* m = r.get()) fn(m);
}
}  // namespace

void World::BroadcastPause(bool paused) {
    ForEachLiveMono([paused](MonoBehaviour* m) { m->OnApplicationPause(paused); });
}
void World::BroadcastFocus(bool focused) {
    ForEachLiveMono([focused](MonoBehaviour* m) { m->OnApplicationFocus(focused); });
}
void World::BroadcastQuit() {
    ForEachLiveMono([](MonoBehaviour* m) { m->OnApplicationQuit(); });
}

// Counts slots, including emptied ones that Compact has not yet removed.
size_t World::UpdateListSize() { return L().list[kUpdate].size(); }

void World::Reset() {
    // Destroy every object of every scene and every loaded template.
    for (Scene* s : SceneManager::LoadedScenes()) {
        auto roots = s->GetRootGameObjects();
        for (GameObject* r : roots) DestroyNow(r);
    }
    // A copy is needed because DestroyNow erases from assetRoots.
    auto assets = L().assetRoots;
    for (GameObject* a : assets) DestroyNow(a);
    auto& l = L();
    for (auto& v : l.list) v.clear();
    for (auto& d : l.dirty) d = false;
    // Also drops starts and destroys that were queued by callbacks during the teardown.
    l.pendingStart.clear();
    l.destroys.clear();
    l.assetRoots.clear();
}

bool World::Building() { return g_building > 0; }
// Scopes may nest; callbacks stay held back until the outermost one ends. Ending it runs nothing
// by itself, so the finished tree needs World::Activate.
BuildScope::BuildScope() { ++g_building; }
BuildScope::~BuildScope() { --g_building; }

}  // namespace engine
