#pragma once
// Automatic layout: layout elements, horizontal and vertical layout groups
// and a content size fitter, applied by the canvas layout pass.
//
// Groups place their active children (those whose layout element does not
// ignore layout) from the top left: children are anchored to the top left
// corner, the group sets their size on the axes it controls (preferred size,
// plus an equal share of the spare room when force-expand is on) and their
// position from the padding and the spacing. Child alignment is top left.
//
// Registered fields:
//   LayoutElement:   m_ignoreLayout, m_minWidth, m_minHeight, m_preferredWidth, m_preferredHeight
//                    (-1: not set), m_flexibleWidth, m_flexibleHeight
//   RectOffset:      left, right, top, bottom
//   HorizontalLayoutGroup, VerticalLayoutGroup: m_padding (RectOffset), m_spacing,
//                    m_childControlWidth, m_childControlHeight, m_childForceExpandWidth,
//                    m_childForceExpandHeight
//   ContentSizeFitter: m_horizontalFit, m_verticalFit (0 unconstrained, 1 min size, 2 preferred size)
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Reflection.h"

namespace engine {

class LayoutElement : public Behaviour {
    ENGINE_TYPE(LayoutElement, Behaviour)
protected:
    // The layout pass runs again for this rectangle and those above it.
    void Touch() {
        if (transform()) LayoutChanged(transform());
    }
    void EngineEnable() override { Touch(); }
    void EngineDisable() override { Touch(); }

public:
    static void Reflect(TypeBuilder<LayoutElement>& t);

    bool ignoreLayout() const { return m_ignoreLayout; }
    void set_ignoreLayout(bool v) { m_ignoreLayout = v; Touch(); }
    float minWidth() const { return m_minWidth; }
    void set_minWidth(float v) { m_minWidth = v; Touch(); }
    float minHeight() const { return m_minHeight; }
    void set_minHeight(float v) { m_minHeight = v; Touch(); }
    float preferredWidth() const { return m_preferredWidth; }
    void set_preferredWidth(float v) { m_preferredWidth = v; Touch(); }
    float preferredHeight() const { return m_preferredHeight; }
    void set_preferredHeight(float v) { m_preferredHeight = v; Touch(); }
    float flexibleWidth() const { return m_flexibleWidth; }
    void set_flexibleWidth(float v) { m_flexibleWidth = v; Touch(); }
    float flexibleHeight() const { return m_flexibleHeight; }
    void set_flexibleHeight(float v) { m_flexibleHeight = v; Touch(); }

private:
    bool m_ignoreLayout = false;
    float m_minWidth = -1, m_minHeight = -1;
    float m_preferredWidth = -1, m_preferredHeight = -1;
    float m_flexibleWidth = -1, m_flexibleHeight = -1;
};

struct RectOffset {
    ENGINE_RECORD(RectOffset)
public:
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Reflect(TypeBuilder<RectOffset>& t);
};

class LayoutGroup : public Behaviour {
    ENGINE_TYPE(LayoutGroup, Behaviour)
protected:
    // The layout pass runs again for this rectangle and those above it.
    void Touch() {
        if (transform()) LayoutChanged(transform());
    }
    void EngineEnable() override { Touch(); }
    void EngineDisable() override { Touch(); }

public:
    static void Reflect(TypeBuilder<LayoutGroup>& t);

    // The writable padding: the layout takes it as changed.
    RectOffset& padding() {
        Touch();
        return m_padding;
    }
    const RectOffset& padding() const { return m_padding; }
    void set_padding(const RectOffset& p) {
        m_padding = p;
        Touch();
    }
    float spacing() const { return m_spacing; }
    void set_spacing(float s) { m_spacing = s; Touch(); }
    bool childControlWidth() const { return m_childControlWidth; }
    void set_childControlWidth(bool v) { m_childControlWidth = v; Touch(); }
    bool childControlHeight() const { return m_childControlHeight; }
    void set_childControlHeight(bool v) { m_childControlHeight = v; Touch(); }
    bool childForceExpandWidth() const { return m_childForceExpandWidth; }
    void set_childForceExpandWidth(bool v) { m_childForceExpandWidth = v; Touch(); }
    bool childForceExpandHeight() const { return m_childForceExpandHeight; }
    void set_childForceExpandHeight(bool v) { m_childForceExpandHeight = v; Touch(); }

    // Children that take part, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    // Padding plus the children's preferred sizes (and spacing along the group's axis).
    float GetPreferredSize(int axis) const;
    // Places the children now.
    void SetLayout();

protected:
    virtual int mainAxis() const = 0;  // 0 horizontal, 1 vertical

private:
    RectOffset m_padding;
    float m_spacing = 0;
    bool m_childControlWidth = true, m_childControlHeight = true;
    bool m_childForceExpandWidth = true, m_childForceExpandHeight = true;
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_TYPE(HorizontalLayoutGroup, LayoutGroup)
protected:
    int mainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_TYPE(VerticalLayoutGroup, LayoutGroup)
protected:
    int mainAxis() const override { return 1; }
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter : public Behaviour {
    ENGINE_TYPE(ContentSizeFitter, Behaviour)
protected:
    // The layout pass runs again for this rectangle and those above it.
    void Touch() {
        if (transform()) LayoutChanged(transform());
    }
    void EngineEnable() override { Touch(); }
    void EngineDisable() override { Touch(); }

public:
    static void Reflect(TypeBuilder<ContentSizeFitter>& t);
    FitMode horizontalFit() const { return m_horizontalFit; }
    void set_horizontalFit(FitMode m) { m_horizontalFit = m; Touch(); }
    FitMode verticalFit() const { return m_verticalFit; }
    void set_verticalFit(FitMode m) { m_verticalFit = m; Touch(); }
    // Resizes the rectangle on the fitted axes.
    void SetLayout();

private:
    FitMode m_horizontalFit = FitMode::Unconstrained;
    FitMode m_verticalFit = FitMode::Unconstrained;
};

class LayoutUtility {
public:
    // Size a layout reads for a rectangle (layout element values, else a group's own size).
    static float GetMinSize(RectTransform* rect, int axis);
    static float GetPreferredSize(RectTransform* rect, int axis);
    static float GetFlexibleSize(RectTransform* rect, int axis);
};

}  // namespace engine
