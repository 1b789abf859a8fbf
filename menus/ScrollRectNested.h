#pragma once
// A scroll view inside a page (the store's vertical list) that hands drags
// along the axis it cannot scroll to the enclosing scroll view (the pager).
#include "engine/Reflection.h"
#include "engine/ScrollRect.h"

class ScrollRectNested : public engine::ScrollRect {
    ENGINE_TYPE(ScrollRectNested, engine::ScrollRect)
public:
    static void Reflect(engine::TypeBuilder<ScrollRectNested>& t);

    void SetParentScrollRect(engine::ScrollRect* parent) { m_parentScrollRect = parent; }
    engine::ScrollRect* ParentScrollRect() const { return m_parentScrollRect.get(); }
    bool RoutesToParent() const { return m_routeToParent; }

    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    engine::Ref<engine::ScrollRect> m_parentScrollRect;
    bool m_routeToParent = false;
};
