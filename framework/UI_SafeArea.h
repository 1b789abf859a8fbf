#pragma once
// Fits its rectangle's anchors to the screen's safe area: 70 % of the left and
// bottom insets take effect, the right and top insets in full.
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/RectTransform.h"

class UI_SafeArea : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_SafeArea, engine::MonoBehaviour)

public:
    static void Reflect(engine::TypeBuilder<UI_SafeArea>& b);

    void Awake() override;
    void Update() override;

private:
    void Refresh();
    engine::Rect GetSafeArea() const;
    void ApplySafeArea(const engine::Rect& s);

    bool m_useDebugAspectRatio = true;
    engine::Ref<engine::RectTransform> m_rect;
    engine::Rect m_lastSafeArea{};
    engine::Rect m_debugSafeArea{0, 102, 1125, 2202};
};
