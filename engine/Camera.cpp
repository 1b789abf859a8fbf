/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * All conversions build on two matrices, the projection and the world-to-camera view, which are
 * computed afresh on each call, so no cache needs refreshing after a change. Screen conversions
 * are viewport conversions with a pixel scale added. Once per frame the late frame phase runs
 * CullAll, which raises the pre-cull event for each live camera in depth order.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/CheckedFields.h"
#include "engine/Player.h"

namespace engine {

namespace {
struct CameraLists {
    std::vector<Ref<Camera>> cameras;
};
// Never freed, so a camera destroyed at process exit can still unlist itself.
CameraLists& L() {
    static CameraLists& l = *new CameraLists();
    return l;
}
Event<Camera*>& PreCull() {
    static Event<Camera*>& e = *new Event<Camera*>();
    return e;
}
// Also drops entries whose camera is gone.
void Unlist(Camera* c) {
    std::erase_if(L().cameras, [c](const Ref<Camera>& r) { return !r || r.get() == c; });
}
void HookPhase() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Player::lateFramePhase().Subscribe([] { Camera::CullAll(); });
}
// A reset removes the pre-cull handlers too, so subscribers must subscribe again afterwards.
const bool g_resetRegistered = (EngineReset::Register("Camera", [] {
                                    L() = CameraLists();
                                    PreCull().Clear();
                                }),
                                true);
// Takes a point in clip coordinates (-1..1) back through the inverse matrix; the division by w
// undoes the perspective.
Vector3 Unproject(const Matrix4x4& inv, float nx, float ny, float nz) {
    Vector4 w = inv * Vector4(nx, ny, nz, 1.f);
    return Vector3(w) / w.w;
}
}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
    RangeField(t, "m_fieldOfView", &Camera::m_fieldOfView, 1e-5f, 179.f);
    RangeField(t, "m_nearClipPlane", &Camera::m_nearClipPlane, 1e-5f);
    RangeField(t, "m_farClipPlane", &Camera::m_farClipPlane, 1e-5f);
    t.field("m_orthographic", &Camera::m_orthographic);
    RangeField(t, "m_orthographicSize", &Camera::m_orthographicSize, 1e-5f);
    t.field("m_depth", &Camera::m_depth).field("m_cullingMask", &Camera::m_cullingMask);
}
ENGINE_REGISTER(Camera);

Camera::~Camera() { Unlist(this); }

// An aspect of 0 means not set. The fallback of 1 avoids a division by zero when the screen has no
// height.
float Camera::aspect() const {
    if (m_aspect > 0.f) return m_aspect;
    const int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.f;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

// An override wins over all settings, the aspect included. Otherwise an orthographic half height
// of 5 with aspect 2 gives a half width of 10.
Matrix4x4 Camera::projectionMatrix() const {
    if (m_hasProjection) return m_projection;
    const float a = aspect();
    if (m_orthographic) {
        const float h = m_orthographicSize, w = h * a;
        return glm::orthoRH_NO(-w, w, -h, h, m_nearClipPlane, m_farClipPlane);
    }
    return glm::perspectiveRH_NO(glm::radians(m_fieldOfView), a, m_nearClipPlane, m_farClipPlane);
}

void Camera::set_projectionMatrix(const Matrix4x4& m) {
    m_projection = m;
    m_hasProjection = true;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Matrix4x4 pose = glm::translate(Matrix4x4(1.f), t->position()) * glm::mat4_cast(t->rotation());
    // The pose leaves out the object's scale, so a scaled camera object does not distort the view.
    // The Z flip must come after the inverse: it turns the camera's +Z forward into the -Z that
    // the projection expects.
    return glm::scale(Matrix4x4(1.f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4x4 Camera::ViewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    const Vector4 clip = projectionMatrix() * view;
    // In perspective, w is 0 for points in the plane through the eye, where the division has no
    // result; the viewport centre stands in.
    if (clip.w == 0.f) return Vector3(0.5f, 0.5f, -view.z);
    return Vector3(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, -view.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return Vector3(v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const float w = static_cast<float>(std::max(1, pixelWidth())), h = static_cast<float>(std::max(1, pixelHeight()));
    // At least one pixel, so an empty screen does not divide by zero.
    return Vector3(s.x / w, s.y / h, s.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Finds the near and far points under the viewport position, then moves along the line between
// them until the distance along forward equals v.z. Working with distances rather than clip depth
// lets the same code serve perspective, orthographic and overridden projections.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Matrix4x4 inv = glm::inverse(ViewProjection());
    const float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
    const Vector3 a = Unproject(inv, nx, ny, -1.f), b = Unproject(inv, nx, ny, 1.f);
    const Vector3 eye = transform()->position(), fwd = transform()->forward();
    const float da = glm::dot(a - eye, fwd), db = glm::dot(b - eye, fwd);
    // Both points at the same distance leave no line to interpolate along.
    if (std::fabs(db - da) < 1e-12f) return a;
    return a + (b - a) * ((v.z - da) / (db - da));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

// The second point lies one unit deeper than the near plane, so the direction does not rest on a
// distant far plane, where precision is poorer.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Vector3 a = ViewportToWorldPoint(Vector3(v.x, v.y, m_nearClipPlane));
    const Vector3 b = ViewportToWorldPoint(Vector3(v.x, v.y, m_nearClipPlane + 1.f));
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

// Goes by enabling order and ignores depth.
Camera* Camera::main() {
    for (auto& r : L().cameras)
        if (Camera* c = r.get(); c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto& r : L().cameras)
        if (Camera* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep their enabling order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->m_depth < b->m_depth; });
    return out;
}

Event<Camera*>& Camera::onPreCull() { return PreCull(); }

// Holds references and checks each camera again just before its turn, because a handler may
// disable or destroy one that comes later.
void Camera::CullAll() {
    std::vector<Ref<Camera>> order;
    for (Camera* c : allCameras()) order.emplace_back(c);
    for (auto& r : order)
        if (Camera* c = r.get(); c && c->isActiveAndEnabled()) PreCull().Invoke(c);
}

void Camera::EngineEnable() {
    (void)g_resetRegistered;
    HookPhase();
    // Removing first prevents a double entry, which would raise the event twice for this camera.
    Unlist(this);
    L().cameras.emplace_back(this);
}
void Camera::EngineDisable() { Unlist(this); }
void Camera::EngineDestroy() { Unlist(this); }

}  // namespace engine
