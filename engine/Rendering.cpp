/*
 * Keeps the engine's rendering state, from shader values and assets to renderers, lights, fog and
 * quality. Scene-wide values sit in one RenderGlobals object reached through G(), which an engine
 * reset puts back to its defaults. Renderers and mesh filters refer to shared assets and clone a
 * private copy only when a caller asks for one to edit. Once that copy exists, the shared getters
 * return it too, until a shared asset is set again.
 */
#include "engine/Rendering.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {

namespace {
// The member initialisers are also the reset state, because the reset assigns a fresh object. A
// new field with an initialiser is therefore reset without further code.
struct RenderGlobals {
    std::unordered_map<std::string, Vector4> shaderGlobals;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f, fogStart = 0, fogEnd = 300;
    Color sky{0.2f, 0.2f, 0.2f, 1}, equator{0.2f, 0.2f, 0.2f, 1}, ground{0.2f, 0.2f, 0.2f, 1};
    std::vector<QualityLevel> levels = DefaultLevels();
    // Index into levels, so 1 starts at Medium.
    int quality = 1;
    static std::vector<QualityLevel> DefaultLevels() {
        // Values follow the field order of QualityLevel: High has 2 pixel lights, shadows up to
        // 40, antiAliasing 2 and lodBias 1. Reordering that struct would silently change these
        // rows.
        return {{"Low", 0, false, 0, 0, 0.4f}, {"Medium", 1, true, 20, 0, 0.7f}, {"High", 2, true, 40, 2, 1.f}};
    }
};
// Built on first call, so it works from another file's static initialiser. It is never deleted, so
// it also stays usable while statics are destroyed at exit.
RenderGlobals& G() {
    static RenderGlobals& g = *new RenderGlobals();
    return g;
}
Event<int, int>& QualityChanged() {
    static Event<int, int>& e = *new Event<int, int>();
    return e;
}
// The comma expression runs Register during static initialisation and stores true. The reset
// assigns into the existing object, so references from G() stay valid, and quality returns to 1
// without the event being invoked.
const bool g_resetRegistered = (EngineReset::Register("Rendering", [] {
                                    G() = RenderGlobals();
                                    QualityChanged().Clear();
                                }),
                                true);
std::string InstanceName(const std::string& n) { return n + " (Instance)"; }
}  // namespace

// ---------------------------------------------------------------- shader globals

void Shader::SetGlobalFloat(const std::string& n, float v) { G().shaderGlobals[n] = Vector4(v, 0, 0, 0); }
void Shader::SetGlobalVector(const std::string& n, const Vector4& v) { G().shaderGlobals[n] = v; }
void Shader::SetGlobalColor(const std::string& n, const Color& c) { G().shaderGlobals[n] = Vector4(c.r, c.g, c.b, c.a); }
// Floats, vectors and colours share one map, so the last write to a name wins whatever its type.
// After SetGlobalColor with (0.2, 0.4, 0.6, 1), this returns 0.2. Using find keeps a read from
// adding an entry.
float Shader::GetGlobalFloat(const std::string& n) {
    auto it = G().shaderGlobals.find(n);
    return it == G().shaderGlobals.end() ? 0.f : it->second.x;
}
Vector4 Shader::GetGlobalVector(const std::string& n) {
    auto it = G().shaderGlobals.find(n);
    return it == G().shaderGlobals.end() ? Vector4(0) : it->second;
}
// A name set as the float 0.5 reads back here as (0.5, 0, 0, 0).
Color Shader::GetGlobalColor(const std::string& n) {
    auto it = G().shaderGlobals.find(n);
    if (it == G().shaderGlobals.end()) return Color::clear();
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

// ---------------------------------------------------------------- material

void Material::Reflect(TypeBuilder<Material>& t) {
    t.field("m_shader", &Material::m_shader)
        .field("m_colors", &Material::m_colors)
        .field("m_floats", &Material::m_floats)
        .field("m_vectors", &Material::m_vectors)
        .field("m_keywords", &Material::m_keywords)
        .field("m_textureOffsets", &Material::m_textureOffsets);
}
ENGINE_REGISTER(Material);

// Copies field by field, so a new member must be added here as well as in Reflect. Cloning a clone
// appends the suffix again.
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->set_name(InstanceName(name()));
    m->m_shader = m_shader;
    m->m_colors = m_colors;
    m->m_floats = m_floats;
    m->m_vectors = m_vectors;
    m->m_keywords = m_keywords;
    m->m_textureOffsets = m_textureOffsets;
    return m;
}

Color Material::color() const {
    auto it = m_colors.find("_Color");
    return it == m_colors.end() ? Color::white() : it->second;
}
Color Material::GetColor(const std::string& n) const {
    // Sends this name through color(), so an unset "_Color" gives white here too instead of the
    // clear used for other names.
    if (n == "_Color") return color();
    auto it = m_colors.find(n);
    return it == m_colors.end() ? Color::clear() : it->second;
}
float Material::GetFloat(const std::string& n) const {
    auto it = m_floats.find(n);
    return it == m_floats.end() ? 0.f : it->second;
}
Vector4 Material::GetVector(const std::string& n) const {
    auto it = m_vectors.find(n);
    return it == m_vectors.end() ? Vector4(0) : it->second;
}
// Looks only at stored entries. An unset "_Color" gives false although color() still returns
// white, and keywords do not count.
bool Material::HasProperty(const std::string& n) const {
    return m_colors.count(n) || m_floats.count(n) || m_vectors.count(n) || m_textureOffsets.count(n);
}
// The check keeps repeated calls from adding duplicates; keywords stay in the order they were
// enabled.
void Material::EnableKeyword(const std::string& k) {
    if (!IsKeywordEnabled(k)) m_keywords.push_back(k);
}
void Material::DisableKeyword(const std::string& k) { std::erase(m_keywords, k); }
bool Material::IsKeywordEnabled(const std::string& k) const {
    return std::find(m_keywords.begin(), m_keywords.end(), k) != m_keywords.end();
}
Vector2 Material::GetTextureOffset(const std::string& n) const {
    auto it = m_textureOffsets.find(n);
    return it == m_textureOffsets.end() ? Vector2(0) : it->second;
}

// ---------------------------------------------------------------- mesh

void Mesh::Reflect(TypeBuilder<Mesh>& t) {
    t.field("m_vertices", &Mesh::m_vertices).field("m_colors", &Mesh::m_colors).field("m_triangles", &Mesh::m_triangles);
}
ENGINE_REGISTER(Mesh);

std::unique_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_unique<Mesh>();
    m->set_name(InstanceName(name()));
    m->m_vertices = m_vertices;
    m->m_colors = m_colors;
    m->m_triangles = m_triangles;
    return m;
}

void Mesh::set_vertices(std::vector<Vector3> v) {
    // Stored first because the checks below compare against the new vertex count.
    m_vertices = std::move(v);
    if (!m_colors.empty() && m_colors.size() != m_vertices.size()) m_colors.clear();
    std::erase_if(m_triangles, [&](int i) { return i < 0 || i >= vertexCount(); });
    m_triangles.resize(m_triangles.size() / 3 * 3);
}

// Compares with the current vertices, so set those first when both change. An empty list removes
// the colours; a refused list leaves the old ones in place.
bool Mesh::set_colors(std::vector<Color> c) {
    if (!c.empty() && c.size() != m_vertices.size()) {
        Debug::LogError("Mesh '" + name() + "': " + std::to_string(c.size()) + " colours for " +
                        std::to_string(m_vertices.size()) + " vertices");
        return false;
    }
    m_colors = std::move(c);
    return true;
}

bool Mesh::set_triangles(std::vector<int> t) {
    // An empty list passes. With 4 vertices, {0, 1, 2, 2, 3, 4} is refused because index 4 is not
    // below 4, and the previous triangles stay.
    bool ok = t.size() % 3 == 0;
    for (int i : t) ok = ok && i >= 0 && i < vertexCount();
    if (!ok) {
        Debug::LogError("Mesh '" + name() + "': triangle list is not whole triangles of existing vertices");
        return false;
    }
    m_triangles = std::move(t);
    return true;
}

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) { t.field("m_mesh", &MeshFilter::m_mesh); }
ENGINE_REGISTER(MeshFilter);

void MeshFilter::set_sharedMesh(Mesh* m) {
    // Without this, sharedMesh() would go on returning the old copy. Pointers obtained from mesh()
    // end here.
    m_ownMesh.reset();
    m_mesh = m;
}

// Edits to the copy do not reach other users of the shared mesh, and later changes to the shared
// mesh do not reach the copy. With no shared mesh nothing is stored, so a later call tries again.
Mesh* MeshFilter::mesh() {
    if (!m_ownMesh)
        if (Mesh* shared = m_mesh.get()) m_ownMesh = shared->Clone();
    return m_ownMesh.get();
}

// ---------------------------------------------------------------- renderers

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    // Only the shared slots are reflected; m_instances is runtime state.
    t.field("m_materials", &Renderer::m_materials)
        .field("m_shadowCastingMode", &Renderer::m_shadowCastingMode)
        .field("m_receiveShadows", &Renderer::m_receiveShadows);
}
ENGINE_REGISTER(Renderer);
ENGINE_REGISTER(MeshRenderer);
ENGINE_REGISTER(SkinnedMeshRenderer);
void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) { t.field("m_color", &SpriteRenderer::m_color); }
ENGINE_REGISTER(SpriteRenderer);

Material* Renderer::sharedMaterial() const {
    // m_instances stays empty until Instance() first runs, and a null entry means that slot still
    // uses its shared material.
    if (!m_instances.empty() && m_instances[0]) return m_instances[0].get();
    return m_materials.empty() ? nullptr : m_materials[0].get();
}

// Creates slot 0 when there is none. Other slots keep both their materials and their instances.
void Renderer::set_sharedMaterial(Material* m) {
    if (m_materials.empty()) m_materials.resize(1);
    m_materials[0] = m;
    if (!m_instances.empty()) m_instances[0].reset();
}

// Makes the same choice for each slot without cloning. Null entries are kept so that positions
// match slot numbers.
std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    for (size_t i = 0; i < m_materials.size(); ++i)
        out.push_back(i < m_instances.size() && m_instances[i] ? m_instances[i].get() : m_materials[i].get());
    return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& ms) {
    // Every slot may now hold a different material, so all instances go, and pointers from
    // material() or materials() go with them.
    m_instances.clear();
    m_materials.assign(ms.begin(), ms.end());
}

// Clones a slot's material on first use and returns the same copy afterwards. With three
// materials, Instance(1) grows m_instances to three entries and fills only the middle one. Growing
// moves the owning pointers, not the materials, so earlier results stay valid.
Material* Renderer::Instance(size_t slot) {
    if (slot >= m_materials.size()) return nullptr;
    if (m_instances.size() < m_materials.size()) m_instances.resize(m_materials.size());
    if (!m_instances[slot]) {
        Material* shared = m_materials[slot].get();
        // Stores nothing for an empty slot, so it can still be cloned once a material is set.
        if (!shared) return nullptr;
        m_instances[slot] = shared->Clone();
    }
    return m_instances[slot].get();
}

// Clones even if the caller only reads; use sharedMaterial() to look without copying.
Material* Renderer::material() { return Instance(0); }

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < m_materials.size(); ++i) out.push_back(Instance(i));
    return out;
}

// Only asks and never clones, so it is also false for negative or out-of-range slots.
bool Renderer::HasInstancedMaterial(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_instances.size() && m_instances[static_cast<size_t>(slot)];
}

// ---------------------------------------------------------------- light

void Light::Reflect(TypeBuilder<Light>& t) {
    // Binds the members directly; the 0 to 1 clamp on shadow strength belongs to its setter.
    t.field("m_type", &Light::m_type)
        .field("m_color", &Light::m_color)
        .field("m_intensity", &Light::m_intensity)
        .field("m_range", &Light::m_range)
        .field("m_spotAngle", &Light::m_spotAngle)
        .field("m_shadows", &Light::m_shadows)
        .field("m_shadowStrength", &Light::m_shadowStrength);
}
ENGINE_REGISTER(Light);

// ---------------------------------------------------------------- render settings

bool RenderSettings::fog() { return G().fog; }
void RenderSettings::set_fog(bool on) { G().fog = on; }
FogMode RenderSettings::fogMode() { return G().fogMode; }
void RenderSettings::set_fogMode(FogMode m) { G().fogMode = m; }
Color RenderSettings::fogColor() { return G().fogColor; }
void RenderSettings::set_fogColor(const Color& c) { G().fogColor = c; }
float RenderSettings::fogDensity() { return G().fogDensity; }
// Negative values become 0. NaN does too, since std::max returns its first argument when the
// comparison is false.
void RenderSettings::set_fogDensity(float d) { G().fogDensity = std::max(0.f, d); }
float RenderSettings::fogStartDistance() { return G().fogStart; }
void RenderSettings::set_fogStartDistance(float d) { G().fogStart = d; }
float RenderSettings::fogEndDistance() { return G().fogEnd; }
void RenderSettings::set_fogEndDistance(float d) { G().fogEnd = d; }
Color RenderSettings::ambientSkyColor() { return G().sky; }
void RenderSettings::set_ambientSkyColor(const Color& c) { G().sky = c; }
Color RenderSettings::ambientEquatorColor() { return G().equator; }
void RenderSettings::set_ambientEquatorColor(const Color& c) { G().equator = c; }
Color RenderSettings::ambientGroundColor() { return G().ground; }
void RenderSettings::set_ambientGroundColor(const Color& c) { G().ground = c; }

// ---------------------------------------------------------------- quality

const std::vector<QualityLevel>& QualitySettings::levels() {
    (void)g_resetRegistered;
    // The reference follows later changes, but elements taken from it do not survive SetLevels or
    // a reset.
    return G().levels;
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    // An empty list would leave current() with nothing to index.
    if (levels.empty()) {
        Debug::LogError("QualitySettings: at least one quality level is needed");
        return;
    }
    G().levels = std::move(levels);
    // Going from three levels to two while at index 2 moves the index to 1. The change event is
    // not invoked here.
    G().quality = Mathf::Clamp(G().quality, 0, static_cast<int>(G().levels.size()) - 1);
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& l : G().levels) out.push_back(l.name);
    return out;
}

int QualitySettings::GetQualityLevel() { return G().quality; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    // With three levels, 7 becomes 2 and logs a warning; if 2 is already active, the call then
    // ends without an event.
    const int clamped = Mathf::Clamp(index, 0, static_cast<int>(G().levels.size()) - 1);
    if (clamped != index) Debug::LogWarning("quality level " + std::to_string(index) + " does not exist; using " + std::to_string(clamped));
    const int previous = G().quality;
    if (clamped == previous) return;
    // Stored before the event, so listeners calling GetQualityLevel() or current() see the new
    // level.
    G().quality = clamped;
    QualityChanged().Invoke(previous, clamped);
}

// Does no range check: it relies on both setters keeping the index inside a list that is never
// empty.
const QualityLevel& QualitySettings::current() { return G().levels[static_cast<size_t>(G().quality)]; }
Event<int, int>& QualitySettings::activeQualityLevelChanged() { return QualityChanged(); }

}  // namespace engine
