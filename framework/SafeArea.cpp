/*
 * Reads the safe area from SafeAreaManager, turns it into insets and lets each subclass apply them
 * to its own target. Adjust() filters out unchanged areas, while ForceAdjust() applies the stored
 * one regardless. Subclasses record the untouched layout values in Awake before calling the base,
 * and compute from those values each time, so repeated adjustments do not add up.
 */
#include "framework/SafeArea.h"

#include <cmath>

#include "framework/RoutineManager.h"
#include "framework/SafeAreaManager.h"

namespace QMX {

void SafeAreaBase::Reflect(engine::TypeBuilder<SafeAreaBase>& b) {
    b.field("isUsingCanvasScaler", &SafeAreaBase::isUsingCanvasScaler)
        .field("autoRefresh", &SafeAreaBase::autoRefresh)
        .field("modifyTop", &SafeAreaBase::modifyTop)
        .field("modifyBottom", &SafeAreaBase::modifyBottom)
        .field("modifyLeft", &SafeAreaBase::modifyLeft)
        .field("modifyRight", &SafeAreaBase::modifyRight);
}
ENGINE_REGISTER(SafeAreaBase);

void SafeAreaBase::Awake() {
    canvas = GetComponent<engine::Canvas>();
    // Without autoRefresh this is the only fit to the safe area itself; later changes are not
    // followed.
    if (!autoRefresh) Adjust();
}

void SafeAreaBase::OnEnable() {
    if (autoRefresh) {
        // The callback holds a Ref instead of a bare this, so a call after the component is gone
        // does nothing.
        changeToken = SafeAreaManager::OnSafeAreaChange.Subscribe([ref = engine::Ref<SafeAreaBase>(this)] {
            if (SafeAreaBase* self = ref.get()) self->Adjust();
        });
        // The area may have changed while the component was disabled and unsubscribed.
        Adjust();
    }
    if (isUsingCanvasScaler) RoutineManager::StartRoutine(FollowCanvasScale());
}

void SafeAreaBase::OnDisable() {
    SafeAreaManager::OnSafeAreaChange.Unsubscribe(changeToken);
    changeToken = 0;
}

// Compares the canvas scale once, a frame after enabling. The routine runs on RoutineManager's
// object and can outlive this component, so after the wait members are reached only through the
// Ref.
engine::Routine SafeAreaBase::FollowCanvasScale() {
    engine::Ref<SafeAreaBase> self(this);
    co_await engine::NextFrame{};
    SafeAreaBase* me = self.get();
    if (!me) co_return;
    const engine::Canvas* c = me->canvas.get();
    // lastScaleFactor starts at 0, so a first scale above 0.1 passes. A scale of 2 gives
    // scaleFactor 0.5, and a 100 pixel inset becomes 50 canvas units.
    if (c && std::fabs(me->lastScaleFactor - c->scaleFactor()) > 0.1f) {
        me->lastScaleFactor = c->scaleFactor();
        me->scaleFactor = 1.f / me->lastScaleFactor;
        // Adjust() would return early here, because the safe area is the same and only the scale
        // changed.
        me->ForceAdjust();
    }
}

void SafeAreaBase::Adjust() {
    SafeAreaManager* manager = SafeAreaManager::Instance();
    if (!manager) return;
    const engine::Rect current = manager->SafeArea();
    if (current == safeArea) return;
    safeArea = current;
    ForceAdjust();
}

// On a screen 2000 high with a safe area at y 100 and height 1800, top is 2000 - 1900 = 100 and
// bottom is 100. A side that is switched off stays 0.
SafeAreaBase::Insets SafeAreaBase::CurrentInsets() const {
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    Insets in;
    if (modifyTop) in.top = (H - (safeArea.y + safeArea.height)) * scaleFactor;
    if (modifyBottom) in.bottom = safeArea.y * scaleFactor;
    if (modifyLeft) in.left = safeArea.x * scaleFactor;
    if (modifyRight) in.right = (W - (safeArea.x + safeArea.width)) * scaleFactor;
    return in;
}

void SafeAreaLayoutGroup::Reflect(engine::TypeBuilder<SafeAreaLayoutGroup>&) {}
ENGINE_REGISTER(SafeAreaLayoutGroup);

void SafeAreaLayoutGroup::Awake() {
    layout = GetComponent<engine::LayoutGroup>();
    if (!layout.get()) return;
    // Must precede the base Awake, which may adjust at once; the enlarged padding would otherwise
    // be recorded as the base.
    baseOffsetValue = layout.get()->padding();
    SafeAreaBase::Awake();
}

void SafeAreaLayoutGroup::OnEnable() {
    if (layout.get()) SafeAreaBase::OnEnable();
}

void SafeAreaLayoutGroup::ForceAdjust() {
    engine::LayoutGroup* group = layout.get();
    if (!group) return;
    const Insets in = CurrentInsets();
    // A reference, so the writes below change the group's own padding. The casts cut fractions:
    // 47.6 + 10 gives 57.
    engine::RectOffset& padding = group->padding();
    if (modifyTop) padding.top = static_cast<int>(in.top + baseOffsetValue.top);
    if (modifyBottom) padding.bottom = static_cast<int>(in.bottom + baseOffsetValue.bottom);
    if (modifyLeft) padding.left = static_cast<int>(in.left + baseOffsetValue.left);
    if (modifyRight) padding.right = static_cast<int>(in.right + baseOffsetValue.right);
    // Switching off and on makes the group go through enabling again with the new padding; a
    // disabled group stays disabled.
    if (group->enabled()) {
        group->set_enabled(false);
        group->set_enabled(true);
    }
}

void SafeAreaScaleRectTransform::Reflect(engine::TypeBuilder<SafeAreaScaleRectTransform>&) {}
ENGINE_REGISTER(SafeAreaScaleRectTransform);

void SafeAreaScaleRectTransform::Awake() {
    thisRect = GetComponent<engine::RectTransform>();
    if (engine::RectTransform* r = thisRect.get()) {
        baseSizeDelta = r->sizeDelta();
        baseAnchoredPosition = r->anchoredPosition();
    }
    SafeAreaBase::Awake();
}

void SafeAreaScaleRectTransform::ForceAdjust() {
    engine::RectTransform* r = thisRect.get();
    if (!r) return;
    const Insets in = CurrentInsets();
    const engine::Vector2 pivot = r->pivot();
    // With pivot.y 0.5, top 100 and bottom 40, the height shrinks by 140 and the rectangle moves
    // by (40 - 100) * 0.5 = -30.
    r->set_sizeDelta(baseSizeDelta - engine::Vector2(in.left + in.right, in.top + in.bottom));
    r->set_anchoredPosition(baseAnchoredPosition + engine::Vector2(0.f, (in.bottom - in.top) * pivot.y) +
                            engine::Vector2((in.left - in.right) * pivot.x, 0.f));
}

}  // namespace QMX
