/*
 * Builds a table of named fields and operations for each registered C++ type, with type-erased
 * functions as accessors, and supplies the templates that read, write and copy values through it.
 * ENGINE_REGISTER runs Register during static initialisation; it adds the type's entry to the
 * registry, then T::Reflect fills that entry through a TypeBuilder. A field added there picks
 * Codec for JSON and Cloner for direct copies by its member type, and containers and records
 * recurse into the same templates. Context objects carry the state of one load, save or clone
 * through these calls. References are nulled on reading and set later by queued fixups, so the
 * storage they point into must stay in place until then. A Cloner that returns false asks for the
 * round trip through JSON instead.
 */
#pragma once
// Registration of component, asset and record types: each declares its name,
// its editor-set fields and its named operations once; loaders, clones and
// the JSON image of a record all read that table.
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

using Json = nlohmann::ordered_json;

class PersistentEvent;

// State of one load, passed by reference through the nested Codec reads. Reads do not stop at an
// error: a codec reports it and returns, so one load can gather several.
struct LoadContext {
    std::string file;
    // Codecs extend this on the way down and cut it back to its former length afterwards, so a
    // nested read must leave it as it found it.
    std::string fieldPath;
    std::vector<std::string> errors;
    std::unordered_map<int64_t, Object*> ids;
    // Each fixup queued by a Ref field holds the raw address of that field. Moving or destroying
    // the owner before the fixups run would leave them writing to dead memory.
    std::vector<std::function<void(LoadContext&)>> fixups;
    std::vector<std::pair<PersistentEvent*, std::string>> events;
    bool strict = false;        // unknown fields are errors (authored files)
    bool buildAssets = false;   // objects built as templates
    void Error(const std::string& message);
    void RunFixups();
    bool ok() const { return errors.empty(); }
};

struct SaveContext {
    std::unordered_map<const Object*, int64_t> ids;
};

struct CloneContext;

// Accessors of one field with the object type erased. The void pointers are turned back with
// static_cast, so they must point at exactly the type whose builder added the field;
// TypeInfo::cast gives such a pointer for an Object.
struct FieldInfo {
    std::string name;
    std::function<void(void*, const Json&, LoadContext&)> read;
    std::function<Json(const void*, SaveContext&)> write;
    // Copies the field from one object to another of the type; unset, or false when the value needs
    // the written form (the clone then writes and reads it back).
    std::function<bool(const void* from, void* to, CloneContext&)> copy;
};

struct OperationInfo {
    std::string name;
    // Stays empty too for a one-argument method whose type matches none of these, such as a
    // vector; the argument is still read from the JSON.
    std::string argumentKind;  // "", "int", "float", "bool", "string", "object"
    // Takes the target, the authored argument and the object argument. Operations of kind "object"
    // made from a method use the third and ignore the JSON; the others do the reverse.
    std::function<void(Object*, const Json&, Object*)> call;
};

struct TypeInfo {
    enum class Kind { Component, Asset, Record };
    std::string name;
    // Held as a name and not a pointer, so Register can run for a derived type before its base,
    // whatever order the source files initialise in.
    std::string baseName;
    Kind kind = Kind::Component;
    // Empty when the component is abstract or has no default constructor, so test it before
    // calling.
    std::function<Component*(GameObject*)> addTo;  // components
    // Empty under the same conditions as addTo. The result comes from a plain new and the function
    // keeps no pointer to it.
    std::function<Object*()> create;               // data assets
    // Uses dynamic_cast, so an object of another type gives null. Not set for records, which are
    // no Objects.
    std::function<void*(Object*)> cast;            // Object to this type's pointer
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const TypeInfo* base() const;
    bool IsA(const TypeInfo* other) const;
    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;

    // Fields of this type and its bases. Unknown keys: errors when ctx.strict, else ignored.
    void ReadFields(Object* obj, const Json& fields, LoadContext& ctx) const;
    Json WriteFields(const Object* obj, SaveContext& ctx) const;
    // The fields WriteFields writes, copied from one object of this type to another as reading them would.
    void CopyFields(const Object* from, Object* to, CloneContext& ctx) const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    // Null until Register has run for T, which matters to code that itself runs during static
    // initialisation.
    template <class T>
    static const TypeInfo* Get() {
        return Slot<T>();
    }
    template <class T>
    static bool Register();
    static const TypeInfo* GameObjectType();

private:
    // One pointer per T, shared by all source files. It starts as a constant null, so it can be
    // used during static initialisation in any order, and a lookup by T needs no name search.
    template <class T>
    static TypeInfo*& Slot() {
        static TypeInfo* info = nullptr;
        return info;
    }
    // Register keeps the returned pointer for good and fills the fields through it, so the stored
    // entry must keep its address when later types are added.
    static TypeInfo* Add(TypeInfo info);
};

// Declares a registered type inside its class body. Base is the direct base class.
#define ENGINE_TYPE(T, Base)                                                         \
public:                                                                              \
    using ReflectBase = Base;                                                        \
    static constexpr const char* StaticTypeName() { return #T; }                     \
    const ::engine::TypeInfo* GetTypeInfo() const override {                         \
        const ::engine::TypeInfo* t = ::engine::TypeRegistry::Get<T>();              \
        return t ? t : this->Base::GetTypeInfo();                                    \
    }                                                                                \
                                                                                     \
private:

// A plain record with fields (no engine object).
#define ENGINE_RECORD(T)                                         \
public:                                                          \
    static constexpr const char* StaticTypeName() { return #T; } \
                                                                 \
private:

// Two levels are needed because ## pastes its operands unexpanded; with one level every
// registration would be named after the word __COUNTER__ itself and a second one in a file would
// clash.
#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// Registers a type from a source file.
#define ENGINE_REGISTER(T) \
    static const bool ENGINE_CONCAT(engine_registered_, __COUNTER__) = ::engine::TypeRegistry::Register<T>()

// Base of data assets loaded from files (configuration, sound lists).
class ScriptableObject : public Object {
public:
    // Ends the fallback chain of ENGINE_TYPE: an asset class that is not registered asks its base
    // in turn, and gets null here if none of them is.
    const TypeInfo* GetTypeInfo() const override { return nullptr; }
    const std::string& assetPath() const { return m_assetPath; }
    void set_assetPath(std::string p) { m_assetPath = std::move(p); }

private:
    std::string m_assetPath;
};

// ---------------------------------------------------------------- codecs

template <class T, class = void>
struct Codec;

// Types derived from Object are excluded because ENGINE_TYPE gives them StaticTypeName as well;
// they are held by reference and not written in place.
template <class T>
concept HasRecordReflect = requires { T::StaticTypeName(); } && !std::is_base_of_v<Object, T>;

template <class T>
struct TypeBuilder;

// Reflect must be public. A private one makes this false without a compile error, and the type is
// then registered with no fields or operations.
template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) { T::Reflect(b); };

namespace detail {
// Appends "[i]" to a field path.
inline void AppendIndex(std::string& path, size_t i) {
    // A 64-bit index has at most 20 digits, so to_chars cannot run out of room and its error code
    // needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    path += '[';
    path.append(digits, end);
    path += ']';
}
// Appends a field's name to a field path, after a dot unless the path is empty.
inline void AppendName(std::string& path, std::string_view name) {
    if (!path.empty()) path += '.';
    path += name;
}
Object* ResolveReference(const Json& j, LoadContext& ctx, const std::string& where);
Json WriteReference(const Object* target, SaveContext& ctx);
void* CastReference(Object* o, const TypeInfo* wanted);
template <class T>
T* ConvertReference(Object* o, const Json& j, LoadContext& ctx, const std::string& where);
const TypeInfo* RecordType(std::string_view name);
}  // namespace detail

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    // Numbers and booleans stand in for each other: true reads into an int as 1, and 0 reads into
    // a bool as false. On an error the target keeps the value it had.
    static void Read(const Json& j, T& out, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) out = j.get<bool>();
            else if (j.is_number()) out = j.get<double>() != 0;
            else ctx.Error("expected a boolean");
        } else if (j.is_number()) {
            // The JSON library converts without a range check, so 300 read into an 8-bit unsigned
            // field would become 44. Here it is reported and the field is left alone.
            if (!InRange(j)) ctx.Error("number out of range");
            else out = j.get<T>();
        } else if (j.is_boolean()) {
            out = static_cast<T>(j.get<bool>());
        } else {
            ctx.Error("expected a number");
        }
    }
    static Json Write(const T& v, SaveContext&) { return v; }

private:
    // Whether the number converts to T without leaving its range (a float past it would be undefined).
    static bool InRange(const Json& j) {
        using L = std::numeric_limits<T>;
        if constexpr (std::is_floating_point_v<T>) {
            const double d = j.get<double>();
            // Infinity and NaN pass, since they convert to any floating type; only a finite value
            // too large for T is refused.
            return !std::isfinite(d) || std::abs(d) <= static_cast<double>(L::max());
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            // The fraction is cut off on conversion, so 2147483647.9 still fits a 32-bit int,
            // hence the bound of max plus one. For 64-bit types max already rounds up to the next
            // power of two as a double, and the strict comparison refuses that value. NaN fails
            // both tests.
            return d >= static_cast<double>(L::lowest()) && d < static_cast<double>(L::max()) + 1.0;
        } else if (j.is_number_unsigned()) {
            return j.get<uint64_t>() <= static_cast<uint64_t>(L::max());
        } else {
            const int64_t i = j.get<int64_t>();
            // The sign is tested before the cast, as -1 would otherwise turn into the largest
            // unsigned value.
            if constexpr (std::is_unsigned_v<T>) return i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(L::max());
            else return i >= static_cast<int64_t>(L::lowest()) && i <= static_cast<int64_t>(L::max());
        }
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Plain = void;  // a copy is the value read back
    static void Read(const Json& j, T& out, LoadContext& ctx) {
        // Accepts signed and unsigned integers but not 2.0, which is stored as a float. The number
        // is taken as it is, without comparing it to the enumerators.
        if (j.is_number_integer()) out = static_cast<T>(j.get<int64_t>());
        else ctx.Error("expected an enumeration value (integer)");
    }
    static Json Write(const T& v, SaveContext&) { return static_cast<int64_t>(v); }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext& ctx);
    static Json Write(const std::string& v, SaveContext&) { return v; }
};
template <>
struct Codec<Json> {
    static void Read(const Json& j, Json& out, LoadContext&) { out = j; }
    static Json Write(const Json& v, SaveContext&) { return v; }
};
template <>
struct Codec<Vector2> {
    static void Read(const Json& j, Vector2& out, LoadContext& ctx);
    static Json Write(const Vector2& v, SaveContext&);
};
template <>
struct Codec<Vector3> {
    static void Read(const Json& j, Vector3& out, LoadContext& ctx);
    static Json Write(const Vector3& v, SaveContext&);
};
template <>
struct Codec<Vector4> {
    static void Read(const Json& j, Vector4& out, LoadContext& ctx);
    static Json Write(const Vector4& v, SaveContext&);
};
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& out, LoadContext& ctx);
    static Json Write(const Quaternion& v, SaveContext&);
};
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& out, LoadContext& ctx);
    static Json Write(const Color& v, SaveContext&);
};
template <>
struct Codec<Rect> {
    static void Read(const Json& j, Rect& out, LoadContext& ctx);
    static Json Write(const Rect& v, SaveContext&);
};

template <class T>
struct Codec<std::vector<T>> {
    // Replaces the whole list: elements start from their default, so an entry that fails to read
    // holds a default and not the old value. A value that is no list leaves the old contents.
    static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        out.clear();
        out.resize(j.size());  // sized first: references fixed up later point into stable storage
        // Cutting back to this length undoes the index after each element: "speeds" becomes
        // "speeds[0]", then "speeds" again before "speeds[1]".
        const size_t base = ctx.fieldPath.size();
        for (size_t i = 0; i < j.size(); ++i) {
            detail::AppendIndex(ctx.fieldPath, i);
            Codec<T>::Read(j[i], out[i], ctx);
            ctx.fieldPath.resize(base);
        }
    }
    static Json Write(const std::vector<T>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e, ctx));
        return a;
    }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        const size_t base = ctx.fieldPath.size();
        // Unlike the vector, nothing is cleared. With N of 4 and a list of two, elements 2 and 3
        // keep their values; entries past N are ignored.
        for (size_t i = 0; i < N && i < j.size(); ++i) {
            detail::AppendIndex(ctx.fieldPath, i);
            Codec<T>::Read(j[i], out[i], ctx);
            ctx.fieldPath.resize(base);
        }
    }
    static Json Write(const std::array<T, N>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e, ctx));
        return a;
    }
};

template <class T>
struct Codec<std::map<std::string, T>> {
    static void Read(const Json& j, std::map<std::string, T>& out, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("expected an object");
            return;
        }
        out.clear();
        const size_t base = ctx.fieldPath.size();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.fieldPath += '.';
            ctx.fieldPath += it.key();
            // Inserting into a std::map does not move its other values, so addresses queued as
            // fixups for earlier keys stay valid while later keys are added.
            Codec<T>::Read(it.value(), out[it.key()], ctx);
            ctx.fieldPath.resize(base);
        }
    }
    static Json Write(const std::map<std::string, T>& v, SaveContext& ctx) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = Codec<T>::Write(e, ctx);
        return o;
    }
};

// References: {"ref": id, "path": "Child/Sub", "component": "Type"}, {"asset": "Templates/X"}, or null.
template <class T>
struct Codec<Ref<T>> {
    // The target may not exist yet while its file is being read, so the field is nulled now and a
    // fixup sets it later. It stays null if the reference cannot be resolved.
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = nullptr;
        if (j.is_null()) return;
        std::string where = ctx.fieldPath;
        Ref<T>* target = &out;
        // The JSON and the path are captured by value, because the document and ctx.fieldPath may
        // have changed by the time the fixup runs; only the field is held by address.
        ctx.fixups.push_back([target, j, where](LoadContext& c) {
            Object* o = detail::ResolveReference(j, c, where);
            if (!o) return;
            *target = detail::ConvertReference<T>(o, j, c, where);
        });
    }
    static Json Write(const Ref<T>& v, SaveContext& ctx) { return detail::WriteReference(v.get(), ctx); }
};

// Plain records with their own fields.
template <class T>
struct Codec<T, std::enable_if_t<HasRecordReflect<T>>> {
    static void Read(const Json& j, T& out, LoadContext& ctx);
    static Json Write(const T& v, SaveContext& ctx);
};

// ---------------------------------------------------------------- clones

// Field values copied from an object tree to its clone. References to objects of the tree move to their
// copies; references leaving the tree are kept. Fields without a direct copy are written and read back.
struct CloneContext {
    std::unordered_map<const Object*, Object*> copies;  // null: in the tree but not copied
    const GameObject* original = nullptr;                // the tree's root
    LoadContext load;                                    // errors; ids and fixups of written fields
    SaveContext save;

    // The order of the tests matters. An object listed in copies maps to its copy, or to null with
    // an error if it was left out. A transform is tried next: its owner's copy is converted with
    // an empty JSON value, so the component is found by type. Whatever remains lies outside the
    // tree and is kept.
    template <class T>
    void CopyRef(const Ref<T>& from, Ref<T>& to) {
        Object* o = from.get();
        if (!o) {
            to = nullptr;
            return;
        }
        if (auto it = copies.find(o); it != copies.end()) {
            // Unchecked cast: an entry in copies must map an object to a copy of the same type.
            if (it->second) to = static_cast<T*>(it->second);
            else MissingCopy(to);
            return;
        }
        // A transform of the tree reads back as its object's copy, as its written form names the object.
        if (GameObject* owner = TreeTransformCopy(o)) to = detail::ConvertReference<T>(owner, Json(), load, load.fieldPath);
        else to = static_cast<T*>(o);
    }
    // Writes the field of from and reads it into to.
    void CopyWritten(const FieldInfo& field, const void* from, void* to);

private:
    // A null result tells CopyRef that the object is no transform of the tree, and the reference
    // is then kept unchanged.
    GameObject* TreeTransformCopy(Object* o) const;
    void NumberTree(const GameObject* g, int64_t& next);
    template <class T>
    void MissingCopy(Ref<T>& to) {
        to = nullptr;
        load.Error("reference to a component that is not copied");
    }
    bool m_idsReady = false;
};

// Fallback for types without a specialisation. Its false passes up through containers and records,
// so one such element sends the whole field through the written form.
template <class T, class = void>
struct Cloner {
    static bool Copy(const T&, T&, CloneContext&) { return false; }
};

// Values whose written form reads back to the same value.
template <class T>
struct AssignCloner {
    // Only the presence of this member is tested, by AssignCopied; setting it to false would not
    // turn assignment off.
    static constexpr bool kAssign = true;
    static bool Copy(const T& from, T& to, CloneContext&) {
        to = from;
        return true;
    }
};
template <class T>
struct Cloner<T, std::enable_if_t<std::is_arithmetic_v<T>>> : AssignCloner<T> {};
// An enum whose Codec is specialised separately has no Plain unless it declares one. It then gets
// the false fallback, as its written form may not read back to the same value.
template <class T>
struct Cloner<T, std::enable_if_t<std::is_enum_v<T> && requires { typename Codec<T>::Plain; }>> : AssignCloner<T> {};
template <>
struct Cloner<std::string> : AssignCloner<std::string> {};
template <>
struct Cloner<Json> : AssignCloner<Json> {};
template <>
struct Cloner<Vector2> : AssignCloner<Vector2> {};
template <>
struct Cloner<Vector3> : AssignCloner<Vector3> {};
template <>
struct Cloner<Vector4> : AssignCloner<Vector4> {};
template <>
struct Cloner<Color> : AssignCloner<Color> {};
template <>
struct Cloner<Rect> : AssignCloner<Rect> {};
template <>
struct Cloner<Quaternion> {
    static bool Copy(const Quaternion& from, Quaternion& to, CloneContext&) {
        to = glm::normalize(from);  // reading four numbers normalises them
        return true;
    }
};

// Lets containers be assigned in one step. Quaternions and references do not qualify, because each
// of those values is changed or checked on the way.
template <class T>
concept AssignCopied = requires { Cloner<T>::kAssign; };

template <class T>
struct Cloner<std::vector<T>> {
    // On false the target may be partly filled. The caller must then rewrite the field by the
    // written form and not use what is there.
    static bool Copy(const std::vector<T>& from, std::vector<T>& to, CloneContext& ctx) {
        if constexpr (AssignCopied<T>) {
            to = from;
        } else {
            to.clear();
            to.resize(from.size());  // elements start from their default, as read ones do
            for (size_t i = 0; i < from.size(); ++i)
                if (!Cloner<T>::Copy(from[i], to[i], ctx)) return false;
        }
        return true;
    }
};

template <class T, size_t N>
struct Cloner<std::array<T, N>> {
    static bool Copy(const std::array<T, N>& from, std::array<T, N>& to, CloneContext& ctx) {
        for (size_t i = 0; i < N; ++i)
            if (!Cloner<T>::Copy(from[i], to[i], ctx)) return false;
        return true;
    }
};

template <class T>
struct Cloner<std::map<std::string, T>> {
    static bool Copy(const std::map<std::string, T>& from, std::map<std::string, T>& to, CloneContext& ctx) {
        if constexpr (AssignCopied<T>) {
            to = from;
        } else {
            to.clear();
            // Indexing creates each value from its default before it is filled, the state a read
            // would start from.
            for (const auto& [k, v] : from)
                if (!Cloner<T>::Copy(v, to[k], ctx)) return false;
        }
        return true;
    }
};

template <class T>
struct Cloner<Ref<T>> {
    static bool Copy(const Ref<T>& from, Ref<T>& to, CloneContext& ctx) {
        ctx.CopyRef(from, to);
        return true;
    }
};

// Records: field by field, as reading their written form does.
template <class T>
struct Cloner<T, std::enable_if_t<HasRecordReflect<T>>> {
    static bool Copy(const T& from, T& to, CloneContext& ctx);
};

// ---------------------------------------------------------------- builder

template <class T>
struct TypeBuilder {
    // Refers to the registry's own entry, so additions are visible there at once.
    TypeInfo& info;

    // The member may belong to a base class C of T; the object is cast to T first and the member
    // pointer then finds the base part. Codec and Cloner are chosen by F at compile time, so a
    // member type without a Codec fails to build.
    template <class F, class C>
    TypeBuilder& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const Json& j, LoadContext& ctx) {
            Codec<F>::Read(j, static_cast<T*>(obj)->*member, ctx);
        };
        f.write = [member](const void* obj, SaveContext& ctx) {
            return Codec<F>::Write(static_cast<const T*>(obj)->*member, ctx);
        };
        f.copy = [member](const void* from, void* to, CloneContext& ctx) {
            return Cloner<F>::Copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, ctx);
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
    TypeBuilder& op(const char* name, void (C::*fn)()) {
        OperationInfo o;
        o.name = name;
        o.call = [fn](Object* obj, const Json&, Object*) {
            // A null target or one of another type makes the call do nothing.
            if (T* t = dynamic_cast<T*>(obj)) (t->*fn)();
        };
        info.operations.push_back(std::move(o));
        return *this;
    }

    // Derives the argument kind from the parameter type with const and reference removed, so a
    // const std::string& parameter counts as "string".
    template <class C, class A>
    TypeBuilder& op(const char* name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OperationInfo o;
        o.name = name;
        if constexpr (std::is_pointer_v<Arg> && std::is_base_of_v<Object, std::remove_pointer_t<Arg>>) {
            o.argumentKind = "object";
            o.call = [fn](Object* obj, const Json&, Object* arg) {
                // An argument object of the wrong type reaches the method as null; the call is
                // still made, so such methods must accept null.
                if (T* t = dynamic_cast<T*>(obj)) (t->*fn)(dynamic_cast<Arg>(arg));
            };
        } else {
            // bool has to be tested first, since it also counts as an integral type and would be
            // labelled "int".
            if constexpr (std::is_same_v<Arg, bool>) o.argumentKind = "bool";
            else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>) o.argumentKind = "int";
            else if constexpr (std::is_floating_point_v<Arg>) o.argumentKind = "float";
            else if constexpr (std::is_same_v<Arg, std::string>) o.argumentKind = "string";
            o.call = [fn](Object* obj, const Json& j, Object*) {
                T* t = dynamic_cast<T*>(obj);
                if (!t) return;
                // Value-initialised so that a failed read still passes something defined: text
                // given to an int operation calls it with 0. The error stays in the local context
                // and is not reported.
                Arg value{};
                LoadContext ctx;
                Codec<Arg>::Read(j, value, ctx);
                (t->*fn)(value);
            };
        }
        info.operations.push_back(std::move(o));
        return *this;
    }

    // An operation given as a function of the object and the authored argument.
    TypeBuilder& op(const char* name, std::function<void(T&, const Json&)> fn, const char* argumentKind = "") {
        OperationInfo o;
        o.name = name;
        // Stored as the caller gives it; nothing checks it against what the function reads from
        // the JSON.
        o.argumentKind = argumentKind;
        o.call = [fn](Object* obj, const Json& j, Object*) {
            if (T* t = dynamic_cast<T*>(obj)) fn(*t, j);
        };
        info.operations.push_back(std::move(o));
        return *this;
    }
};

// Fills in what the type system can tell, stores the entry, then lets Reflect add the fields. It
// returns a value only so that a static can be initialised by the call.
template <class T>
bool TypeRegistry::Register() {
    TypeInfo info;
    info.name = T::StaticTypeName();
    if constexpr (std::is_base_of_v<Object, T>) {
        using B = typename T::ReflectBase;
        // Bases declared with the macros name themselves. The two engine bases are spelled out by
        // hand, and with any other base baseName stays empty.
        if constexpr (requires { B::StaticTypeName(); }) info.baseName = B::StaticTypeName();
        else if constexpr (std::is_same_v<B, MonoBehaviour>) info.baseName = "MonoBehaviour";
        else if constexpr (std::is_same_v<B, Behaviour>) info.baseName = "Behaviour";
        info.cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        if constexpr (std::is_base_of_v<Component, T>) {
            info.kind = TypeInfo::Kind::Component;
            // Checked at compile time, because the lambda body would not compile for an abstract
            // type.
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info.addTo = [](GameObject* g) -> Component* { return g->AddComponent<T>(); };
        } else {
            info.kind = TypeInfo::Kind::Asset;
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info.create = []() -> Object* { return new T(); };
        }
    } else {
        info.kind = TypeInfo::Kind::Record;
    }
    TypeInfo* slot = Add(std::move(info));
    // Set before Reflect runs, so Get<T>() already works inside it. The fields go into the stored
    // entry and not into info, which has been moved from.
    Slot<T>() = slot;
    if constexpr (HasReflect<T>) {
        TypeBuilder<T> b{*slot};
        T::Reflect(b);
    }
    return true;
}

// Walks the keys of the JSON and not the fields of the type, so a field that is absent keeps its
// current value: reading {"a": 1} into a record with a and b changes only a.
template <class T>
void Codec<T, std::enable_if_t<HasRecordReflect<T>>>::Read(const Json& j, T& out, LoadContext& ctx) {
    const TypeInfo* t = TypeRegistry::Get<T>();
    if (!t) {
        ctx.Error(std::string("record type not registered: ") + T::StaticTypeName());
        return;
    }
    if (!j.is_object()) {
        ctx.Error("expected an object");
        return;
    }
    const size_t base = ctx.fieldPath.size();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = t->FindField(it.key());
        // Extended before the read, so that errors from the field and the unknown-field error both
        // carry its name.
        ctx.fieldPath += '.';
        ctx.fieldPath += it.key();
        if (f) f->read(&out, it.value(), ctx);
        else if (ctx.strict) ctx.Error("unknown field");
        ctx.fieldPath.resize(base);
    }
}

// Json keeps insertion order, so keys come out in the order Reflect added them. An unregistered
// record gives an empty object with no error.
template <class T>
Json Codec<T, std::enable_if_t<HasRecordReflect<T>>>::Write(const T& v, SaveContext& ctx) {
    Json o = Json::object();
    if (const TypeInfo* t = TypeRegistry::Get<T>())
        for (const auto& f : t->fields) o[f.name] = f.write(&v, ctx);
    return o;
}

template <class T>
bool Cloner<T, std::enable_if_t<HasRecordReflect<T>>>::Copy(const T& from, T& to, CloneContext& ctx) {
    const TypeInfo* t = TypeRegistry::Get<T>();
    if (!t) return false;
    // A first pass over the whole record, so that a field without a copy function is found before
    // anything in the target is changed.
    for (const auto& f : t->fields)
        if (!f.copy) return false;
    for (const auto& f : t->fields)
        if (!f.copy(&from, &to, ctx)) return false;
    return true;
}

// Turns a resolved object into the pointer type the field wants. A component serves for its
// GameObject, and a GameObject, or another component on it, serves for a component of type T that
// it carries. If nothing fits, an error is added and null returned.
template <class T>
T* detail::ConvertReference(Object* o, const Json& j, LoadContext& ctx, const std::string& where) {
    if constexpr (std::is_same_v<T, Object>) {
        return o;
    } else if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* g = dynamic_cast<GameObject*>(o)) return g;
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    } else if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* t = dynamic_cast<T*>(o)) return t;
        GameObject* g = dynamic_cast<GameObject*>(o);
        if (!g)
            if (auto* c = dynamic_cast<Component*>(o)) g = c->gameObject();
        if (g) {
            // A named component is taken strictly: if two components on the object derive from T,
            // the name decides which is meant, and a name that does not lead to a T ends in the
            // error below and not in some other T.
            if (j.is_object() && j.contains("component") && j["component"].is_string()) {
                const TypeInfo* ti = TypeRegistry::Find(j["component"].get<std::string>());
                if (auto* t = dynamic_cast<T*>(g->GetComponent(ti))) return t;
            } else if (T* t = g->GetComponent<T>()) {
                return t;
            }
        }
    } else {
        if (auto* t = dynamic_cast<T*>(o)) return t;
    }
    // By the time a fixup runs, the path no longer names the field it belongs to. The saved
    // location is swapped in for the report and the current path put back afterwards.
    std::string saved = ctx.fieldPath;
    ctx.fieldPath = where;
    ctx.Error("reference does not point to the expected type");
    ctx.fieldPath = saved;
    return nullptr;
}

// JSON image of registered objects and records.
class JsonUtility {
public:
    // Overwrites the named fields only; unknown keys are ignored. False (and error) on bad text.
    static bool FromJsonOverwrite(const std::string& text, Object* obj, std::string* error = nullptr);
    static std::string ToJson(const Object* obj, bool pretty = false);
    template <class T>
        requires HasRecordReflect<T>
    static std::string ToJson(const T& record, bool pretty = false) {
        SaveContext ctx;
        // An indent of -1 gives a single line, 2 gives indented text. dump throws if a string in
        // the record is not valid UTF-8.
        return Codec<T>::Write(record, ctx).dump(pretty ? 2 : -1);
    }
    template <class T>
        requires HasRecordReflect<T>
    static bool FromJson(const std::string& text, T& record, std::string* error = nullptr) {
        // With exceptions switched off, bad text gives a discarded value, and the record is still
        // untouched when false is returned for it.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            if (error) *error = "malformed JSON";
            return false;
        }
        // Not strict, so unknown keys are ignored. Fields that read well before or after a failing
        // one are kept, so the record may be partly changed when the result is false; only the
        // first error is handed back.
        LoadContext ctx;
        Codec<T>::Read(j, record, ctx);
        if (!ctx.ok() && error) *error = ctx.errors.front();
        return ctx.ok();
    }
};

}  // namespace engine
