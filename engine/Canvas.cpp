/*
 * Fits root canvases to the screen, rebuilds the layout below them and answers what canvas groups
 * allow. Each frame, in the late frame phase, ForceUpdateCanvases takes every root canvas through
 * three steps: its scaler sets the scale factor, PlaceOnScreen turns that into size and pose, and
 * Rebuild runs the layout of marked rectangles. The order matters, as each step reads what the one
 * before wrote. Group queries stand apart from this and walk up the parents on each call.
 */
#include "engine/Canvas.h"

#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Layout.h"
#include "engine/Player.h"

namespace engine {

ENGINE_REGISTER(Canvas);
ENGINE_REGISTER(CanvasScaler);
ENGINE_REGISTER(CanvasGroup);

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.field("m_renderMode", &Canvas::m_renderMode)
        .field("m_worldCamera", &Canvas::m_worldCamera)
        .field("m_planeDistance", &Canvas::m_planeDistance)
        .field("m_sortingOrder", &Canvas::m_sortingOrder)
        .field("m_scaleFactor", &Canvas::m_scaleFactor);
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
        .field("m_scaleFactor", &CanvasScaler::m_scaleFactor)
        .field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
        .field("m_screenMatchMode", &CanvasScaler::m_screenMatchMode)
        .field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight);
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("m_alpha", &CanvasGroup::m_alpha)
        .field("m_interactable", &CanvasGroup::m_interactable)
        .field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
        .field("m_ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

// ---------------------------------------------------------------- canvas

const Camera* Canvas::eventCamera() const {
    // A nested canvas uses the root's mode and camera, not its own. The cast is needed because
    // rootCanvas is not const; the result is only read.
    const Canvas* root = isRootCanvas() ? this : const_cast<Canvas*>(this)->rootCanvas();
    if (root->m_renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->m_worldCamera.get();
}

void Canvas::set_scaleFactor(float s) {
    // Written as a negated comparison so that NaN is rejected too. A bad value leaves the old
    // factor in place.
    if (!(s > 0.f) || !std::isfinite(s)) {
        Debug::LogError("Canvas.scaleFactor must be a positive number");
        return;
    }
    m_scaleFactor = s;
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

// Climbs to the top without stopping at the first hit, so the outermost canvas wins; with none
// above, it is this one.
Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    for (Transform* p = transform() ? transform()->parent() : nullptr; p; p = p->parent())
        if (auto* pc = p->gameObject()->GetComponent<Canvas>()) c = pc;
    return c;
}

// World-space canvases keep the pose they were given, and nested ones follow their root.
void Canvas::PlaceOnScreen() {
    if (!isRootCanvas() || m_renderMode == RenderMode::WorldSpace) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    // Checked again here because m_scaleFactor is also a reflected field, which bypasses the
    // setter. Storing 1 means the error is logged once rather than every frame.
    if (!(m_scaleFactor > 0.f) || !std::isfinite(m_scaleFactor)) {
        Debug::LogError("Canvas \"" + gameObject()->name() + "\": scale factor must be positive; using 1");
        m_scaleFactor = 1.f;
    }
    const float s = m_scaleFactor;
    // Size in canvas units: 1920 pixels at factor 2 make 960 units, and the scale set below brings
    // them back to 1920.
    const Vector2 size{W / s, H / s};
    if (rt->anchorMin() != Vector2(0.f)) rt->set_anchorMin(Vector2(0.f));
    if (rt->anchorMax() != Vector2(0.f)) rt->set_anchorMax(Vector2(0.f));
    if (rt->pivot() != Vector2(0.5f)) rt->set_pivot(Vector2(0.5f));
    if (rt->sizeDelta() != size) rt->set_sizeDelta(size);
    Transform* t = transform();
    // Set only where it differs: a set marks the whole canvas below as moved for the frame's passes.
    auto place = [t](const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        if (t->position() != position) t->set_position(position);
        if (t->rotation() != rotation) t->set_rotation(rotation);
        if (t->localScale() != scale) t->set_localScale(scale);
    };
    // Camera mode without a camera falls back to the overlay placement, where one world unit is
    // one pixel and the canvas centre lies at half the screen size.
    const Camera* cam = m_renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr;
    if (!cam) {
        place({W / 2, H / 2, 0}, Quat::Identity(), Vector3(s));
        return;
    }
    const float d = m_planeDistance;
    const Vector3 c = cam->ScreenToWorldPoint({W / 2, H / 2, d});
    // World step per pixel, measured over the whole screen for precision.
    const Vector3 r = (cam->ScreenToWorldPoint({W, H / 2, d}) - cam->ScreenToWorldPoint({0, H / 2, d})) / W;
    // Like r, but upwards: together they give the directions of the camera's image plane, whatever
    // way the camera is turned.
    const Vector3 u = (cam->ScreenToWorldPoint({W / 2, H, d}) - cam->ScreenToWorldPoint({W / 2, 0, d})) / H;
    const float perPixel = Vec3::Magnitude(r);
    // Right cross up gives forward here: (1,0,0) x (0,1,0) = (0,0,1). An orthographic half height
    // of 5 on a 2000 by 1000 screen gives 20 / 2000 = 0.01 units per pixel, so factor 2 scales by
    // 0.02.
    place(c, Quat::LookRotation(Vec3::Normalized(glm::cross(r, u)), Vec3::Normalized(u)), Vector3(perPixel * s));
}

namespace {
enum class LayoutRole : uint8_t { None, Fitter, Group };
// What a component is to the layout pass: one cast search per dynamic type, then a lookup.
LayoutRole RoleOf(const Component* c) {
    static std::unordered_map<const std::type_info*, LayoutRole> roles;
    const std::type_info* type = &typeid(*c);
    auto it = roles.find(type);
    if (it != roles.end()) return it->second;
    // The casts also match derived classes, while the cache key is the exact type, so each
    // subclass gets its own entry. A type that is both would count as a fitter.
    const LayoutRole role = dynamic_cast<const ContentSizeFitter*>(c) ? LayoutRole::Fitter
                            : dynamic_cast<const LayoutGroup*>(c)     ? LayoutRole::Group
                                                                      : LayoutRole::None;
    roles.emplace(type, role);
    return role;
}

// Runs the fitters and groups of the rectangles that changed since the last pass, and of those above
// them; the pass goes down only where a rectangle is marked.
void Rebuild(RectTransform* r) {
    // An unmarked rectangle ends the descent, so a change deep down is found only if all
    // rectangles above it are marked as well.
    if (!r->layoutDirty()) return;
    // Cleared before the work, so a mark set on this rectangle during the pass is kept for the
    // next one.
    r->ClearLayoutDirty();
    const auto& components = r->gameObject()->components();
    // Fitters come first, as they settle this rectangle's own size; groups run after Apply and can
    // arrange children within it. The children are visited last, once their parent is done.
    for (size_t i = 0; i < components.size(); ++i)
        if (RoleOf(components[i].get()) == LayoutRole::Fitter)
            if (auto* f = static_cast<ContentSizeFitter*>(components[i].get()); f->enabled()) f->SetLayout();
    r->Apply();
    for (size_t i = 0; i < components.size(); ++i)
        if (RoleOf(components[i].get()) == LayoutRole::Group)
            if (auto* g = static_cast<LayoutGroup*>(components[i].get()); g->enabled()) g->SetLayout();
    for (Transform* c : r->transform()->children()) {
        GameObject* g = c->gameObject();
        // Inactive children are skipped with their mark intact, so their layout is still due when
        // a later pass reaches them active.
        if (!g->activeSelf()) continue;
        if (auto* cr = RectTransform::Of(g)) Rebuild(cr);
    }
}

// Subscribes during static initialisation, so the pass runs without any canvas having to hook it.
const bool g_hooked = [] {
    Player::lateFramePhase().Subscribe([] { Canvas::ForceUpdateCanvases(); });
    return true;
}();
}  // namespace

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : InstanceRegistry<Canvas>::Live()) {
        if (!c->isRootCanvas()) continue;
        // Runs before PlaceOnScreen, which would otherwise size the canvas with last frame's
        // factor after a screen change.
        if (auto* sc = c->GetComponent<CanvasScaler>(); sc && sc->enabled()) sc->Handle();
        c->PlaceOnScreen();
        // World-space canvases are laid out too, although they were not placed.
        if (auto* rt = c->GetComponent<RectTransform>()) Rebuild(rt);
    }
}

// ---------------------------------------------------------------- scaler

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor > 0 ? m_scaleFactor : 1.f;
    const Vector2 ref = m_referenceResolution;
    // Guards the divisions and logarithms below against zero or negative sizes.
    if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1.f;
    switch (m_screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
        default: {
            // Blends in log space, so doubling and halving cancel out: ratios 2 and 0.5 at match
            // 0.5 give 1, where a plain average gives 1.25. For the same ratios Expand gives 0.5
            // and Shrink gives 2.
            const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
            return std::pow(2.f, Mathf::LerpUnclamped(lw, lh, Mathf::Clamp01(m_matchWidthOrHeight)));
        }
    }
}

void CanvasScaler::Handle() {
    auto* c = GetComponent<Canvas>();
    // Only a root canvas on the screen is scaled; others keep the factor they have.
    if (!c || !c->isRootCanvas() || c->renderMode() == RenderMode::WorldSpace) return;
    c->set_scaleFactor(ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
}

// ---------------------------------------------------------------- groups

namespace {
// Tests the enabled groups from g upwards and ends at the first refusal. With no groups, or a null
// g, the answer is true.
template <class Pred>
bool AllGroups(const GameObject* g, Pred pred) {
    for (; g; g = g->parentObject()) {
        bool stop = false;
        for (auto* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            if (!pred(cg)) return false;
            // Only noted here, so the remaining groups on the same object are still tested before
            // the walk ends.
            stop = stop || cg->ignoreParentGroups();
        }
        if (stop) break;
    }
    return true;
}
}  // namespace

bool CanvasGroup::AllowsRaycasts(const GameObject* g) {
    return AllGroups(g, [](CanvasGroup* c) { return c->blocksRaycasts(); });
}
bool CanvasGroup::AllowsInteraction(const GameObject* g) {
    return AllGroups(g, [](CanvasGroup* c) { return c->interactable(); });
}
// The callback never refuses, so the walk multiplies every group up to one that ignores its
// parents: 0.5 below 0.5 gives 0.25. Without groups the result is 1.
float CanvasGroup::CombinedAlpha(const GameObject* g) {
    float a = 1.f;
    AllGroups(g, [&](CanvasGroup* c) {
        a *= c->alpha();
        return true;
    });
    return a;
}

}  // namespace engine
