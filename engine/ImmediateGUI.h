#pragma once
// Immediate-mode boxes and buttons, drawn each frame by components that
// derive from GUIBehaviour (after the interface layout, before the end of the
// frame). Coordinates are screen pixels from the top left. A button reports a
// click on the frame the primary pointer is released over it after it was
// pressed over it; one click per release.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/InstanceRegistry.h"

namespace engine {

class GUIBehaviour : public MonoBehaviour {
public:
    GUIBehaviour() { InstanceRegistry<GUIBehaviour>::Add(this); }
    ~GUIBehaviour() override { InstanceRegistry<GUIBehaviour>::Remove(this); }
    virtual void OnGUI() {}
};

struct GUIControl {
    enum class Kind { Box, Button } kind;
    Rect rect;
    std::string text;
};

class GUI {
public:
    static void Box(const Rect& r, const std::string& text);
    static bool Button(const Rect& r, const std::string& text);

    // The controls drawn in the last pass, in drawing order.
    static const std::vector<GUIControl>& drawnControls();
    // Screen point (bottom-left origin) of the centre of a GUI rectangle.
    static Vector2 ToScreenPoint(const Rect& guiRect);
    // Runner side: calls OnGUI on every active and enabled GUIBehaviour.
    static void RunPass();
};

}  // namespace engine
