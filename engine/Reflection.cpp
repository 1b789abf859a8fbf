/*
 * Describes registered types by their fields and operations and uses that to read, write and clone
 * objects and to run calls stored as data. Reading and writing go through JSON with a context that
 * carries ids, the current field path and collected errors. Cloning copies fields directly where
 * it can and otherwise passes the value through its written form, with ids that lead references to
 * the copies. Types refer to their base by name, and the lookups start at the most derived type.
 * Stored event calls are resolved by component and operation name each time they run.
 */
#include "engine/Reflection.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/Log.h"
#include "engine/PersistentEvent.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"

namespace engine {

namespace {
// Names looked up as views, without a string made for each lookup.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// The unique_ptr keeps each TypeInfo at a fixed address while the vector grows, so the pointers in
// byName and those handed out stay valid.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
};
Registry& R() {
    // Never destroyed, so types can be looked up during static destruction too.
    static Registry& r = *new Registry();
    return r;
}

// An argument that is not a boolean, including a missing one, activates the object.
void GameObjectSetActive(GameObject& g, const Json& j) { g.SetActive(j.is_boolean() ? j.get<bool>() : true); }
}  // namespace

void LoadContext::Error(const std::string& message) {
    // Puts the known parts in front of the message, as in "file: field: message", and leaves out
    // those that are empty.
    std::string e = file.empty() ? std::string() : file + ": ";
    if (!fieldPath.empty()) e += fieldPath + ": ";
    errors.push_back(e + message);
}

void LoadContext::RunFixups() {
    // Fixups may add more (nested records); run until none are left.
    while (!fixups.empty()) {
        // The batch is moved out before it runs, because a fixup that adds another would otherwise
        // change the container under the loop. The clear puts the moved-from container back into a
        // known empty state.
        auto batch = std::move(fixups);
        fixups.clear();
        for (auto& f : batch) f(*this);
    }
}

const TypeInfo* TypeInfo::base() const {
    if (baseName.empty()) return nullptr;
    // Resolved by name on each call, so a derived type may register before its base. An
    // unregistered base name ends the chain just as an empty one does.
    return TypeRegistry::Find(baseName);
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    // Starts with the type itself, so a type counts as its own kind. A null argument gives false,
    // since the loop never compares a null t.
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // Walks from the derived type to its bases, so a field declared again in a derived type hides
    // the one of the same name below it.
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

namespace {
// The owner is the type that declares the field, because the field's functions expect the pointer
// made by that type's cast.
struct CopyStep {
    const TypeInfo* owner;
    const FieldInfo* field;
};
// Per type: its fields in the order WriteFields writes their names, each name taken by the field
// ReadFields finds for it (the most derived one), and that field by name.
struct FieldTable {
    std::vector<CopyStep> steps;
    std::unordered_map<std::string_view, CopyStep> byName;
};
struct FieldTables {
    std::mutex mutex;
    std::unordered_map<const TypeInfo*, FieldTable> byType;
};
FieldTables& Tables() {
    static FieldTables& t = *new FieldTables();
    return t;
}

// The table keeps pointers and string views into the fields of the types, so a type's field list
// must stay as it is once a table covers it.
FieldTable MakeFieldTable(const TypeInfo* type) {
    FieldTable table;
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = type; t; t = t->base()) chain.push_back(t);
    // emplace keeps the first entry for a name, and the chain runs from derived to base, so the
    // derived field wins.
    for (const TypeInfo* t : chain)
        for (const auto& f : t->fields) table.byName.emplace(std::string_view(f.name), CopyStep{t, &f});
    // Goes from the root type down. With a and b in the base and b and c in the derived type, the
    // steps are a, the derived b, then c; the second b finds its field already listed and is
    // skipped.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) {
            const CopyStep& step = table.byName.at(std::string_view(f.name));
            if (std::none_of(table.steps.begin(), table.steps.end(),
                             [&](const CopyStep& s) { return s.field == step.field; }))
                table.steps.push_back(step);
        }
    return table;
}

const FieldTable& Fields(const TypeInfo* type) {
    auto& tables = Tables();
    // Guards only the lookup and the building. The returned reference stays valid after unlocking,
    // because an unordered_map does not move its elements when it grows and nothing here erases
    // them.
    std::lock_guard<std::mutex> lock(tables.mutex);
    auto it = tables.byType.find(type);
    if (it == tables.byType.end()) it = tables.byType.emplace(type, MakeFieldTable(type)).first;
    return it->second;
}
}  // namespace

void TypeInfo::ReadFields(Object* obj, const Json& j, LoadContext& ctx) const {
    if (!j.is_object()) {
        ctx.Error("fields must be an object");
        return;
    }
    const FieldTable& table = Fields(this);
    // The length of the incoming path is remembered so that each key can be appended after cutting
    // off the previous one, and the caller gets its path back at the end.
    const size_t base = ctx.fieldPath.size();
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.fieldPath.resize(base);
        detail::AppendName(ctx.fieldPath, it.key());
        auto found = table.byName.find(std::string_view(it.key()));
        // Unknown keys are an error only in strict mode and are otherwise ignored. Fields without
        // a key in the JSON keep their present value.
        if (found == table.byName.end()) {
            if (ctx.strict) ctx.Error("unknown field of " + name);
            continue;
        }
        const TypeInfo* owner = found->second.owner;
        // Without a cast function the Object pointer itself is passed. A cast that gives null
        // skips the field without an error.
        void* p = owner->cast ? owner->cast(obj) : obj;
        if (p) found->second.field->read(p, it.value(), ctx);
    }
    ctx.fieldPath.resize(base);
}

Json TypeInfo::WriteFields(const Object* obj, SaveContext& ctx) const {
    Json out = Json::object();
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    // Writes root fields first, so a name declared again in a derived type ends up with the
    // derived value, the same field that ReadFields would fill.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const TypeInfo* t = *it;
        void* p = t->cast ? t->cast(const_cast<Object*>(obj)) : const_cast<Object*>(obj);
        if (!p) continue;
        for (const auto& f : t->fields) out[f.name] = f.write(p, ctx);
    }
    return out;
}

void TypeInfo::CopyFields(const Object* from, Object* to, CloneContext& ctx) const {
    const TypeInfo* owner = nullptr;
    const void* source = nullptr;
    void* target = nullptr;
    for (const CopyStep& step : Fields(this).steps) {
        // Steps of one owner mostly follow each other, so the two casts are repeated only when the
        // owner changes.
        if (step.owner != owner) {
            owner = step.owner;
            source = owner->cast ? owner->cast(const_cast<Object*>(from)) : from;
            target = owner->cast ? owner->cast(to) : to;
        }
        if (!source || !target) continue;
        const FieldInfo& f = *step.field;
        // A missing copy function, or one that returns false, sends the field through its written
        // form. A copy function must therefore leave the target fit to be read over when it
        // refuses.
        if (f.copy && f.copy(source, target, ctx)) continue;
        // Set only for the slower route, so that errors from reading name the type and field.
        ctx.load.fieldPath = name + "." + f.name;
        ctx.CopyWritten(f, source, target);
        ctx.load.fieldPath.clear();
    }
}

void CloneContext::CopyWritten(const FieldInfo& field, const void* from, void* to) {
    // Numbering the tree is put off until the first field that needs it and done once per context.
    // It relies on copies already holding the objects of the tree.
    if (!m_idsReady) {
        int64_t next = 1;
        NumberTree(original, next);
        m_idsReady = true;
    }
    // References inside the tree are written as ids of the originals and read back through
    // load.ids as the copies.
    field.read(to, field.write(from, save), load);
}

// Ids in the order the tree's written form numbers it (objects, then each of their components).
void CloneContext::NumberTree(const GameObject* g, int64_t& next) {
    auto it = copies.find(g);
    if (it == copies.end()) return;  // the copy's own root, made under its original
    // An object with two components takes 1, the components 2 and 3, and its first child 4. The
    // save side maps originals to these numbers and the load side maps the numbers to copies.
    save.ids[g] = next;
    load.ids[next++] = it->second;
    for (const auto& c : g->components()) {
        save.ids[c.get()] = next;
        if (auto found = copies.find(c.get()); found != copies.end() && found->second) load.ids[next] = found->second;
        // Advances even when a component has no copy, so the later numbers stay in step.
        ++next;
    }
    for (const Transform* child : g->transform()->children()) NumberTree(child->gameObject(), next);
}

// For a Transform inside the cloned tree this gives the copied object that holds its counterpart.
// Anything else, or a Transform outside the tree, gives null.
GameObject* CloneContext::TreeTransformCopy(Object* o) const {
    auto* t = dynamic_cast<Transform*>(o);
    if (!t) return nullptr;
    auto it = copies.find(t->gameObject());
    return it != copies.end() ? static_cast<GameObject*>(it->second) : nullptr;
}

TypeInfo* TypeRegistry::Add(TypeInfo info) {
    auto& r = R();
    auto it = r.byName.find(info.name);
    if (it != r.byName.end()) {
        std::fprintf(stderr, "[error] type registered twice: %s\n", info.name.c_str());
        *it->second = std::move(info);
        // The entry was replaced in place, so pointers handed out earlier now show the later
        // registration.
        return it->second;
    }
    r.types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = r.types.back().get();
    r.byName[t->name] = t;
    return t;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = R();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) return it->second;
    // Registered types come first; the built-in type for GameObject is not in the registry, so All
    // does not list it.
    if (name == "GameObject") return GameObjectType();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : R().types) out.push_back(t.get());
    return out;
}

const TypeInfo* TypeRegistry::GameObjectType() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "GameObject";
        t.kind = TypeInfo::Kind::Record;
        OperationInfo o;
        o.name = "SetActive";
        o.argumentKind = "bool";
        // The dynamic_cast makes the operation do nothing when the object is not a GameObject.
        o.call = [](Object* obj, const Json& j, Object*) {
            if (auto* g = dynamic_cast<GameObject*>(obj)) GameObjectSetActive(*g, j);
        };
        t.operations.push_back(o);
        return t;
    }();
    return &info;
}

// ---------------------------------------------------------------- codecs

void Codec<std::string>::Read(const Json& j, std::string& out, LoadContext& ctx) {
    // Null clears the text, while a value of another kind reports an error and leaves the old
    // text.
    if (j.is_string()) out = j.get<std::string>();
    else if (j.is_null()) out.clear();
    else ctx.Error("expected text");
}

namespace {
// Takes a list of exactly n numbers or an object with single-letter members, and out must point at
// n floats in a row. In the object form missing members keep their value: {"y": 2} over (1, 5)
// gives (1, 2). On failure the values before the bad one may already be written, so callers that
// must not end up half changed read into a local array.
bool ReadFloats(const Json& j, float* out, size_t n, const char* names, LoadContext& ctx) {
    if (j.is_array()) {
        if (j.size() != n) {
            ctx.Error("expected " + std::to_string(n) + " numbers");
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) {
                ctx.Error("expected numbers");
                return false;
            }
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (size_t i = 0; i < n; ++i) {
            std::string k(1, names[i]);
            if (j.contains(k)) {
                if (!j[k].is_number()) {
                    ctx.Error("expected numbers");
                    return false;
                }
                out[i] = j[k].get<float>();
            }
        }
        return true;
    }
    ctx.Error("expected a list of numbers");
    return false;
}
}  // namespace

void Codec<Vector2>::Read(const Json& j, Vector2& out, LoadContext& ctx) { ReadFloats(j, &out.x, 2, "xy", ctx); }
Json Codec<Vector2>::Write(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
void Codec<Vector3>::Read(const Json& j, Vector3& out, LoadContext& ctx) { ReadFloats(j, &out.x, 3, "xyz", ctx); }
Json Codec<Vector3>::Write(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
void Codec<Vector4>::Read(const Json& j, Vector4& out, LoadContext& ctx) { ReadFloats(j, &out.x, 4, "xyzw", ctx); }
Json Codec<Vector4>::Write(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }

void Codec<Quaternion>::Read(const Json& j, Quaternion& out, LoadContext& ctx) {
    // Three numbers are Euler angles in degrees; four are x, y, z, w.
    if (j.is_array() && j.size() == 3) {
        float e[3];
        if (ReadFloats(j, e, 3, "xyz", ctx)) out = Quat::Euler(e[0], e[1], e[2]);
        return;
    }
    // Starts from the identity rather than from the old value, so members missing in the object
    // form fall back to it.
    float q[4] = {0, 0, 0, 1};
    // The constructor takes w first, while the array holds it last.
    if (ReadFloats(j, q, 4, "xyzw", ctx)) out = glm::normalize(Quaternion(q[3], q[0], q[1], q[2]));
}
Json Codec<Quaternion>::Write(const Quaternion& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }

void Codec<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        // Checking length and digits first means the conversion below cannot throw.
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            ctx.Error("expected a colour as #RRGGBB or #RRGGBBAA");
            return;
        }
        // Each pair of digits is scaled to 0 to 1: "#FF8000" gives 1, 128 / 255 = about 0.502, and
        // 0. Without a fourth pair the alpha is 1.
        auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f; };
        out = Color(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.f);
        return;
    }
    // Opaque black is the starting point for missing members, so {"r": 1} reads as opaque red.
    float c[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 3) {
        if (ReadFloats(j, c, 3, "rgb", ctx)) out = Color(c[0], c[1], c[2], 1.f);
        return;
    }
    if (ReadFloats(j, c, 4, "rgba", ctx)) out = Color(c[0], c[1], c[2], c[3]);
}
Json Codec<Color>::Write(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }

void Codec<Rect>::Read(const Json& j, Rect& out, LoadContext& ctx) { ReadFloats(j, &out.x, 4, "xywh", ctx); }
Json Codec<Rect>::Write(const Rect& v, SaveContext&) { return Json::array({v.x, v.y, v.width, v.height}); }

// ---------------------------------------------------------------- references

Object* detail::ResolveReference(const Json& j, LoadContext& ctx, const std::string& where) {
    auto fail = [&](const std::string& msg) -> Object* {
        // Errors are reported under the path passed in, not the one the context is at now, which
        // is put back afterwards.
        std::string saved = ctx.fieldPath;
        ctx.fieldPath = where;
        ctx.Error(msg);
        ctx.fieldPath = saved;
        return nullptr;
    };
    if (!j.is_object()) return fail("a reference must be an object with \"ref\" or \"asset\"");
    Object* base = nullptr;
    // This form holds the slot and generation that WriteReference stores for a target without an
    // id. It is checked first, and a target that can no longer be resolved gives null without an
    // error.
    if (j.contains("live")) {
        const Json& l = j["live"];
        if (l.is_array() && l.size() == 2)
            base = ObjectTable::Resolve(l[0].get<uint32_t>(), l[1].get<uint32_t>());
        if (!base) return nullptr;  // the original target is gone: null, as a stale reference reads
    } else if (j.contains("ref")) {
        if (!j["ref"].is_number_integer()) return fail("\"ref\" must be an integer id");
        auto it = ctx.ids.find(j["ref"].get<int64_t>());
        if (it == ctx.ids.end()) return fail("no object with id " + std::to_string(j["ref"].get<int64_t>()));
        base = it->second;
    } else if (j.contains("asset")) {
        if (!j["asset"].is_string()) return fail("\"asset\" must be a resource path");
        std::string path = j["asset"].get<std::string>();
        base = Resources::LoadObject(path);
        if (!base) return fail("asset not found or broken: " + path);
    } else {
        return fail("a reference needs \"ref\" or \"asset\"");
    }
    // An optional path leads from the object found so far, or from the object a component sits on,
    // to a child. The result is then the child's GameObject, and an empty path counts as none.
    if (j.contains("path") && j["path"].is_string() && !j["path"].get<std::string>().empty()) {
        GameObject* g = dynamic_cast<GameObject*>(base);
        if (!g)
            if (auto* c = dynamic_cast<Component*>(base)) g = c->gameObject();
        Transform* t = g ? g->transform()->Find(j["path"].get<std::string>()) : nullptr;
        if (!t) return fail("no child at path '" + j["path"].get<std::string>() + "'");
        base = t->gameObject();
    }
    return base;
}

Json detail::WriteReference(const Object* target, SaveContext& ctx) {
    // Null and destroyed targets are both written as JSON null.
    if (!target || !target->alive()) return nullptr;
    auto it = ctx.ids.find(target);
    // A transform is written as its object, which the reader resolves back to the transform.
    if (auto* t = dynamic_cast<const Transform*>(target))
        if (auto owner = ctx.ids.find(t->gameObject()); owner != ctx.ids.end()) return Json{{"ref", owner->second}};
    if (it != ctx.ids.end()) return Json{{"ref", it->second}};
    // A target without an id is named by slot and generation, which have meaning only in the
    // running process.
    return Json{{"live", Json::array({target->slot(), target->generation()})}};
}

// ---------------------------------------------------------------- persistent events

void Codec<PersistentEvent>::Read(const Json& j, PersistentEvent& out, LoadContext& ctx) {
    out.calls.clear();
    if (j.is_null()) return;
    // Accepts a bare list of calls or an object that holds the list under "calls".
    const Json& list = j.is_object() && j.contains("calls") ? j["calls"] : j;
    if (!list.is_array()) {
        ctx.Error("an event is a list of calls");
        return;
    }
    // Sized once before the loop, so the calls stay at their addresses while they are filled. A
    // malformed entry keeps its place as a default call, and the later ones keep their index.
    out.calls.resize(list.size());
    const size_t base = ctx.fieldPath.size();
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.fieldPath.resize(base);
        detail::AppendIndex(ctx.fieldPath, i);
        const Json& c = list[i];
        PersistentCall& call = out.calls[i];
        if (!c.is_object()) {
            ctx.Error("a call is an object with target, component and method");
            continue;
        }
        if (c.contains("target")) Codec<Ref<GameObject>>::Read(c["target"], call.target, ctx);
        else ctx.Error("a call needs a target");
        if (c.contains("component")) Codec<std::string>::Read(c["component"], call.component, ctx);
        if (c.contains("method")) Codec<std::string>::Read(c["method"], call.method, ctx);
        if (c.contains("arg")) {
            const Json& a = c["arg"];
            // An object is read as a reference to an engine object; any other value is kept as a
            // plain argument.
            if (a.is_object()) Codec<Ref<Object>>::Read(a, call.objectArgument, ctx);
            else call.argument = a;
        }
    }
    ctx.fieldPath.resize(base);
    // The context keeps the address of the event, so out must not move while that list is in use.
    ctx.events.emplace_back(&out, ctx.fieldPath);
}

Json Codec<PersistentEvent>::Write(const PersistentEvent& v, SaveContext& ctx) {
    Json a = Json::array();
    for (const auto& c : v.calls) {
        Json o = Json::object();
        o["target"] = detail::WriteReference(c.target.get(), ctx);
        o["component"] = c.component;
        o["method"] = c.method;
        // An object argument that was set is written even when its target is gone, as null. A
        // plain null argument is left out.
        if (c.objectArgument.was_set()) o["arg"] = detail::WriteReference(c.objectArgument.get(), ctx);
        else if (!c.argument.is_null()) o["arg"] = c.argument;
        a.push_back(o);
    }
    return a;
}

// Looks through the calls before touching the target, so a refusal leaves it unchanged for the
// written form to fill.
bool Cloner<PersistentEvent>::Copy(const PersistentEvent& from, PersistentEvent& to, CloneContext& ctx) {
    // An object as a plain argument is written as a reference: only the written form reads it the same.
    for (const auto& c : from.calls)
        if (!c.objectArgument.was_set() && c.argument.is_object()) return false;
    // Clearing before resizing gives fresh calls, so no argument of an old call survives in the
    // target.
    to.calls.clear();
    to.calls.resize(from.calls.size());
    for (size_t i = 0; i < from.calls.size(); ++i) {
        const PersistentCall& c = from.calls[i];
        PersistentCall& d = to.calls[i];
        ctx.CopyRef(c.target, d.target);
        d.component = c.component;
        d.method = c.method;
        // A set object argument replaces the plain one (both null when that object is gone).
        if (c.objectArgument.was_set()) ctx.CopyRef(c.objectArgument, d.objectArgument);
        else d.argument = c.argument;
    }
    return true;
}

namespace {
// Finds the object and operation for a stored call, or returns null and fills error when one is
// given. An empty component name means the GameObject itself. On success both the returned object
// and *op are set.
Object* CallTarget(const PersistentCall& c, const OperationInfo** op, std::string* error) {
    GameObject* g = c.target.get();
    if (!g) {
        if (error) *error = "target is missing";
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(c.component.empty() ? "GameObject" : c.component);
    if (!type) {
        if (error) *error = "unknown component type '" + c.component + "'";
        return nullptr;
    }
    Object* target = g;
    if (type != TypeRegistry::GameObjectType()) {
        target = g->GetComponent(type);
        if (!target) {
            if (error) *error = "'" + g->name() + "' has no " + c.component;
            return nullptr;
        }
        // Switches to the component's actual type, so that operations declared by a derived type
        // are found and hide those of the same name in its base.
        type = target->GetTypeInfo();
    }
    *op = type ? type->FindOperation(c.method) : nullptr;
    if (!*op) {
        if (error) *error = (c.component.empty() ? std::string("GameObject") : c.component) + " has no operation '" + c.method + "'";
        return nullptr;
    }
    return target;
}
}  // namespace

std::string PersistentEvent::Validate() const {
    for (const auto& c : calls) {
        const OperationInfo* op = nullptr;
        std::string error;
        // Only resolves the call and does not run it. The first problem is returned, and an empty
        // text means that each call can be resolved now.
        if (!CallTarget(c, &op, &error)) return error;
    }
    return {};
}

void PersistentEvent::Invoke() {
    // A call may destroy its own target or change this list: take a copy.
    auto snapshot = calls;
    for (const auto& c : snapshot) {
        const OperationInfo* op = nullptr;
        std::string error;
        // Resolved only when its turn comes, so it sees what the earlier calls changed. A call
        // that fails to resolve is logged and the rest still run.
        Object* target = CallTarget(c, &op, &error);
        if (!target) {
            Debug::LogWarning("event call skipped: " + error);
            continue;
        }
        op->call(target, c.argument, c.objectArgument.get());
    }
    // Fires after the listed calls, also when some of them were skipped.
    m_runtime.Invoke();
}

// ---------------------------------------------------------------- JSON image

bool JsonUtility::FromJsonOverwrite(const std::string& text, Object* obj, std::string* error) {
    if (!obj) {
        if (error) *error = "no object";
        return false;
    }
    const TypeInfo* t = obj->GetTypeInfo();
    if (!t) {
        if (error) *error = "type not registered";
        return false;
    }
    // Parsing with exceptions turned off gives a discarded value for bad text, which the next
    // check catches.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "malformed JSON";
        return false;
    }
    LoadContext ctx;
    t->ReadFields(obj, j, ctx);
    // Has to run before the error check, because fixups get the same context and can add errors to
    // it.
    ctx.RunFixups();
    if (!ctx.ok()) {
        // Only the first error is passed on. Fields read before or after it keep their new values,
        // so false does not mean that the object is unchanged.
        if (error) *error = ctx.errors.front();
        return false;
    }
    return true;
}

std::string JsonUtility::ToJson(const Object* obj, bool pretty) {
    const TypeInfo* t = obj ? obj->GetTypeInfo() : nullptr;
    // A null object and one of an unregistered type both give an empty JSON object.
    if (!t) return "{}";
    // No ids are filled in here, so WriteReference falls back to slot and generation for live
    // targets.
    SaveContext ctx;
    return t->WriteFields(obj, ctx).dump(pretty ? 2 : -1);
}

}  // namespace engine
