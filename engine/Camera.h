#pragma once
// Cameras: projection and the conversions between world, viewport (0..1 from the
// bottom left) and screen points (pixels of engine::Screen from the bottom left).
// World space is left-handed, Y up, +Z forward; the camera looks along its +Z.
// Projection matrices follow the OpenGL convention (a camera space that looks down -Z,
// clip depth -1..1): glm::perspective(radians(fov), aspect, near, far) is the normal one.
//
// Camera fields: m_fieldOfView (60, vertical degrees), m_nearClipPlane (0.3), m_farClipPlane (1000),
//   m_orthographic (false), m_orthographicSize (5, half height), m_depth (0), m_cullingMask (-1: all layers).
//   The aspect follows the screen unless set.
#include "engine/Event.h"
#include "engine/Ray.h"
#include "engine/Reflection.h"

namespace engine {

class Camera : public Behaviour {
    ENGINE_TYPE(Camera, Behaviour)
public:
    ~Camera() override;

    float fieldOfView() const { return m_fieldOfView; }
    void set_fieldOfView(float f) { m_fieldOfView = Mathf::Clamp(f, 1e-5f, 179.f); }
    // Width over height: the screen's unless set.
    float aspect() const;
    void set_aspect(float a) { if (a > 0.f) m_aspect = a; }
    void ResetAspect() { m_aspect = 0; }
    float nearClipPlane() const { return m_nearClipPlane; }
    void set_nearClipPlane(float n) { m_nearClipPlane = n; }
    float farClipPlane() const { return m_farClipPlane; }
    void set_farClipPlane(float f) { m_farClipPlane = f; }
    bool orthographic() const { return m_orthographic; }
    void set_orthographic(bool o) { m_orthographic = o; }
    float orthographicSize() const { return m_orthographicSize; }
    void set_orthographicSize(float s) { m_orthographicSize = s; }
    float depth() const { return m_depth; }
    void set_depth(float d) { m_depth = d; }
    int cullingMask() const { return m_cullingMask; }
    void set_cullingMask(int m) { m_cullingMask = m; }

    int pixelWidth() const;
    int pixelHeight() const;

    // The projection from the settings above, or the override until ResetProjectionMatrix.
    Matrix4x4 projectionMatrix() const;
    void set_projectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { m_hasProjection = false; }
    bool hasProjectionOverride() const { return m_hasProjection; }
    // World to camera space (camera space looks down -Z, as the projection expects).
    Matrix4x4 worldToCameraMatrix() const;

    // x, y in pixels; z is the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x, y in 0..1; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // z is the distance in front of the camera at which the point lies.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, direction of unit length.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, by depth.
    static std::vector<Camera*> allCameras();
    // Raised for each enabled camera, by depth, after LateUpdate every frame.
    static Event<Camera*>& onPreCull();

    static void Reflect(TypeBuilder<Camera>& t);
    static void CullAll();

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

private:
    Matrix4x4 ViewProjection() const;

    float m_fieldOfView = 60, m_nearClipPlane = 0.3f, m_farClipPlane = 1000;
    bool m_orthographic = false;
    float m_orthographicSize = 5;
    float m_depth = 0;
    int m_cullingMask = -1;
    float m_aspect = 0;  // 0: the screen's
    bool m_hasProjection = false;
    Matrix4x4 m_projection{1.f};
};

}  // namespace engine
