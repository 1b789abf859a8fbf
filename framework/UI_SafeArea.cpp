/*
 * Polls the safe area every frame and turns it into relative anchors. Awake fetches the rectangle
 * before the first Refresh, which needs it.
 */
#include "framework/UI_SafeArea.h"

#include "engine/Application.h"
#include "engine/Camera.h"

void UI_SafeArea::Reflect(engine::TypeBuilder<UI_SafeArea>& b) {
    b.field("m_useDebugAspectRatio", &UI_SafeArea::m_useDebugAspectRatio)
        .field("m_debugSafeArea", &UI_SafeArea::m_debugSafeArea);
}
ENGINE_REGISTER(UI_SafeArea);

void UI_SafeArea::Awake() {
    m_rect = GetComponent<engine::RectTransform>();
    Refresh();
}

void UI_SafeArea::Update() { Refresh(); }

void UI_SafeArea::Refresh() {
    const engine::Rect s = GetSafeArea();
    // Anchors are written only when the area differs from the last one applied, not on every
    // frame.
    if (s != m_lastSafeArea) ApplySafeArea(s);
}

engine::Rect UI_SafeArea::GetSafeArea() const {
    engine::Rect s = engine::Screen::safeArea();
    if (m_useDebugAspectRatio && engine::Application::platform() == engine::RuntimePlatform::WindowsEditor) {
        if (engine::Camera* cam = engine::Camera::main()) {
            cam->ResetAspect();
            // In the Windows editor, a view less than half as wide as it is high gets the debug
            // area instead.
            if (cam->aspect() < 0.5f) s = m_debugSafeArea;
        }
    }
    return s;
}

void UI_SafeArea::ApplySafeArea(const engine::Rect& s) {
    m_lastSafeArea = s;
    engine::RectTransform* rect = m_rect.get();
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    if (!rect || W <= 0.f || H <= 0.f) return;
    // On a 1125 x 2436 screen the debug area gives a lower anchor of 0.7 * 102 / 2436, about
    // 0.029, and an upper one of 2304 / 2436, about 0.946.
    rect->set_anchorMin({0.7f * s.x / W, 0.7f * s.y / H});
    rect->set_anchorMax({(s.x + s.width) / W, (s.y + s.height) / H});
}
