/*
 * Moves a content rectangle inside a viewport, by drag or by normalized position, with both
 * measured in the viewport's local space. Bounds does that measuring for the normalized getter and
 * setter and for the drag clamp, and position changes go through SetContentAnchoredPosition, which
 * holds back disabled axes and raises the change event. OnDrag works from the cursor and content
 * positions stored by OnBeginDrag, so it does nothing until a drag has begun.
 */
#include "engine/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"

namespace engine {

ENGINE_REGISTER(ScrollRect);

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.field("m_content", &ScrollRect::m_content)
        .field("m_viewport", &ScrollRect::m_viewport)
        .field("m_horizontal", &ScrollRect::m_horizontal)
        .field("m_vertical", &ScrollRect::m_vertical)
        .field("m_movementType", &ScrollRect::m_movementType);
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = m_viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Returns false when there is no view or content; the outputs are then not filled and callers must
// not use them.
bool ScrollRect::Bounds(Vector2& cmin, Vector2& cmax, Vector2& vmin, Vector2& vmax) const {
    RectTransform* view = viewport();
    RectTransform* content = m_content.get();
    if (!view || !content) return false;
    const Rect vr = view->rect();
    vmin = {vr.x, vr.y};
    vmax = {vr.x + vr.width, vr.y + vr.height};
    // The box starts inverted so that the first corner replaces both ends. Folding in all corners
    // gives rotated content its enclosing upright box.
    cmin = Vector2(INFINITY);
    cmax = Vector2(-INFINITY);
    for (const Vector3& w : content->GetWorldCorners()) {
        const Vector3 l = view->transform()->InverseTransformPoint(w);
        cmin = glm::min(cmin, Vector2(l.x, l.y));
        cmax = glm::max(cmax, Vector2(l.x, l.y));
    }
    return true;
}

float ScrollRect::GetNormalized(int axis) const {
    Vector2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return 0.f;
    const float hidden = (cmax[axis] - cmin[axis]) - (vmax[axis] - vmin[axis]);
    // Content that fits has no hidden length to divide by, so the answer is just 1 or 0, by
    // whether its lower edge lies below the view's.
    if (hidden <= 1e-4f) return vmin[axis] > cmin[axis] + 1e-4f ? 1.f : 0.f;
    // With a view of 0..100 and content of -50..250, 200 units are hidden and 50 of them lie below
    // the view: 0.25.
    return (vmin[axis] - cmin[axis]) / hidden;
}

void ScrollRect::SetNormalized(int axis, float v) {
    if (!std::isfinite(v)) return;
    Vector2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return;
    const float hidden = (cmax[axis] - cmin[axis]) - (vmax[axis] - vmin[axis]);
    // In the same units, a view of 0..100, content of -50..250 and v = 0.5 want the lower edge at
    // -100, a move of -50.
    const float wantedMin = vmin[axis] - v * hidden;
    const float deltaView = wantedMin - cmin[axis];  // in viewport units
    if (std::fabs(deltaView) < 1e-6f) return;
    // Viewport units to the content parent's units (they differ only by scale).
    RectTransform* content = m_content.get();
    Transform* parent = content->transform()->parent();
    Vector3 d(0.f);
    d[axis] = deltaView;
    Vector3 world = viewport()->transform()->TransformVector(d);
    Vector3 local = parent ? parent->InverseTransformVector(world) : world;
    Vector2 p = content->anchoredPosition();
    p[axis] += local[axis];
    SetContentAnchoredPosition(p);
}

void ScrollRect::set_normalizedPosition(Vector2 p) {
    // Each axis is applied on its own, so setting both can raise the change event twice.
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* content = m_content.get();
    if (!content) return;
    const Vector2 cur = content->anchoredPosition();
    if (!m_horizontal) p.x = cur.x;
    if (!m_vertical) p.y = cur.y;
    if (p == cur) return;
    content->set_anchoredPosition(p);
    m_onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::ClampOffset(Vector2 delta) const {
    Vector2 offset(0.f);
    if (m_movementType == MovementType::Unrestricted) return offset;
    Vector2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return offset;
    cmin += delta;
    cmax += delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !m_horizontal) || (a == 1 && !m_vertical)) continue;
        const float csize = cmax[a] - cmin[a], vsize = vmax[a] - vmin[a];
        // Content smaller than the view is held to the left or bottom edge; larger content is only
        // pushed back where a gap would open.
        if (csize <= vsize) offset[a] = vmin[a] - cmin[a];
        else if (cmin[a] > vmin[a]) offset[a] = vmin[a] - cmin[a];
        else if (cmax[a] < vmax[a]) offset[a] = vmax[a] - cmax[a];
    }
    return offset;
}

bool ScrollRect::LocalCursor(const PointerEventData& e, Vector2& out) const {
    RectTransform* view = viewport();
    if (!view) return false;
    Canvas* c = GetComponentInParent<Canvas>(true);
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, c ? c->eventCamera() : nullptr, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !m_content) return;
    // If the cursor cannot be placed in the view, no drag starts and OnDrag ignores the moves that
    // follow.
    if (!LocalCursor(e, m_pointerStartLocalCursor)) return;
    m_contentStartPosition = m_content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || !isActiveAndEnabled() || !m_content) return;
    Vector2 local;
    if (!LocalCursor(e, local)) return;
    const Vector2 deltaView = local - m_pointerStartLocalCursor;
    // Measured from the drag's start and not from the last event, so movement lost to clamping
    // does not add up.
    Vector2 target = m_contentStartPosition + deltaView;
    const Vector2 cur = m_content->anchoredPosition();
    Vector2 step = target - cur;
    if (!m_horizontal) step.x = 0;
    if (!m_vertical) step.y = 0;
    // With content 0..300 in a view 0..100, a step of +30 would open a gap on the left; the offset
    // of -30 cancels it.
    step += ClampOffset(step);
    SetContentAnchoredPosition(cur + step);
}

void ScrollRect::OnEndDrag(PointerEventData&) { m_dragging = false; }

}  // namespace engine
