/*
 * Plays pointer and key input into the running game and steps the player so that each input is
 * seen. Elements are found by name, turned into a screen point and then tapped like any other
 * point. Pointer calls build on Press, MoveTo and Release, which update the canvases, inject one
 * event and run one frame.
 */
#include "engine/UITestDriver.h"

#include "engine/Canvas.h"
#include "engine/ImmediateGUI.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"

namespace engine {

bool UITestDriver::ScreenPointOf(const GameObject* element, Vector2& out) {
    out = Vector2(0.f);
    if (!IsAlive(element)) return false;
    auto* rt = element->GetComponent<RectTransform>();
    if (!rt) return false;
    Canvas::ForceUpdateCanvases();
    Canvas* c = element->GetComponentInParent<Canvas>(true);
    const Rect r = rt->rect();
    // The rectangle is in local space around the pivot: x -50 with width 100 gives a centre of 0,
    // which is then taken to world space.
    const Vector3 world = element->transform()->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
    out = RectTransformUtility::WorldToScreenPoint(c ? c->eventCamera() : nullptr, world);
    return true;
}

GameObject* UITestDriver::FindElement(const std::string& pathOrName) {
    if (pathOrName.empty()) return nullptr;
    if (GameObject* g = GameObject::Find(pathOrName)) return g;
    // A path may start below a root: search every root for it.
    GameObject* found = nullptr;
    World::ForEachLoadedRoot([&](GameObject* root) {
        // The root walk is not stopped by a match, so this test makes the remaining roots do
        // nothing and the first match wins.
        if (found || !root->activeInHierarchy()) return;
        root->VisitHierarchy(false, [&](const GameObject* g) {
            if (Transform* t = g->transform()->Find(pathOrName); t && t->gameObject()->activeInHierarchy()) {
                found = t->gameObject();
                return false;
            }
            return true;
        });
    });
    return found;
}

// Each step brings the layout up to date first, so elements made since the last frame are hit.
void UITestDriver::Press(Vector2 p) {
    Canvas::ForceUpdateCanvases();
    Input::InjectPointerDown(p);
    Player::Step();
}

void UITestDriver::MoveTo(Vector2 p) {
    Canvas::ForceUpdateCanvases();
    Input::InjectPointerMove(p);
    Player::Step();
}

void UITestDriver::Release(Vector2 p) {
    Canvas::ForceUpdateCanvases();
    Input::InjectPointerUp(p);
    Player::Step();
}

void UITestDriver::TapAt(Vector2 p) {
    Press(p);
    Release(p);
}

bool UITestDriver::Tap(const std::string& pathOrName) {
    GameObject* g = FindElement(pathOrName);
    Vector2 p;
    // An element without a RectTransform fails here too, before any input is sent.
    if (!g || !ScreenPointOf(g, p)) {
        Debug::LogError("UITestDriver.Tap: no interface element \"" + pathOrName + "\"");
        return false;
    }
    TapAt(p);
    return true;
}

void UITestDriver::Drag(Vector2 from, Vector2 to, int frames) {
    if (frames < 1) frames = 1;
    Press(from);
    // From x 0 to 100 in 4 frames the moves go to 25, 50, 75 and 100, so the pointer is at the end
    // point before the release.
    for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    Release(to);
}

bool UITestDriver::TapGUIButton(const std::string& label) {
    for (const GUIControl& c : GUI::drawnControls())
        if (c.kind == GUIControl::Kind::Button && c.text == label) {
            // Return straight after the tap: its frames may draw the GUI again and change the list
            // being walked.
            TapAt(GUI::ToScreenPoint(c.rect));
            return true;
        }
    Debug::LogError("UITestDriver.TapGUIButton: no button \"" + label + "\"");
    return false;
}

void UITestDriver::PressKey(KeyCode key) {
    Input::InjectKeyPress(key);
    Player::Step();
    Player::Step();
}

}  // namespace engine
