/*
 * Runs one immediate-mode pass per frame: RunPass records the press, then calls OnGUI on the live
 * behaviours, whose Box and Button calls fill a shared list. Button also answers clicks from the
 * same shared state, so it gives meaningful results only during a pass.
 */
#include "engine/ImmediateGUI.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Player.h"

namespace engine {

namespace {
struct GUIState {
    std::vector<GUIControl> drawn, drawing;
    Vector2 pressPoint{0.f};  // GUI coordinates
    bool pressed = false;
    bool clickTaken = false;
};
GUIState& GS() {
    static GUIState& s = *new GUIState();
    return s;
}

Vector2 ToGui(Vector3 screen) { return {screen.x, static_cast<float>(Screen::height()) - screen.y}; }

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

const bool g_hooked = [] {
    EngineReset::Register("GUI", [] { GS() = GUIState{}; });
    Player::lateFramePhase().Subscribe([] { GUI::RunPass(); });
    return true;
}();
}  // namespace

void GUI::Box(const Rect& r, const std::string& text) { GS().drawing.push_back({GUIControl::Kind::Box, r, text}); }

bool GUI::Button(const Rect& r, const std::string& text) {
    auto& s = GS();
    s.drawing.push_back({GUIControl::Kind::Button, r, text});
    if (s.clickTaken || !s.pressed || !Input::GetMouseButtonUp(0)) return false;
    // Both the press and the release must fall inside the rectangle, so dragging onto or off a
    // button does not click it.
    if (!Inside(r, s.pressPoint) || !Inside(r, ToGui(Input::mousePosition()))) return false;
    s.clickTaken = true;
    return true;
}

const std::vector<GUIControl>& GUI::drawnControls() { return GS().drawn; }

Vector2 GUI::ToScreenPoint(const Rect& r) {
    return {r.x + r.width / 2, static_cast<float>(Screen::height()) - (r.y + r.height / 2)};
}

void GUI::RunPass() {
    auto& s = GS();
    if (Input::GetMouseButtonDown(0)) {
        s.pressed = true;
        s.pressPoint = ToGui(Input::mousePosition());
    }
    s.clickTaken = false;
    s.drawing.clear();
    for (GUIBehaviour* g : InstanceRegistry<GUIBehaviour>::Live())
        if (g->isActiveAndEnabled()) g->OnGUI();
    // Swapping publishes the finished list, so drawnControls never exposes a half-built pass.
    s.drawn.swap(s.drawing);
    // Cleared after the OnGUI calls, because Button still needs the press on the release frame.
    if (Input::GetMouseButtonUp(0)) s.pressed = false;
}

}  // namespace engine
