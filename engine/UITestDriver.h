#pragma once
// Drives the interface from tests and the autopilot: presses, moves and
// releases at screen points, taps on elements found by object name or path,
// and drags over a number of frames. Everything is injected as input events,
// so it passes through the same input state and pointer event system as real
// touches. Each call runs the frames it needs.
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"

namespace engine {

class UITestDriver {
public:
    // Screen point of the centre of an element's rectangle, through its canvas's camera.
    static bool ScreenPointOf(const GameObject* element, Vector2& out);
    // Finds an active object by name or by a path "Root/Child/Button".
    static GameObject* FindElement(const std::string& pathOrName);

    static void Press(Vector2 screenPoint);    // one frame
    static void MoveTo(Vector2 screenPoint);   // one frame
    static void Release(Vector2 screenPoint);  // one frame
    static void TapAt(Vector2 screenPoint);    // press and release, two frames
    // Tap at the centre of a named element; false (and an error) when it is not found.
    static bool Tap(const std::string& pathOrName);
    // Press at from, move in `frames` equal steps to to, release there: frames + 2 frames.
    static void Drag(Vector2 from, Vector2 to, int frames);
    // Tap the immediate-mode button with this label drawn in the last pass.
    static bool TapGUIButton(const std::string& label);
    // Key down for one frame, then up.
    static void PressKey(KeyCode key);
};

}  // namespace engine
