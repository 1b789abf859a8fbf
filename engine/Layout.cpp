/*
 * Sizes and places rectangles from what their children ask for. LayoutUtility reads the wish of
 * one rectangle, from its layout element first and its layout group second; a group asks the same
 * of its children, so measuring runs down nested groups. SetLayout on a group or a fitter then
 * writes the result. Axis 0 is horizontal and 1 vertical throughout, and a negative element value
 * means not set.
 */
#include "engine/Layout.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(LayoutElement);
ENGINE_REGISTER(RectOffset);
ENGINE_REGISTER(LayoutGroup);
ENGINE_REGISTER(HorizontalLayoutGroup);
ENGINE_REGISTER(VerticalLayoutGroup);
ENGINE_REGISTER(ContentSizeFitter);

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
    t.field("m_ignoreLayout", &LayoutElement::m_ignoreLayout)
        .field("m_minWidth", &LayoutElement::m_minWidth)
        .field("m_minHeight", &LayoutElement::m_minHeight)
        .field("m_preferredWidth", &LayoutElement::m_preferredWidth)
        .field("m_preferredHeight", &LayoutElement::m_preferredHeight)
        .field("m_flexibleWidth", &LayoutElement::m_flexibleWidth)
        .field("m_flexibleHeight", &LayoutElement::m_flexibleHeight);
}

void RectOffset::Reflect(TypeBuilder<RectOffset>& t) {
    t.field("left", &RectOffset::left).field("right", &RectOffset::right).field("top", &RectOffset::top).field(
        "bottom", &RectOffset::bottom);
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    t.field("m_padding", &LayoutGroup::m_padding)
        .field("m_spacing", &LayoutGroup::m_spacing)
        .field("m_childControlWidth", &LayoutGroup::m_childControlWidth)
        .field("m_childControlHeight", &LayoutGroup::m_childControlHeight)
        .field("m_childForceExpandWidth", &LayoutGroup::m_childForceExpandWidth)
        .field("m_childForceExpandHeight", &LayoutGroup::m_childForceExpandHeight);
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
    t.field("m_horizontalFit", &ContentSizeFitter::m_horizontalFit).field("m_verticalFit", &ContentSizeFitter::m_verticalFit);
}

namespace {
// The first enabled element counts; a disabled one is passed over as if absent.
LayoutElement* ElementOf(RectTransform* r) {
    for (auto* e : r->GetComponents<LayoutElement>())
        if (e->enabled()) return e;
    return nullptr;
}
LayoutGroup* GroupOf(RectTransform* r) {
    for (auto* g : r->GetComponents<LayoutGroup>())
        if (g->enabled()) return g;
    return nullptr;
}
// which: 0 minimum, 1 preferred, anything else flexible. No element gives -1, the same as a value
// that is not set.
float ElementValue(LayoutElement* e, int axis, int which) {
    if (!e) return -1;
    switch (which) {
        case 0: return axis == 0 ? e->minWidth() : e->minHeight();
        case 1: return axis == 0 ? e->preferredWidth() : e->preferredHeight();
        default: return axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
    }
}
}  // namespace

float LayoutUtility::GetMinSize(RectTransform* r, int axis) {
    if (!IsAlive(r)) return 0;
    return std::max(0.f, ElementValue(ElementOf(r), axis, 0));
}

float LayoutUtility::GetPreferredSize(RectTransform* r, int axis) {
    if (!IsAlive(r)) return 0;
    float v = ElementValue(ElementOf(r), axis, 1);
    // Only a negative value falls through to the group, so an element can override the group's
    // measure, even with 0.
    if (v < 0)
        if (LayoutGroup* g = GroupOf(r)) v = g->GetPreferredSize(axis);
    // The minimum is a floor: minimum 50 with preferred 30 gives 50.
    return std::max(GetMinSize(r, axis), std::max(0.f, v));
}

float LayoutUtility::GetFlexibleSize(RectTransform* r, int axis) {
    if (!IsAlive(r)) return 0;
    return std::max(0.f, ElementValue(ElementOf(r), axis, 2));
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    if (!transform()) return out;
    for (Transform* c : transform()->children()) {
        GameObject* g = c->gameObject();
        // The child's own flag decides, not the hierarchy's, so a group under an inactive parent
        // still measures its children.
        if (!g->activeSelf()) continue;
        auto* r = g->GetComponent<RectTransform>();
        if (!r) continue;
        if (LayoutElement* e = ElementOf(r); e && e->ignoreLayout()) continue;
        out.push_back(r);
    }
    return out;
}

float LayoutGroup::GetPreferredSize(int axis) const {
    auto kids = LayoutChildren();
    const bool controls = axis == 0 ? m_childControlWidth : m_childControlHeight;
    float total = axis == 0 ? static_cast<float>(m_padding.horizontal()) : static_cast<float>(m_padding.vertical());
    float along = 0, across = 0;
    for (auto* k : kids) {
        const float s = controls ? LayoutUtility::GetPreferredSize(k, axis) : (axis == 0 ? k->rect().width : k->rect().height);
        along += s;
        across = std::max(across, s);
    }
    // Sizes add up along the main axis, while across it the largest child counts. Children of 20,
    // 30 and 10 with spacing 5 and padding 4 + 4 give 60 + 10 + 8 = 78 along, or 30 + 8 = 38
    // across.
    if (axis == mainAxis()) {
        // The guard keeps the unsigned size() - 1 from wrapping when there are no children.
        if (!kids.empty()) along += m_spacing * static_cast<float>(kids.size() - 1);
        return total + along;
    }
    return total + across;
}

void LayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto kids = LayoutChildren();
    const Rect area = self->rect();
    const int main = mainAxis();
    const float inner[2] = {area.width - static_cast<float>(m_padding.horizontal()),
                            area.height - static_cast<float>(m_padding.vertical())};
    const bool control[2] = {m_childControlWidth, m_childControlHeight};
    const bool expand[2] = {m_childForceExpandWidth, m_childForceExpandHeight};

    // Sizes on each axis.
    std::vector<Vector2> sizes(kids.size());
    float used = 0, flexTotal = 0;
    std::vector<float> flex(kids.size());
    for (size_t i = 0; i < kids.size(); ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            const Rect kr = kids[i]->rect();
            float s = control[axis] ? LayoutUtility::GetPreferredSize(kids[i], axis) : (axis == 0 ? kr.width : kr.height);
            // Across the main axis, force-expand stretches a child to the padded area but never
            // shrinks a larger one.
            if (axis != main && control[axis] && expand[axis]) s = std::max(s, inner[axis]);
            sizes[i][axis] = s;
        }
        used += sizes[i][main];
        // Force-expand raises a child's weight to at least 1; a larger flexible size still takes a
        // larger share.
        flex[i] = std::max(LayoutUtility::GetFlexibleSize(kids[i], main), expand[main] ? 1.f : 0.f);
        flexTotal += flex[i];
    }
    if (!kids.empty()) used += m_spacing * static_cast<float>(kids.size() - 1);
    // Spare room goes out by weight: inner 200, used 140 and weights 1 and 2 add 20 and 40. When
    // spare is negative the sizes stay, so the children overflow rather than shrink.
    const float spare = inner[main] - used;
    if (control[main] && spare > 0 && flexTotal > 0)
        for (size_t i = 0; i < kids.size(); ++i) sizes[i][main] += spare * flex[i] / flexTotal;

    // Positions from the top left corner of the group's rectangle.
    float cursor = static_cast<float>(main == 0 ? m_padding.left : m_padding.top);
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform* k = kids[i];
        const Vector2 size = sizes[i];
        const Vector2 pv = k->pivot();
        const float x = main == 0 ? cursor : static_cast<float>(m_padding.left);
        const float y = main == 1 ? cursor : static_cast<float>(m_padding.top);
        k->set_anchorMin({0, 1});
        k->set_anchorMax({0, 1});
        k->set_sizeDelta(size);
        // x and y count right and down from the corner, while anchored y grows upwards, hence the
        // minus. The pivot is what gets positioned: a 100 x 40 child at x 10, y 20 with pivot
        // (0.5, 0.5) goes to (60, -40).
        k->set_anchoredPosition({x + pv.x * size.x, -(y + (1.f - pv.y) * size.y)});
        cursor += size[main] + m_spacing;
    }
}

void ContentSizeFitter::SetLayout() {
    auto* r = GetComponent<RectTransform>();
    if (!r) return;
    for (int axis = 0; axis < 2; ++axis) {
        FitMode m = axis == 0 ? m_horizontalFit : m_verticalFit;
        if (m == FitMode::Unconstrained) continue;
        // With PreferredSize, a layout group on the same object makes the rectangle wrap its
        // children, unless an element sets the size.
        float s = m == FitMode::MinSize ? LayoutUtility::GetMinSize(r, axis) : LayoutUtility::GetPreferredSize(r, axis);
        r->SetSizeWithCurrentAnchors(axis, s);
    }
}

}  // namespace engine
