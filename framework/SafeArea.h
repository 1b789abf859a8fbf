#pragma once
// Components that fit interface rectangles to the safe area: a layout group's
// padding, or a rectangle's size and position. Insets from a safe area r on a
// W x H screen, times scaleFactor, each only where its switch is on:
// top H - r.yMax, bottom r.yMin, left r.xMin, right W - r.xMax.
#include "engine/Canvas.h"
#include "engine/Layout.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

namespace QMX {

class SafeAreaBase : public engine::MonoBehaviour {
    ENGINE_TYPE(SafeAreaBase, engine::MonoBehaviour)

public:
    static void Reflect(engine::TypeBuilder<SafeAreaBase>& b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Applies the manager's safe area when it differs from the one applied.
    void Adjust();
    // Applies safeArea to the object.
    virtual void ForceAdjust() = 0;

    bool isUsingCanvasScaler = false;
    bool autoRefresh = true;
    bool modifyTop = true, modifyBottom = true, modifyLeft = true, modifyRight = true;

protected:
    struct Insets {
        float top = 0, bottom = 0, left = 0, right = 0;
    };
    Insets CurrentInsets() const;

    engine::Ref<engine::Canvas> canvas;
    engine::Rect safeArea{};
    float lastScaleFactor = 0.f;
    float scaleFactor = 1.f;

private:
    engine::Routine FollowCanvasScale();
    engine::EventToken changeToken = 0;
};

class SafeAreaLayoutGroup : public SafeAreaBase {
    ENGINE_TYPE(SafeAreaLayoutGroup, SafeAreaBase)

public:
    static void Reflect(engine::TypeBuilder<SafeAreaLayoutGroup>& b);

    // Without a layout group the component does nothing.
    void Awake() override;
    void OnEnable() override;
    void ForceAdjust() override;

private:
    engine::Ref<engine::LayoutGroup> layout;
    engine::RectOffset baseOffsetValue;
};

class SafeAreaScaleRectTransform : public SafeAreaBase {
    ENGINE_TYPE(SafeAreaScaleRectTransform, SafeAreaBase)

public:
    static void Reflect(engine::TypeBuilder<SafeAreaScaleRectTransform>& b);

    void Awake() override;
    void ForceAdjust() override;

private:
    engine::Ref<engine::RectTransform> thisRect;
    engine::Vector2 baseSizeDelta{0.f}, baseAnchoredPosition{0.f};
};

}  // namespace QMX
