#pragma once
// Rendering models. Headless they keep their state and draw nothing.
//
// Material asset file: {"type": "Material", "fields": {"m_shader": "Curved/Diffuse",
//   "m_colors": {"_Color": [1, 1, 1, 1]}, "m_floats": {"_Glossiness": 0.5}, "m_vectors": {},
//   "m_keywords": ["HUE_LINEAR"], "m_textureOffsets": {"_MainTex": [0, 0]}}}
//   A texture property exists when it has an entry in m_textureOffsets.
// Mesh asset file: {"type": "Mesh", "fields": {"m_vertices": [[0,0,0], ...], "m_colors": [[1,1,1,1], ...],
//   "m_triangles": [0, 1, 2]}}
// MeshFilter fields: m_mesh (shared mesh).
// Renderer fields (MeshRenderer, SkinnedMeshRenderer, TrailRenderer, LineRenderer): m_materials (shared),
//   m_shadowCastingMode (Off 0, On 1, TwoSided 2, ShadowsOnly 3), m_receiveShadows (true).
// Light fields: m_type (Spot 0, Directional 1, Point 2), m_color, m_intensity (1), m_range (10),
//   m_spotAngle (30), m_shadows (None 0, Hard 1, Soft 2), m_shadowStrength (1).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"

namespace engine {

// Values every shader reads.
class Shader {
public:
    static void SetGlobalFloat(const std::string& name, float v);
    static void SetGlobalInt(const std::string& name, int v) { SetGlobalFloat(name, static_cast<float>(v)); }
    static void SetGlobalVector(const std::string& name, const Vector4& v);
    static void SetGlobalColor(const std::string& name, const Color& c);
    // 0 (or a zero vector, or clear) when never set.
    static float GetGlobalFloat(const std::string& name);
    static Vector4 GetGlobalVector(const std::string& name);
    static Color GetGlobalColor(const std::string& name);
};

class Material : public ScriptableObject {
    ENGINE_TYPE(Material, ScriptableObject)
public:
    Material() = default;
    // A copy named "<name> (Instance)".
    std::unique_ptr<Material> Clone() const;

    const std::string& shader() const { return m_shader; }
    void set_shader(std::string s) { m_shader = std::move(s); }

    // "_Color"; white when never set.
    Color color() const;
    void set_color(const Color& c) { SetColor("_Color", c); }
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& c) { m_colors[name] = c; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { m_floats[name] = v; }
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& v) { m_vectors[name] = v; }
    bool HasProperty(const std::string& name) const;

    void EnableKeyword(const std::string& k);
    void DisableKeyword(const std::string& k);
    bool IsKeywordEnabled(const std::string& k) const;
    const std::vector<std::string>& shaderKeywords() const { return m_keywords; }

    bool HasTexture(const std::string& name) const { return m_textureOffsets.count(name) != 0; }
    Vector2 GetTextureOffset(const std::string& name) const;
    void SetTextureOffset(const std::string& name, const Vector2& offset) { m_textureOffsets[name] = offset; }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void set_mainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

    static void Reflect(TypeBuilder<Material>& t);

private:
    std::string m_shader;
    std::map<std::string, Color> m_colors;
    std::map<std::string, float> m_floats;
    std::map<std::string, Vector4> m_vectors;
    std::vector<std::string> m_keywords;
    std::map<std::string, Vector2> m_textureOffsets;
};

class Mesh : public ScriptableObject {
    ENGINE_TYPE(Mesh, ScriptableObject)
public:
    // A copy named "<name> (Instance)".
    std::unique_ptr<Mesh> Clone() const;

    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    void set_vertices(std::vector<Vector3> v);
    // Empty, or one colour per vertex.
    const std::vector<Color>& colors() const { return m_colors; }
    // Refused (logged) unless empty or one per vertex.
    bool set_colors(std::vector<Color> c);
    const std::vector<int>& triangles() const { return m_triangles; }
    // Refused (logged) unless a multiple of 3 with every index inside the vertices.
    bool set_triangles(std::vector<int> t);

    static void Reflect(TypeBuilder<Mesh>& t);

private:
    std::vector<Vector3> m_vertices;
    std::vector<Color> m_colors;
    std::vector<int> m_triangles;
};

class MeshFilter : public Component {
    ENGINE_TYPE(MeshFilter, Component)
public:
    // The filter's own copy when it has one, else the shared mesh.
    Mesh* sharedMesh() const { return m_ownMesh ? m_ownMesh.get() : m_mesh.get(); }
    // Shares a mesh; drops the filter's own copy.
    void set_sharedMesh(Mesh* m);
    // The filter's own copy, made from the shared mesh on first use (null without a mesh).
    Mesh* mesh();
    // Gives the filter a mesh of its own.
    void set_mesh(std::unique_ptr<Mesh> m) { m_ownMesh = std::move(m); }
    static void Reflect(TypeBuilder<MeshFilter>& t);

private:
    Ref<Mesh> m_mesh;
    std::unique_ptr<Mesh> m_ownMesh;
};

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Behaviour {
    ENGINE_TYPE(Renderer, Behaviour)
public:
    // Slot 0: the renderer's own instance when it has one, else the shared material.
    Material* sharedMaterial() const;
    // Shares a material in slot 0, dropping that slot's instance.
    void set_sharedMaterial(Material* m);
    std::vector<Material*> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Material*>& ms);
    // The renderer's own instance of slot 0, copied from the shared material on first use.
    Material* material();
    std::vector<Material*> materials();
    bool HasInstancedMaterial(int slot = 0) const;

    ShadowCastingMode shadowCastingMode() const { return m_shadowCastingMode; }
    void set_shadowCastingMode(ShadowCastingMode m) { m_shadowCastingMode = m; }
    bool receiveShadows() const { return m_receiveShadows; }
    void set_receiveShadows(bool r) { m_receiveShadows = r; }
    // Headless: every enabled renderer on an active object counts as seen.
    bool isVisible() const { return isActiveAndEnabled(); }

    static void Reflect(TypeBuilder<Renderer>& t);

private:
    Material* Instance(size_t slot);
    std::vector<Ref<Material>> m_materials;
    std::vector<std::unique_ptr<Material>> m_instances;
    ShadowCastingMode m_shadowCastingMode = ShadowCastingMode::On;
    bool m_receiveShadows = true;
};

class MeshRenderer : public Renderer {
    ENGINE_TYPE(MeshRenderer, Renderer)
};

// A flat sprite in the world: its tint colour.
class SpriteRenderer : public Renderer {
    ENGINE_TYPE(SpriteRenderer, Renderer)
public:
    Color color() const { return m_color; }
    void set_color(const Color& c) { m_color = c; }
    static void Reflect(TypeBuilder<SpriteRenderer>& t);

private:
    Color m_color = Color::white();
};

class SkinnedMeshRenderer : public Renderer {
    ENGINE_TYPE(SkinnedMeshRenderer, Renderer)
};

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
    ENGINE_TYPE(Light, Behaviour)
public:
    LightType type() const { return m_type; }
    void set_type(LightType t) { m_type = t; }
    Color color() const { return m_color; }
    void set_color(const Color& c) { m_color = c; }
    float intensity() const { return m_intensity; }
    void set_intensity(float i) { m_intensity = i; }
    float range() const { return m_range; }
    void set_range(float r) { m_range = r; }
    float spotAngle() const { return m_spotAngle; }
    void set_spotAngle(float a) { m_spotAngle = a; }
    LightShadows shadows() const { return m_shadows; }
    void set_shadows(LightShadows s) { m_shadows = s; }
    float shadowStrength() const { return m_shadowStrength; }
    void set_shadowStrength(float s) { m_shadowStrength = Mathf::Clamp01(s); }
    static void Reflect(TypeBuilder<Light>& t);

private:
    LightType m_type = LightType::Directional;
    Color m_color = Color::white();
    float m_intensity = 1, m_range = 10, m_spotAngle = 30;
    LightShadows m_shadows = LightShadows::None;
    float m_shadowStrength = 1;
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Scene-wide lighting and fog.
class RenderSettings {
public:
    static bool fog();
    static void set_fog(bool on);
    static FogMode fogMode();
    static void set_fogMode(FogMode m);
    static Color fogColor();
    static void set_fogColor(const Color& c);
    static float fogDensity();
    static void set_fogDensity(float d);
    static float fogStartDistance();
    static void set_fogStartDistance(float d);
    static float fogEndDistance();
    static void set_fogEndDistance(float d);
    // ambientLight is the sky colour.
    static Color ambientLight() { return ambientSkyColor(); }
    static void set_ambientLight(const Color& c) { set_ambientSkyColor(c); }
    static Color ambientSkyColor();
    static void set_ambientSkyColor(const Color& c);
    static Color ambientEquatorColor();
    static void set_ambientEquatorColor(const Color& c);
    static Color ambientGroundColor();
    static void set_ambientGroundColor(const Color& c);
};

// One quality level and the settings it applies.
struct QualityLevel {
    std::string name;
    int pixelLightCount = 1;
    bool shadows = true;
    float shadowDistance = 40;
    int antiAliasing = 0;
    float lodBias = 1;
};

class QualitySettings {
public:
    // Low, Medium, High unless replaced.
    static const std::vector<QualityLevel>& levels();
    // Replaces the levels (at least one); the current level is clamped into them.
    static void SetLevels(std::vector<QualityLevel> levels);
    static std::vector<std::string> names();
    static int GetQualityLevel();
    // Clamped to the levels; raises activeQualityLevelChanged(previous, current) on a change.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static Event<int, int>& activeQualityLevelChanged();
};

}  // namespace engine
