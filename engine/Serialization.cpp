/*
 * Turns JSON files into live object trees and back, and copies live trees directly for
 * Instantiate. Scenes, templates and assets share one path: the file is parsed once into a cache,
 * ReadTree builds the objects under a BuildScope, and fixups run once the objects they may refer
 * to exist. Events are validated after that. Errors gather in the load context with the path of
 * the field they concern, so one bad entry need not stop the rest. The file and object caches are
 * shared state that Resources::UnloadAll clears together.
 */
#include "engine/Serialization.h"

#include <charconv>
#include <deque>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/PersistentEvent.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// Allocated once and never destroyed, so use during program exit does not depend on destruction
// order. Callers hold raw pointers to the parsed values, so an entry must not be cleared or
// replaced while a tree is being read from it.
std::unordered_map<std::string, std::unique_ptr<Json>>& FileCache() {
    static std::unordered_map<std::string, std::unique_ptr<Json>>& c = *new std::unordered_map<std::string, std::unique_ptr<Json>>();
    return c;
}
// Files queued to be parsed ahead of need, and every path ever queued (each is walked once).
struct PrefetchQueue {
    std::deque<std::string> queue;
    std::unordered_set<std::string> seen;
};
PrefetchQueue& Prefetches() {
    static PrefetchQueue& q = *new PrefetchQueue();
    return q;
}
// The outcome of one load by path. A failed entry is not tried again until the cache is cleared;
// an entry that did not fail but whose object is gone is loaded anew.
struct CachedObject {
    Ref<Object> object;
    bool failed = false;
};
std::unordered_map<std::string, CachedObject>& ObjectCache() {
    static std::unordered_map<std::string, CachedObject>& c = *new std::unordered_map<std::string, CachedObject>();
    return c;
}
// Owns the objects created from "type" files; the object cache only refers to them. Template roots
// are not kept here, as World creates them.
std::vector<std::unique_ptr<Object>>& OwnedAssets() {
    static std::vector<std::unique_ptr<Object>>& v = *new std::vector<std::unique_ptr<Object>>();
    return v;
}
// Template reads now in progress. Each template gets a fresh LoadContext, so the depth has to be
// counted outside the contexts.
int g_templateDepth = 0;

// Serves new objects, template instances and overrides alike. A key that is absent leaves its
// property alone, so an override holding only "position" moves the object and keeps its name, tag
// and the rest.
void ReadObjectProperties(const Json& j, GameObject* g, LoadContext& ctx) {
    // One pass over the entry's keys; the properties then apply in their fixed order.
    enum { kName, kTag, kLayer, kActive, kPosition, kRotation, kScale, kCount };
    static constexpr const char* kKeys[kCount] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};
    // A null entry means the key is absent.
    const Json* v[kCount] = {};
    for (auto it = j.begin(); it != j.end(); ++it)
        for (int k = 0; k < kCount; ++k)
            if (!v[k] && it.key() == kKeys[k]) {
                v[k] = &it.value();
                break;
            }
    const size_t base = ctx.fieldPath.size();
    // The path buffer is shared by the whole load. Trimming it to the base before adding a key
    // makes an error name the field being read and not the one before it.
    auto at = [&](int k) {
        ctx.fieldPath.resize(base);
        detail::AppendName(ctx.fieldPath, kKeys[k]);
    };
    if (v[kName]) {
        at(kName);
        std::string n;
        Codec<std::string>::Read(*v[kName], n, ctx);
        g->set_name(n);
    }
    if (v[kTag]) {
        at(kTag);
        std::string t;
        Codec<std::string>::Read(*v[kTag], t, ctx);
        g->set_tag(t);
    }
    if (v[kLayer]) {
        at(kLayer);
        const Json& l = *v[kLayer];
        // A value that is neither an integer nor a string stays at -1 and is reported by the range
        // check below, leaving the object's layer as it was.
        int layer = -1;
        if (l.is_number_integer()) layer = l.get<int>();
        else if (l.is_string()) layer = LayerMask::NameToLayer(l.get<std::string>());
        if (layer < 0 || layer >= LayerMask::kLayerCount) ctx.Error("unknown layer " + l.dump());
        else g->set_layer(layer);
    }
    if (v[kActive]) {
        at(kActive);
        bool a = true;
        Codec<bool>::Read(*v[kActive], a, ctx);
        g->SetActive(a);
    }
    Transform* t = g->transform();
    if (v[kPosition]) {
        at(kPosition);
        // Seeded with the present position, so whatever the codec does not write stays unchanged.
        // Rotation and scale do the same.
        Vector3 p = t->localPosition();
        Codec<Vector3>::Read(*v[kPosition], p, ctx);
        t->set_localPosition(p);
    }
    if (v[kRotation]) {
        at(kRotation);
        Quaternion q = t->localRotation();
        Codec<Quaternion>::Read(*v[kRotation], q, ctx);
        t->set_localRotation(q);
    }
    if (v[kScale]) {
        at(kScale);
        Vector3 sc = t->localScale();
        Codec<Vector3>::Read(*v[kScale], sc, ctx);
        t->set_localScale(sc);
    }
    ctx.fieldPath.resize(base);
}

// Ids are optional and belong to one context, which means one file. They give the fixups a way to
// find objects by number.
void RegisterId(const Json& j, Object* o, LoadContext& ctx) {
    auto idIt = j.find("id");
    if (idIt == j.end()) return;
    if (!idIt->is_number_integer()) {
        ctx.Error("\"id\" must be an integer");
        return;
    }
    int64_t id = idIt->get<int64_t>();
    // The first holder of an id keeps it; a later one is reported and not registered.
    if (!ctx.ids.emplace(id, o).second) ctx.Error("duplicate id " + std::to_string(id));
}

// Adds the components in list order. An entry with no usable type is reported and skipped, and the
// others are still read.
void ReadComponents(const Json& list, GameObject* g, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"components\" must be a list");
        return;
    }
    const size_t base = ctx.fieldPath.size();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        ctx.fieldPath.resize(base);
        ctx.fieldPath += "components";
        detail::AppendIndex(ctx.fieldPath, i);
        auto typeIt = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || typeIt == c.end() || !typeIt->is_string()) {
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        ctx.fieldPath += '(';
        ctx.fieldPath += typeName;
        ctx.fieldPath += ')';
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // Assets are refused here, as are component types that have no way to be added.
        if (!type || type->kind != TypeInfo::Kind::Component || !type->addTo) {
            ctx.Error("unknown component type");
            continue;
        }
        Component* comp = type->addTo(g);
        RegisterId(c, comp, ctx);
        if (auto e = c.find("enabled"); e != c.end()) {
            bool enabled = true;
            Codec<bool>::Read(*e, enabled, ctx);
            // "enabled" has no effect on a component that is not a Behaviour.
            if (auto* b = ComponentCast<Behaviour>(comp)) b->set_enabled(enabled);
        }
        if (auto f = c.find("fields"); f != c.end()) {
            // The fields are read with the type the component itself reports, and with the named
            // type only when it reports none.
            const TypeInfo* actual = comp->GetTypeInfo() ? comp->GetTypeInfo() : type;
            actual->ReadFields(comp, *f, ctx);
        }
    }
    ctx.fieldPath.resize(base);
}

// A child that cannot be built has been reported by ReadTree, so its result is not checked and its
// siblings go on.
void ReadChildren(const Json& list, GameObject* g, Scene* scene, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"children\" must be a list");
        return;
    }
    const size_t base = ctx.fieldPath.size();
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.fieldPath.resize(base);
        ctx.fieldPath += "children";
        detail::AppendIndex(ctx.fieldPath, i);
        ctx.fieldPath += '/';
        Serializer::ReadTree(list[i], g->transform(), scene, ctx);
    }
    ctx.fieldPath.resize(base);
}

// Changes a template's tree after it is built. Entries apply in list order, so when two set the
// same property the later one wins. An entry whose target is not found is reported and skipped
// whole, its id included.
void ApplyOverrides(const Json& list, GameObject* root, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"overrides\" must be a list");
        return;
    }
    const size_t base = ctx.fieldPath.size();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& o = list[i];
        ctx.fieldPath.resize(base);
        ctx.fieldPath += "overrides";
        detail::AppendIndex(ctx.fieldPath, i);
        if (!o.is_object()) {
            ctx.Error("an override is an object");
            continue;
        }
        // Without a path, or with an empty one, the entry applies to the template's root.
        GameObject* target = root;
        if (o.contains("path") && o["path"].is_string() && !o["path"].get<std::string>().empty()) {
            Transform* t = root->transform()->Find(o["path"].get<std::string>());
            if (!t) {
                ctx.Error("no child at path '" + o["path"].get<std::string>() + "'");
                continue;
            }
            target = t->gameObject();
        }
        ReadObjectProperties(o, target, ctx);
        if (o.contains("component")) {
            std::string typeName = o["component"].is_string() ? o["component"].get<std::string>() : "";
            const TypeInfo* type = TypeRegistry::Find(typeName);
            int index = o.contains("index") && o["index"].is_number_integer() ? o["index"].get<int>() : 0;
            Component* comp = nullptr;
            if (type) {
                int seen = 0;
                for (auto& c : target->components()) {
                    const TypeInfo* ct = c->GetTypeInfo();
                    // The index counts matches only, derived types included. On an object with a
                    // Toggle and then a Button, component "Selectable" with index 1 picks the
                    // Button. The counter must stay last in the condition, or components of other
                    // types would be counted too.
                    if (ct && ct->IsA(type) && seen++ == index) {
                        comp = c.get();
                        break;
                    }
                }
            }
            if (!comp) {
                ctx.Error("no component '" + typeName + "' to override on '" + target->name() + "'");
                continue;
            }
            // The type cannot be null here, since the component was matched by it.
            if (o.contains("fields")) comp->GetTypeInfo()->ReadFields(comp, o["fields"], ctx);
            if (o.contains("enabled"))
                if (auto* b = ComponentCast<Behaviour>(comp)) b->set_enabled(o["enabled"].get<bool>());
        }
        // Gives an object inside the template an id in the outer file. The template's own ids live
        // in a separate context, so this is how the outer file can refer to such an object.
        RegisterId(o, target, ctx);
    }
    ctx.fieldPath.resize(base);
}

// Shared by reading and cloning. Scene and asset flag are passed for a root only; a child goes
// under its parent with its local values kept.
GameObject* NewTreeObject(const std::string& name, Transform* parent, Scene* scene, LoadContext& ctx) {
    GameObject* g = World::NewObject(name, parent ? nullptr : scene, ctx.buildAssets && !parent);
    if (parent) g->transform()->SetParent(parent, false);
    return g;
}

// Numbers the whole tree before writing starts, so that a reference can point to an object written
// later. Each object comes first, then its components, then its children: a root with a Transform
// and a Button takes 1, 2 and 3, and its first child takes 4.
void CollectIds(const GameObject* g, SaveContext& ctx, int64_t& next) {
    ctx.ids[g] = next++;
    for (auto& c : g->components()) ctx.ids[c.get()] = next++;
    for (Transform* ch : g->transform()->children()) CollectIds(ch->gameObject(), ctx, next);
}

// Writes the keys that ReadTree reads, so the two must change together.
Json WriteObject(const GameObject* g, SaveContext& ctx) {
    Json o = Json::object();
    o["id"] = ctx.ids[g];
    o["name"] = g->name();
    o["tag"] = g->tag();
    o["layer"] = g->layer();
    o["active"] = g->activeSelf();
    Transform* t = g->transform();
    o["position"] = Codec<Vector3>::Write(t->localPosition(), ctx);
    o["rotation"] = Codec<Quaternion>::Write(t->localRotation(), ctx);
    o["scale"] = Codec<Vector3>::Write(t->localScale(), ctx);
    Json comps = Json::array();
    for (auto& c : g->components()) {
        // The Transform is already written as the object's position, rotation and scale.
        if (dynamic_cast<Transform*>(c.get())) continue;
        const TypeInfo* type = c->GetTypeInfo();
        // Without addTo the reader could not add the component back, so it is logged and left out.
        if (!type || !type->addTo) {
            Debug::LogError("component of an unregistered type on '" + g->name() + "' is not copied");
            continue;
        }
        Json cj = Json::object();
        cj["type"] = type->name;
        cj["id"] = ctx.ids[c.get()];
        if (auto* b = ComponentCast<Behaviour>(c.get())) cj["enabled"] = b->enabled();
        cj["fields"] = type->WriteFields(c.get(), ctx);
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* ch : t->children()) children.push_back(WriteObject(ch->gameObject(), ctx));
    o["children"] = std::move(children);
    return o;
}

void LogErrors(const LoadContext& ctx) {
    for (const auto& e : ctx.errors) Debug::LogError(e);
}
}  // namespace

// Builds one entry and what lies below it. An entry with "template" builds the named file's root
// first and then applies its own properties, id and overrides; any other entry makes a new object.
// Both then add their children. Null is returned, with the reason in the context, when the entry
// itself cannot be built.
GameObject* Serializer::ReadTree(const Json& j, Transform* parent, Scene* scene, LoadContext& ctx) {
    BuildScope building;  // fields are read before anything wakes
    if (!j.is_object()) {
        ctx.Error("an object entry must be a JSON object");
        return nullptr;
    }
    GameObject* g = nullptr;
    const auto templateIt = j.find("template");
    const auto componentsIt = j.find("components");
    if (templateIt != j.end()) {
        if (!templateIt->is_string()) {
            ctx.Error("\"template\" must be a resource path");
            return nullptr;
        }
        const std::string& path = templateIt->get_ref<const std::string&>();
        // Stops templates that name each other in a circle. Depths 0 to 16 pass, so 17 levels may
        // nest and the next is refused.
        if (g_templateDepth > 16) {
            ctx.Error("templates nested too deeply (a cycle?) at " + path);
            return nullptr;
        }
        const Json* file = LoadFile(path, ctx);
        if (!file) return nullptr;
        const auto rootIt = file->find("root");
        if (rootIt == file->end()) {
            ctx.Error(path + " is not a template (no \"root\")");
            return nullptr;
        }
        // A context of its own keeps the template's ids apart from the outer file's: id 1 may
        // stand for a different object in each.
        LoadContext inner;
        inner.file = path;
        inner.strict = ctx.strict;
        inner.buildAssets = ctx.buildAssets;
        ++g_templateDepth;
        g = ReadTree(*rootIt, parent, scene, inner);
        // Must run before the inner context goes away, since its ids are needed to resolve the
        // template's references.
        inner.RunFixups();
        --g_templateDepth;
        // Handed on before the null check, so the reasons for a failed template reach the caller.
        for (auto& e : inner.errors) ctx.errors.push_back(std::move(e));
        // Validation is left to the outermost load, which does it after its own fixups.
        for (auto& e : inner.events) ctx.events.push_back(std::move(e));
        if (!g) return nullptr;
        ReadObjectProperties(j, g, ctx);
        RegisterId(j, g, ctx);
        if (auto o = j.find("overrides"); o != j.end()) ApplyOverrides(*o, g, ctx);
    } else {
        // Held as a static string so that the name can be bound by reference in either case
        // without a copy.
        static const std::string kDefaultName = "GameObject";
        const auto nameIt = j.find("name");
        const std::string& name =
            nameIt != j.end() && nameIt->is_string() ? nameIt->get_ref<const std::string&>() : kDefaultName;
        g = NewTreeObject(name, parent, scene, ctx);
        RegisterId(j, g, ctx);
        const size_t base = ctx.fieldPath.size();
        ctx.fieldPath += name;
        ReadObjectProperties(j, g, ctx);
        ctx.fieldPath += ':';
        if (componentsIt != j.end()) ReadComponents(*componentsIt, g, ctx);
        ctx.fieldPath.resize(base);
    }
    // Runs after the overrides, so an override's path cannot reach a child that this same entry
    // adds.
    if (auto children = j.find("children"); children != j.end()) {
        const size_t base = ctx.fieldPath.size();
        ctx.fieldPath += g->name();
        ctx.fieldPath += '/';
        ReadChildren(*children, g, scene, ctx);
        ctx.fieldPath.resize(base);
    }
    // Components added on top of a template. A plain entry has read its own above, hence the test
    // for both keys. Coming after the overrides, they do not count towards an override's index.
    if (componentsIt != j.end() && templateIt != j.end()) ReadComponents(*componentsIt, g, ctx);
    return g;
}

Json Serializer::WriteTree(const GameObject* root) {
    SaveContext ctx;
    int64_t next = 1;
    CollectIds(root, ctx, next);
    return WriteObject(root, ctx);
}

namespace {
// The file read and parsed into the cache, with the bytes read; null and why when it is missing or malformed.
const Json* ParseIntoCache(const std::string& path, size_t& bytes, std::string& error) {
    auto text = Resources::LoadText(path);
    if (!text) {
        error = "resource not found: " + path;
        return nullptr;
    }
    // Set before parsing, so a malformed file also counts against a prefetch step's budget.
    bytes = text->size();
    try {
        auto j = std::make_unique<Json>(Json::parse(*text));
        const Json* out = j.get();
        // Only a file that parsed is stored. A failed one is read again by the next load, which
        // can then report it too.
        FileCache()[path] = std::move(j);
        return out;
    } catch (const std::exception& e) {
        error = "malformed JSON in " + path + ": " + e.what();
        return nullptr;
    }
}
}  // namespace

// Returns a pointer into the cache, valid until ResetCache. The error is added to the caller's
// context on each failed attempt.
const Json* Serializer::LoadFile(const std::string& path, LoadContext& ctx) {
    auto& cache = FileCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    size_t bytes = 0;
    std::string error;
    const Json* parsed = ParseIntoCache(path, bytes, error);
    if (!parsed) ctx.Error(error);
    return parsed;
}

namespace {
// Queues the paths of the templates and assets a parsed file names.
void QueueNamed(const Json& j, PrefetchQueue& q) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if ((it.key() == "asset" || it.key() == "template") && it->is_string()) {
                const std::string& named = it->get_ref<const std::string&>();
                // Marking the path as seen before it is read keeps files that name each other from
                // being queued forever.
                if (q.seen.insert(named).second) q.queue.push_back(named);
            } else if (it->is_structured()) {
                QueueNamed(*it, q);
            }
        }
    } else if (j.is_array()) {
        for (const Json& e : j)
            if (e.is_structured()) QueueNamed(e, q);
    }
}
}  // namespace

// Only queues the path; PrefetchStep does the reading.
void Serializer::Prefetch(const std::string& path) {
    PrefetchQueue& q = Prefetches();
    if (q.seen.insert(path).second) q.queue.push_back(path);
}

// Parses queued files until the byte budget is used up, and returns whether more are waiting. The
// budget is checked between files, so the last may overshoot: with 1000 bytes and files of 600 and
// 700, both are read in one step.
bool Serializer::PrefetchStep(size_t bytes) {
    PrefetchQueue& q = Prefetches();
    auto& cache = FileCache();
    size_t read = 0;
    while (!q.queue.empty() && read < bytes) {
        const std::string path = std::move(q.queue.front());
        q.queue.pop_front();
        const Json* parsed = nullptr;
        // A cached file costs nothing from the budget but is still walked, since an ordinary load
        // does not queue what it names.
        if (auto it = cache.find(path); it != cache.end()) {
            parsed = it->second.get();
        } else {
            size_t fileBytes = 0;
            std::string error;
            parsed = ParseIntoCache(path, fileBytes, error);
            read += fileBytes;
            // A file that is missing or broken is left to the load that needs it, which reports it.
            if (!parsed) continue;
        }
        QueueNamed(*parsed, q);
    }
    return !q.queue.empty();
}

// Returns the roots that could be built, which may be only some of them; the caller must look at
// the context for errors.
std::vector<GameObject*> Serializer::BuildScene(const std::string& path, Scene* scene, LoadContext& ctx) {
    std::vector<GameObject*> roots;
    ctx.file = path;
    const Json* file = LoadFile(path, ctx);
    if (!file) return roots;
    if (!file->contains("objects") || !(*file)["objects"].is_array()) {
        ctx.Error("a scene file needs an \"objects\" list");
        return roots;
    }
    try {
        BuildScope building;
        for (const Json& o : (*file)["objects"])
            if (GameObject* g = ReadTree(o, nullptr, scene, ctx)) roots.push_back(g);
        // Waits for all roots, so that objects may refer to others in a later root.
        ctx.RunFixups();
    } catch (const std::exception& e) {
        // A JSON value of the wrong kind throws when read. The roots finished before it are still
        // returned.
        ctx.Error(std::string("unreadable value: ") + e.what());
    }
    ValidateEvents(ctx);
    return roots;
}

// Must run after the fixups, so that events are checked with their references filled in. The list
// is emptied at the end, so a second call reports nothing twice.
void Serializer::ValidateEvents(LoadContext& ctx) {
    for (auto& [event, where] : ctx.events) {
        std::string err = event->Validate();
        // Uses the path stored with the event, because the context's own field path has moved on
        // by now.
        if (!err.empty()) ctx.errors.push_back(ctx.file + ": " + where + ": " + err);
    }
    ctx.events.clear();
}

// Ends the life of every pointer LoadFile has returned. Clearing the seen set lets the same paths
// be queued again.
void Serializer::ResetCache() {
    FileCache().clear();
    Prefetches().queue.clear();
    Prefetches().seen.clear();
}

// ---------------------------------------------------------------- Resources objects

Object* Resources::LoadObject(const std::string& path) {
    // While an object lives, the same path gives the same object. A path that failed returns null
    // at once and does not log its errors again.
    auto& cache = ObjectCache();
    if (auto it = cache.find(path); it != cache.end()) {
        if (it->second.failed) return nullptr;
        if (Object* o = it->second.object.get()) return o;
    }
    LoadContext ctx;
    ctx.file = path;
    ctx.strict = true;
    Object* result = nullptr;
    const Json* file = Serializer::LoadFile(path, ctx);
    try {
        if (file && file->contains("root")) {
            ctx.buildAssets = true;
            BuildScope building;
            GameObject* root = Serializer::ReadTree((*file)["root"], nullptr, nullptr, ctx);
            if (root) cache[path] = {Ref<Object>(root), false};  // cached first: templates may name themselves
            ctx.RunFixups();
            result = root;
        } else if (file && file->contains("type") && (*file)["type"].is_string()) {
            std::string typeName = (*file)["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || type->kind != TypeInfo::Kind::Asset || !type->create) {
                ctx.Error("unknown asset type '" + typeName + "'");
            } else {
                std::unique_ptr<Object> obj(type->create());
                // "Items/Sword" is named "Sword". Without a slash the search result wraps round to
                // 0 and the whole path is used.
                obj->set_name(path.substr(path.find_last_of('/') + 1));
                if (auto* so = dynamic_cast<ScriptableObject*>(obj.get())) so->set_assetPath(path);
                // Entered before the fields are read, so a field that leads back to this path
                // finds this object instead of loading it again.
                cache[path] = {Ref<Object>(obj.get()), false};
                if (file->contains("fields")) type->ReadFields(obj.get(), (*file)["fields"], ctx);
                ctx.RunFixups();
                result = obj.get();
                // Ownership moves here only once the fields and fixups went through without an
                // exception; until then the local pointer destroys the object.
                OwnedAssets().push_back(std::move(obj));
            }
        } else if (file) {
            ctx.Error("not a template or asset (needs \"root\" or \"type\")");
        }
    } catch (const std::exception& e) {
        ctx.Error(std::string("unreadable value: ") + e.what());
    }
    Serializer::ValidateEvents(ctx);
    // One error fails the whole load: a template's tree is destroyed, and the early cache entry is
    // replaced by a failed one so that nothing half-read is handed out later.
    if (!ctx.ok()) {
        LogErrors(ctx);
        if (auto* g = dynamic_cast<GameObject*>(result)) World::DestroyImmediate(g);
        cache[path] = {Ref<Object>(), true};
        return nullptr;
    }
    return result;
}

// Destroys the assets made from "type" files, so raw pointers to them end here. Failed paths are
// forgotten as well and may be tried again.
void Resources::UnloadAll() {
    ObjectCache().clear();
    OwnedAssets().clear();
    Serializer::ResetCache();
}

// ---------------------------------------------------------------- Instantiate

namespace {
// A component and its copy, noted while the tree is built for the later pass that copies the
// fields.
struct ComponentCopy {
    const Component* from;
    Component* to;
    const TypeInfo* type;
};

// The object, its components and its children as reading the tree's written form builds them; the
// components' fields are copied once the whole tree stands, so that references find their copies.
GameObject* CloneObject(const GameObject* original, Transform* parent, Scene* scene, const GameObject* root,
                        CloneContext& ctx, std::vector<ComponentCopy>& components) {
    GameObject* g = NewTreeObject(original->name(), parent, scene, ctx.load);  // a copy is never a template
    // Maps each original to its copy, which lets a reference inside the tree be turned to the
    // copy's own object.
    ctx.copies.emplace(original, g);
    g->set_tag(original->tag());
    const int layer = original->layer();
    if (layer < 0 || layer >= LayerMask::kLayerCount) ctx.load.Error("unknown layer " + std::to_string(layer));
    else g->set_layer(layer);
    g->SetActive(original->activeSelf());
    const Transform* from = original->transform();
    Transform* t = g->transform();
    t->set_localPosition(from->localPosition());
    // Gives the copy a unit rotation even where the original's has drifted from length 1.
    t->set_localRotation(glm::normalize(from->localRotation()));
    t->set_localScale(from->localScale());
    for (const auto& c : original->components()) {
        const Component& comp = *c;
        if (typeid(comp) == typeid(Transform)) continue;  // a final class: no cast search
        const TypeInfo* type = c->GetTypeInfo();
        if (!type || !type->addTo) {
            Debug::LogError("component of an unregistered type on '" + original->name() + "' is not copied");
            // A null copy tells this component apart from objects outside the tree, which have no
            // entry at all.
            ctx.copies.emplace(c.get(), nullptr);
            continue;
        }
        Component* copy = type->addTo(g);
        ctx.copies.emplace(c.get(), copy);
        if (auto* b = ComponentCast<Behaviour>(c.get()))
            if (auto* cb = ComponentCast<Behaviour>(copy)) cb->set_enabled(b->enabled());
        components.push_back({c.get(), copy, copy->GetTypeInfo() ? copy->GetTypeInfo() : type});
    }
    // By index, passing over the copy's own root: a copy made under the original joins these lists.
    for (size_t i = 0; i < from->children().size(); ++i) {
        const GameObject* child = from->children()[i]->gameObject();
        if (child != root) CloneObject(child, t, scene, root ? root : g, ctx, components);
    }
    return g;
}

// Builds the copy but does not activate it: the Instantiate overloads place it first and then
// activate it, so its components wake in their final position.
GameObject* CloneTree(const GameObject* original, Transform* parent) {
    if (!IsAlive(original)) {
        Debug::LogError("cannot instantiate a destroyed object");
        return nullptr;
    }
    CloneContext ctx;
    ctx.original = original;
    ctx.load.file = "copy of " + original->name();
    // A copy with a parent joins the parent's scene, and one without joins the active scene.
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
    GameObject* g = nullptr;
    {
        BuildScope building;
        std::vector<ComponentCopy> components;
        g = CloneObject(original, parent, scene, nullptr, ctx, components);
        // Needs the finished map of copies, since a field may refer to an object that was cloned
        // after its own.
        for (const ComponentCopy& c : components) c.type->CopyFields(c.from, c.to, ctx);
        ctx.load.RunFixups();
    }
    // Errors in copying are logged only; the copy is still returned.
    LogErrors(ctx.load);
    // Only the root is renamed: "Enemy" becomes "Enemy(Clone)", and its children keep their names.
    g->set_name(original->name() + "(Clone)");
    return g;
}
}  // namespace

GameObject* World::Instantiate(const GameObject* original) {
    GameObject* g = CloneTree(original, nullptr);
    if (g) {
        // The clone holds the original's local values, which would misplace it without the
        // original's parent. With the parent at (10,0,0) and a local position of (1,0,0), the copy
        // has to be set to (11,0,0).
        g->transform()->set_position(original->transform()->position());
        g->transform()->set_rotation(original->transform()->rotation());
        Activate(g);
    }
    return g;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    GameObject* g = CloneTree(original, parent);
    if (g) {
        // When false, the copied local values apply under the new parent: local (1,0,0) below an
        // unrotated, unscaled parent at (5,0,0) ends up at (6,0,0). When true, the copy takes the
        // original's world position and rotation.
        if (worldPositionStays) {
            g->transform()->set_position(original->transform()->position());
            g->transform()->set_rotation(original->transform()->rotation());
        }
        Activate(g);
    }
    return g;
}

GameObject* World::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    GameObject* g = CloneTree(original, parent);
    if (g) {
        // Replaces the copied position and rotation before activation; the scale stays as copied.
        g->transform()->SetPositionAndRotation(position, rotation);
        Activate(g);
    }
    return g;
}

}  // namespace engine
