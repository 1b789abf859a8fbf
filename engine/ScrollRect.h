#pragma once
// A scroll view: dragging moves its content rectangle inside the viewport on
// the enabled axes. The normalized position is 0 at the left or bottom end
// and 1 at the right or top end. The drag handlers are virtual so a derived
// view can hand drags on to an enclosing one.
//
// Movement: Unrestricted lets the content go anywhere; Elastic and Clamped both
// keep the content's edges within the viewport while dragging (no spring back
// and no inertia headless). Dragging assumes the content sits in the
// viewport's units (a child of the viewport at scale 1, the usual set-up).
//
// Registered fields (ScrollRect): m_content, m_viewport (null: the view's own
// rectangle), m_horizontal, m_vertical, m_movementType (0 unrestricted,
// 1 elastic, 2 clamped)
#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/RectTransform.h"

namespace engine {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ENGINE_TYPE(ScrollRect, MonoBehaviour)
public:
    static void Reflect(TypeBuilder<ScrollRect>& t);

    RectTransform* content() const { return m_content.get(); }
    void set_content(RectTransform* c) { m_content = c; }
    RectTransform* viewport() const;
    void set_viewport(RectTransform* v) { m_viewport = v; }
    bool horizontal() const { return m_horizontal; }
    void set_horizontal(bool h) { m_horizontal = h; }
    bool vertical() const { return m_vertical; }
    void set_vertical(bool v) { m_vertical = v; }
    MovementType movementType() const { return m_movementType; }
    void set_movementType(MovementType m) { m_movementType = m; }
    bool dragging() const { return m_dragging; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void set_normalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return GetNormalized(0); }
    void set_horizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    float verticalNormalizedPosition() const { return GetNormalized(1); }
    void set_verticalNormalizedPosition(float v) { SetNormalized(1, v); }
    Event<Vector2>& onValueChanged() { return m_onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void OnDisable() override { m_dragging = false; }

private:
    // Content and view bounds in the viewport's local space (min, max).
    bool Bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const;
    float GetNormalized(int axis) const;
    void SetNormalized(int axis, float v);
    void SetContentAnchoredPosition(Vector2 p);
    Vector2 ClampOffset(Vector2 delta) const;
    bool LocalCursor(const PointerEventData& e, Vector2& out) const;

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = true, m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    bool m_dragging = false;
    Vector2 m_pointerStartLocalCursor{0.f};
    Vector2 m_contentStartPosition{0.f};
    Event<Vector2> m_onValueChanged;
};

}  // namespace engine
