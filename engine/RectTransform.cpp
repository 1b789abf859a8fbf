/*
 * Computes interface rectangles from anchors, pivot and size, and drives the local x and y of
 * their Transforms. Setters first take in any outside move through Sync, store the value, write
 * positions and then mark layout as dirty if the value changed. Sizes flow from parent to child,
 * so anchor, pivot and size changes go down the tree, while dirty marks also go up to the root.
 * The utility functions cast a screen point onto a rectangle's plane and test it in local space.
 */
#include "engine/RectTransform.h"

#include <cmath>

#include "engine/Application.h"

namespace engine {

ENGINE_REGISTER(RectTransform);

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.field("m_anchorMin", &RectTransform::m_anchorMin)
        .field("m_anchorMax", &RectTransform::m_anchorMax)
        .field("m_pivot", &RectTransform::m_pivot)
        .field("m_sizeDelta", &RectTransform::m_sizeDelta)
        .field("m_anchoredPosition", &RectTransform::m_anchoredPosition);
}

// ---------------------------------------------------------------- rect transform

RectTransform* RectTransform::Of(const GameObject* g) {
    // Looked up once and kept. Comparing type pointers exactly is enough because RectTransform is
    // final; without a registered type the slower GetComponent is used.
    static const TypeInfo* type = TypeRegistry::Get<RectTransform>();
    if (!g) return nullptr;
    if (!type) return g->GetComponent<RectTransform>();
    for (const auto& c : g->components())
        if (c && c->GetTypeInfo() == type) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

void LayoutChanged(Transform* t) {
    // Always up to the root: a rectangle left marked below an inactive child keeps its mark.
    for (Transform* p = t; p; p = p->parent())
        if (RectTransform* r = RectTransform::Of(p->gameObject())) r->m_layoutDirty = true;
}

void RectTransform::EngineAwake() {
    if (Transform* t = transform()) {
        t->MarkLayoutUser();
        LayoutChanged(t);
    }
    // Nothing has been written yet, so Sync does nothing here, and under a parent rectangle the
    // stored anchored position replaces the Transform's own x and y.
    Apply();
}

namespace {
void MarkBelow(Transform* t) {
    for (Transform* c : t->children()) {
        if (RectTransform* r = RectTransform::Of(c->gameObject())) r->MarkLayoutDirtyHere();
        // Goes on through children that have no rectangle, unlike ApplyBelow, which stops at them.
        MarkBelow(c);
    }
}
}  // namespace

void RectTransform::MarkTree() {
    Transform* t = transform();
    if (!t) return;
    LayoutChanged(t);
    MarkBelow(t);
}

RectTransform* RectTransform::parentRect() const {
    // Only the direct parent counts: a plain object in between makes this a root rectangle.
    Transform* p = transform() ? transform()->parent() : nullptr;
    return p ? Of(p->gameObject()) : nullptr;
}

Rect RectTransform::rect() const {
    Vector2 parentSize{0.f};
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    }
    return RectIn(parentSize);
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
    // With anchors 0 and 1, a parent width of 800 and a size delta of -20, the width is 780. With
    // equal anchors the parent drops out and the size is the delta itself.
    const Vector2 size = (m_anchorMax - m_anchorMin) * parentSize + m_sizeDelta;
    return Rect{-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReferenceIn(const Rect& pr) const {
    const Vector2 pmin{pr.x, pr.y}, psize{pr.width, pr.height};
    const Vector2 amin = pmin + m_anchorMin * psize;
    const Vector2 amax = pmin + m_anchorMax * psize;
    // For a parent from x = -400 with width 800 and anchors 0.25 and 0.75, the anchor points are
    // -200 and 200, and pivot 0.5 gives 0.
    return amin + (amax - amin) * m_pivot;
}

void RectTransform::Sync() {
    if (!m_hasWritten || !transform()) return;
    const Vector3 lp = transform()->localPosition();
    const Vector2 now{lp.x, lp.y};
    if (now != m_written) {
        // If 10 was written last and other code moved the Transform to 25, the anchored position
        // grows by 15. m_written then follows, so the same move is not added twice.
        m_anchoredPosition += now - m_written;
        m_written = now;
    }
}

void RectTransform::Apply() {
    if (!transform()) return;
    // Must come before Write, which would otherwise overwrite an outside move and lose it.
    Sync();
    RectTransform* parent = parentRect();
    if (!parent) return;  // a root rectangle keeps its Transform (canvases place themselves)
    Write(parent->rect());
}

void RectTransform::Write(const Rect& parent) {
    Vector3 lp = transform()->localPosition();
    const Vector2 p = AnchorReferenceIn(parent) + m_anchoredPosition;
    if (lp.x != p.x || lp.y != p.y) {  // unchanged: the transform is not marked as moved
        lp.x = p.x;
        lp.y = p.y;
        transform()->set_localPosition(lp);
    }
    m_written = p;
    m_hasWritten = true;
}

void RectTransform::ApplyTree() {
    if (!transform()) return;
    if (RectTransform* parent = parentRect()) {
        const Rect r = parent->rect();
        ApplyBelow(&r);
    } else {
        ApplyBelow(nullptr);
    }
}

// Apply down the tree with each parent's rectangle worked out once, not again for every child.
void RectTransform::ApplyBelow(const Rect* parent) {
    if (!transform()) return;
    Sync();
    Vector2 parentSize{0.f};
    if (parent) {
        Write(*parent);
        parentSize = {parent->width, parent->height};
    }
    const Rect mine = RectIn(parentSize);
    for (Transform* c : transform()->children())
        if (auto* r = Of(c->gameObject())) r->ApplyBelow(&mine);
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    return m_anchoredPosition;
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    // Settles an outside move before the new value is stored; otherwise the Sync inside Apply
    // would add that move on top of v.
    Sync();
    const bool changed = m_anchoredPosition != v;
    m_anchoredPosition = v;
    // Children are placed relative to this rectangle and its size is unchanged, so nothing below
    // needs writing.
    Apply();
    if (changed) LayoutChanged(transform());
}

void RectTransform::set_anchorMin(Vector2 v) {
    Sync();
    const bool changed = m_anchorMin != v;
    m_anchorMin = v;
    // The size may have changed, and anchored children depend on it, so the whole subtree is
    // written again.
    ApplyTree();
    if (changed) MarkTree();
}
void RectTransform::set_anchorMax(Vector2 v) {
    Sync();
    const bool changed = m_anchorMax != v;
    m_anchorMax = v;
    ApplyTree();
    if (changed) MarkTree();
}
void RectTransform::set_pivot(Vector2 v) {
    Sync();
    const bool changed = m_pivot != v;
    m_pivot = v;
    ApplyTree();
    if (changed) MarkTree();
}
void RectTransform::set_sizeDelta(Vector2 v) {
    Sync();
    const bool changed = m_sizeDelta != v;
    m_sizeDelta = v;
    ApplyTree();
    if (changed) MarkTree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    Vector2 parentSize{0.f};
    if (RectTransform* p = parentRect()) parentSize = {p->rect().width, p->rect().height};
    Vector2 sd = m_sizeDelta;
    // Solves the size formula of RectIn for the delta: size 300 with anchors 0 and 1 in a parent
    // of 800 needs 300 - 800 = -500.
    sd[axis] = size - (m_anchorMax[axis] - m_anchorMin[axis]) * parentSize[axis];
    set_sizeDelta(sd);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
            Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    Sync();
    auto c = GetLocalCorners();
    if (transform())
        for (auto& v : c) v = transform()->TransformPoint(v);
    return c;
}

// ---------------------------------------------------------------- utility

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& world) {
    if (!cam) return {world.x, world.y};
    const Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 sp,
                                                              const Camera* cam, Vector3& out) {
    out = Vector3(0.f);
    if (!IsAlive(rect) || !rect->transform()) return false;
    Vector3 origin, dir;
    if (!cam) {
        origin = {sp.x, sp.y, -1.f};
        dir = {0, 0, 1};
    } else {
        const Ray ray = cam->ScreenPointToRay({sp.x, sp.y, 0.f});
        origin = ray.origin;
        dir = ray.direction;
    }
    Transform* t = rect->transform();
    const Vector3 normal = t->rotation() * Vec3::forward;
    const float denom = glm::dot(dir, normal);
    if (std::fabs(denom) < 1e-9f) return false;
    // The distance may be negative, so an overlay rectangle at z = -5 is still hit from the origin
    // at z = -1.
    const float d = glm::dot(t->position() - origin, normal) / denom;
    out = origin + dir * d;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 sp,
                                                              const Camera* cam, Vector2& local) {
    local = Vector2(0.f);
    Vector3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, w)) return false;
    const Vector3 l = rect->transform()->InverseTransformPoint(w);
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 sp, const Camera* cam) {
    Vector2 l;
    if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, l)) return false;
    const Rect r = rect->rect();
    // All four edges count as inside, so a point on an edge shared by two rectangles is in both.
    return l.x >= r.x && l.x <= r.x + r.width && l.y >= r.y && l.y <= r.y + r.height;
}

}  // namespace engine
