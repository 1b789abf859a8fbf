#pragma once
// Rectangles of the interface and the conversions between world, screen and
// a rectangle's local space.
//
// `Transform` is final and built into every object, so the rectangle data
// lives in a `RectTransform` component beside it. The component drives the
// Transform's local x and y: local position = anchor reference point (from the
// parent rectangle, the anchors and the pivot) + anchored position. Code that
// writes the Transform's local position directly is honoured: the next read or
// layout pass takes the change into the anchored position. z, rotation and
// scale stay the Transform's own.
//
// Registered fields (RectTransform): m_anchorMin, m_anchorMax, m_pivot,
// m_sizeDelta, m_anchoredPosition (each a 2-vector).
#include <array>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

namespace engine {

class RectTransform final : public Component {
    ENGINE_TYPE(RectTransform, Component)
public:
    static void Reflect(TypeBuilder<RectTransform>& t);
    // The object's rectangle, or null (found by its registered type: the layout asks this every frame).
    static RectTransform* Of(const GameObject* g);

    Vector2 anchorMin() const { return m_anchorMin; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const { return m_pivot; }
    void set_pivot(Vector2 v);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void set_sizeDelta(Vector2 v);
    Vector2 anchoredPosition();
    void set_anchoredPosition(Vector2 v);
    // Sets the size along an axis (0 x, 1 y) from the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local space (origin at the pivot).
    Rect rect() const;
    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetWorldCorners();
    std::array<Vector3, 4> GetLocalCorners() const;

    RectTransform* parentRect() const;
    // Writes the Transform's local position from the rectangle values (and takes in
    // an outside change of it first).
    void Apply();
    // Apply for this rectangle and every rectangle below it.
    void ApplyTree();

    // Layout pass: whether this rectangle or one below it changed since the pass last visited it
    // (its fitters and groups run again, and the pass goes down to it). Set for this rectangle and
    // everything above by any change of the rectangle, its transform, its children, their order or
    // activation, and of the layout components on it; a size, anchor or pivot change marks the
    // rectangles below it too.
    bool layoutDirty() const { return m_layoutDirty; }
    void ClearLayoutDirty() { m_layoutDirty = false; }
    void MarkLayoutDirty() { LayoutChanged(transform()); }
    void MarkLayoutDirtyHere() { m_layoutDirty = true; }  // this one only

protected:
    void EngineAwake() override;

private:
    friend void LayoutChanged(Transform* t);
    void Sync();
    // Marks this rectangle, those above it and those below it.
    void MarkTree();
    // The point the anchored position is measured from, in the parent's space.
    Vector2 AnchorReferenceIn(const Rect& parent) const;
    // The rectangle for a parent of this size (zero at a root).
    Rect RectIn(Vector2 parentSize) const;
    // Writes the local position for this parent rectangle.
    void Write(const Rect& parent);
    void ApplyBelow(const Rect* parent);
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.f, 100.f};
    Vector2 m_anchoredPosition{0.f};
    Vector2 m_written{0.f};
    bool m_hasWritten = false;
    bool m_layoutDirty = true;
};

class RectTransformUtility {
public:
    // A null camera means screen-space overlay, where world units are screen pixels.
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& world);
    // The point on the rectangle's plane under a screen point, in its local space; false when
    // the view ray runs parallel to the plane or the rectangle is missing.
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, const Camera* cam);
};

}  // namespace engine
