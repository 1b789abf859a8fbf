/*
 * Decides once, at the start of a drag, whether this scroll view or its parent handles it, and
 * sends the rest of that drag to the same receiver. The choice lives in m_routeToParent until the
 * drag ends.
 */
#include "menus/ScrollRectNested.h"

#include <cmath>

using namespace engine;

void ScrollRectNested::Reflect(TypeBuilder<ScrollRectNested>& t) {
    t.field("m_parentScrollRect", &ScrollRectNested::m_parentScrollRect);
}
ENGINE_REGISTER(ScrollRectNested);

// The direction is not known yet, so both views prepare for the drag.
void ScrollRectNested::OnInitializePotentialDrag(PointerEventData& e) {
    if (ScrollRect* parent = m_parentScrollRect.get()) parent->OnInitializePotentialDrag(e);
    ScrollRect::OnInitializePotentialDrag(e);
}

void ScrollRectNested::OnBeginDrag(PointerEventData& e) {
    const float dx = std::abs(e.delta.x), dy = std::abs(e.delta.y);
    // For a view that scrolls only vertically, a delta of (8, 3) goes to the parent and (3, 8)
    // stays here. A tie such as (5, 5) also stays, as both comparisons are strict.
    m_routeToParent = (!horizontal() && dx > dy) || (!vertical() && dx < dy);
    if (!m_routeToParent) {
        ScrollRect::OnBeginDrag(e);
        return;
    }
    if (ScrollRect* parent = m_parentScrollRect.get()) parent->OnBeginDrag(e);
}

void ScrollRectNested::OnDrag(PointerEventData& e) {
    if (!m_routeToParent) {
        ScrollRect::OnDrag(e);
        return;
    }
    if (ScrollRect* parent = m_parentScrollRect.get()) parent->OnDrag(e);
}

void ScrollRectNested::OnEndDrag(PointerEventData& e) {
    if (m_routeToParent) {
        if (ScrollRect* parent = m_parentScrollRect.get()) parent->OnEndDrag(e);
    } else {
        ScrollRect::OnEndDrag(e);
    }
    // Cleared only after the end event has reached the view that got the begin.
    m_routeToParent = false;
}
