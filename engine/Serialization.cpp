#include "engine/Serialization.h"

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/PersistentEvent.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace engine {

namespace {
std::unordered_map<std::string, std::unique_ptr<Json>>& FileCache() {
    static std::unordered_map<std::string, std::unique_ptr<Json>>& c = *new std::unordered_map<std::string, std::unique_ptr<Json>>();
    return c;
}
struct CachedObject {
    Ref<Object> object;
    bool failed = false;
};
std::unordered_map<std::string, CachedObject>& ObjectCache() {
    static std::unordered_map<std::string, CachedObject>& c = *new std::unordered_map<std::string, CachedObject>();
    return c;
}
std::vector<std::unique_ptr<Object>>& OwnedAssets() {
    static std::vector<std::unique_ptr<Object>>& v = *new std::vector<std::unique_ptr<Object>>();
    return v;
}
int g_templateDepth = 0;

void ReadObjectProperties(const Json& j, GameObject* g, LoadContext& ctx) {
    std::string base = ctx.fieldPath;
    auto at = [&](const char* k) { ctx.fieldPath = base.empty() ? k : base + "." + k; };
    if (j.contains("name")) {
        at("name");
        std::string n;
        Codec<std::string>::Read(j["name"], n, ctx);
        g->set_name(n);
    }
    if (j.contains("tag")) {
        at("tag");
        std::string t;
        Codec<std::string>::Read(j["tag"], t, ctx);
        g->set_tag(t);
    }
    if (j.contains("layer")) {
        at("layer");
        const Json& l = j["layer"];
        int layer = -1;
        if (l.is_number_integer()) layer = l.get<int>();
        else if (l.is_string()) layer = LayerMask::NameToLayer(l.get<std::string>());
        if (layer < 0 || layer >= LayerMask::kLayerCount) ctx.Error("unknown layer " + l.dump());
        else g->set_layer(layer);
    }
    if (j.contains("active")) {
        at("active");
        bool a = true;
        Codec<bool>::Read(j["active"], a, ctx);
        g->SetActive(a);
    }
    Transform* t = g->transform();
    if (j.contains("position")) {
        at("position");
        Vector3 p = t->localPosition();
        Codec<Vector3>::Read(j["position"], p, ctx);
        t->set_localPosition(p);
    }
    if (j.contains("rotation")) {
        at("rotation");
        Quaternion q = t->localRotation();
        Codec<Quaternion>::Read(j["rotation"], q, ctx);
        t->set_localRotation(q);
    }
    if (j.contains("scale")) {
        at("scale");
        Vector3 s = t->localScale();
        Codec<Vector3>::Read(j["scale"], s, ctx);
        t->set_localScale(s);
    }
    ctx.fieldPath = base;
}

void RegisterId(const Json& j, Object* o, LoadContext& ctx) {
    if (!j.contains("id")) return;
    if (!j["id"].is_number_integer()) {
        ctx.Error("\"id\" must be an integer");
        return;
    }
    int64_t id = j["id"].get<int64_t>();
    if (!ctx.ids.emplace(id, o).second) ctx.Error("duplicate id " + std::to_string(id));
}

void ReadComponents(const Json& list, GameObject* g, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"components\" must be a list");
        return;
    }
    std::string base = ctx.fieldPath;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        ctx.fieldPath = base + "components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        ctx.fieldPath += "(" + typeName + ")";
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || type->kind != TypeInfo::Kind::Component || !type->addTo) {
            ctx.Error("unknown component type");
            continue;
        }
        Component* comp = type->addTo(g);
        RegisterId(c, comp, ctx);
        if (c.contains("enabled")) {
            bool e = true;
            Codec<bool>::Read(c["enabled"], e, ctx);
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->set_enabled(e);
        }
        if (c.contains("fields")) {
            std::string saved = ctx.fieldPath;
            ctx.fieldPath += ".";
            const TypeInfo* actual = comp->GetTypeInfo() ? comp->GetTypeInfo() : type;
            ctx.fieldPath.pop_back();
            actual->ReadFields(comp, c["fields"], ctx);
            ctx.fieldPath = saved;
        }
    }
    ctx.fieldPath = base;
}

void ReadChildren(const Json& list, GameObject* g, Scene* scene, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"children\" must be a list");
        return;
    }
    std::string base = ctx.fieldPath;
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.fieldPath = base + "children[" + std::to_string(i) + "]/";
        Serializer::ReadTree(list[i], g->transform(), scene, ctx);
    }
    ctx.fieldPath = base;
}

void ApplyOverrides(const Json& list, GameObject* root, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"overrides\" must be a list");
        return;
    }
    std::string base = ctx.fieldPath;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& o = list[i];
        ctx.fieldPath = base + "overrides[" + std::to_string(i) + "]";
        if (!o.is_object()) {
            ctx.Error("an override is an object");
            continue;
        }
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
            if (o.contains("fields")) comp->GetTypeInfo()->ReadFields(comp, o["fields"], ctx);
            if (o.contains("enabled"))
                if (auto* b = dynamic_cast<Behaviour*>(comp)) b->set_enabled(o["enabled"].get<bool>());
        }
        RegisterId(o, target, ctx);
    }
    ctx.fieldPath = base;
}

GameObject* NewTreeObject(const std::string& name, Transform* parent, Scene* scene, LoadContext& ctx) {
    GameObject* g = World::NewObject(name, parent ? nullptr : scene, ctx.buildAssets && !parent);
    if (parent) g->transform()->SetParent(parent, false);
    return g;
}

void CollectIds(const GameObject* g, SaveContext& ctx, int64_t& next) {
    ctx.ids[g] = next++;
    for (auto& c : g->components()) ctx.ids[c.get()] = next++;
    for (Transform* ch : g->transform()->children()) CollectIds(ch->gameObject(), ctx, next);
}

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
        if (dynamic_cast<Transform*>(c.get())) continue;
        const TypeInfo* type = c->GetTypeInfo();
        if (!type || !type->addTo) {
            Debug::LogError("component of an unregistered type on '" + g->name() + "' is not copied");
            continue;
        }
        Json cj = Json::object();
        cj["type"] = type->name;
        cj["id"] = ctx.ids[c.get()];
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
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

GameObject* Serializer::ReadTree(const Json& j, Transform* parent, Scene* scene, LoadContext& ctx) {
    BuildScope building;  // fields are read before anything wakes
    if (!j.is_object()) {
        ctx.Error("an object entry must be a JSON object");
        return nullptr;
    }
    GameObject* g = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            ctx.Error("\"template\" must be a resource path");
            return nullptr;
        }
        std::string path = j["template"].get<std::string>();
        if (g_templateDepth > 16) {
            ctx.Error("templates nested too deeply (a cycle?) at " + path);
            return nullptr;
        }
        const Json* file = LoadFile(path, ctx);
        if (!file) return nullptr;
        if (!file->contains("root")) {
            ctx.Error(path + " is not a template (no \"root\")");
            return nullptr;
        }
        LoadContext inner;
        inner.file = path;
        inner.strict = ctx.strict;
        inner.buildAssets = ctx.buildAssets;
        ++g_templateDepth;
        g = ReadTree((*file)["root"], parent, scene, inner);
        inner.RunFixups();
        --g_templateDepth;
        for (auto& e : inner.errors) ctx.errors.push_back(e);
        for (auto& e : inner.events) ctx.events.push_back(e);
        if (!g) return nullptr;
        ReadObjectProperties(j, g, ctx);
        RegisterId(j, g, ctx);
        if (j.contains("overrides")) ApplyOverrides(j["overrides"], g, ctx);
    } else {
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
        g = NewTreeObject(name, parent, scene, ctx);
        RegisterId(j, g, ctx);
        std::string base = ctx.fieldPath;
        ctx.fieldPath = base + name + "/";
        std::string saved = ctx.fieldPath;
        ctx.fieldPath.pop_back();
        ReadObjectProperties(j, g, ctx);
        ctx.fieldPath = saved;
        ctx.fieldPath = base + name + ":";
        if (j.contains("components")) ReadComponents(j["components"], g, ctx);
        ctx.fieldPath = base;
    }
    if (j.contains("children")) {
        std::string base = ctx.fieldPath;
        ctx.fieldPath = base + g->name() + "/";
        ReadChildren(j["children"], g, scene, ctx);
        ctx.fieldPath = base;
    }
    if (j.contains("components") && j.contains("template")) ReadComponents(j["components"], g, ctx);
    return g;
}

Json Serializer::WriteTree(const GameObject* root) {
    SaveContext ctx;
    int64_t next = 1;
    CollectIds(root, ctx, next);
    return WriteObject(root, ctx);
}

const Json* Serializer::LoadFile(const std::string& path, LoadContext& ctx) {
    auto& cache = FileCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    auto text = Resources::LoadText(path);
    if (!text) {
        ctx.Error("resource not found: " + path);
        return nullptr;
    }
    try {
        auto j = std::make_unique<Json>(Json::parse(*text));
        const Json* out = j.get();
        cache[path] = std::move(j);
        return out;
    } catch (const std::exception& e) {
        ctx.Error("malformed JSON in " + path + ": " + e.what());
        return nullptr;
    }
}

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
        ctx.RunFixups();
    } catch (const std::exception& e) {
        ctx.Error(std::string("unreadable value: ") + e.what());
    }
    ValidateEvents(ctx);
    return roots;
}

void Serializer::ValidateEvents(LoadContext& ctx) {
    for (auto& [event, where] : ctx.events) {
        std::string err = event->Validate();
        if (!err.empty()) ctx.errors.push_back(ctx.file + ": " + where + ": " + err);
    }
    ctx.events.clear();
}

void Serializer::ResetCache() { FileCache().clear(); }

// ---------------------------------------------------------------- Resources objects

Object* Resources::LoadObject(const std::string& path) {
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
                obj->set_name(path.substr(path.find_last_of('/') + 1));
                if (auto* so = dynamic_cast<ScriptableObject*>(obj.get())) so->set_assetPath(path);
                cache[path] = {Ref<Object>(obj.get()), false};
                if (file->contains("fields")) type->ReadFields(obj.get(), (*file)["fields"], ctx);
                ctx.RunFixups();
                result = obj.get();
                OwnedAssets().push_back(std::move(obj));
            }
        } else if (file) {
            ctx.Error("not a template or asset (needs \"root\" or \"type\")");
        }
    } catch (const std::exception& e) {
        ctx.Error(std::string("unreadable value: ") + e.what());
    }
    Serializer::ValidateEvents(ctx);
    if (!ctx.ok()) {
        LogErrors(ctx);
        if (auto* g = dynamic_cast<GameObject*>(result)) World::DestroyImmediate(g);
        cache[path] = {Ref<Object>(), true};
        return nullptr;
    }
    return result;
}

void Resources::UnloadAll() {
    ObjectCache().clear();
    OwnedAssets().clear();
    Serializer::ResetCache();
}

// ---------------------------------------------------------------- Instantiate

namespace {
GameObject* CloneTree(const GameObject* original, Transform* parent) {
    if (!IsAlive(original)) {
        Debug::LogError("cannot instantiate a destroyed object");
        return nullptr;
    }
    Json j = Serializer::WriteTree(original);
    LoadContext ctx;
    ctx.file = "copy of " + original->name();
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
    GameObject* g = nullptr;
    {
        BuildScope building;
        g = Serializer::ReadTree(j, parent, scene, ctx);
        ctx.RunFixups();
    }
    LogErrors(ctx);
    if (g) g->set_name(original->name() + "(Clone)");
    return g;
}
}  // namespace

GameObject* World::Instantiate(const GameObject* original) {
    GameObject* g = CloneTree(original, nullptr);
    if (g) {
        g->transform()->set_position(original->transform()->position());
        g->transform()->set_rotation(original->transform()->rotation());
        Activate(g);
    }
    return g;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    GameObject* g = CloneTree(original, parent);
    if (g) {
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
        g->transform()->SetPositionAndRotation(position, rotation);
        Activate(g);
    }
    return g;
}

}  // namespace engine
