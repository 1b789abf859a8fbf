#pragma once
// Touches, mouse and keyboard as seen by game code during one frame.
// Real devices and tests feed the same queue of input events; the queue is
// applied in the runner's input phase, before Update. Pointer positions are
// screen pixels with the origin at the bottom left.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Tab, Escape, Space, Return, Backspace,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl,
    Mouse0, Mouse1, Mouse2,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};
    Vector2 rawPosition{0.f};
    Vector2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// One raw event from a device, the autopilot or a test.
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp };
    Kind kind = Kind::MouseMove;
    int id = 0;  // finger id, mouse button or key code
    Vector2 position{0.f};

    static InputEvent Key(KeyCode k, bool down) {
        return {down ? Kind::KeyDown : Kind::KeyUp, static_cast<int>(k), {}};
    }
};

// An event of a script, due at a time in seconds of real (unscaled) time after the script starts.
struct TimedInputEvent {
    double time = 0;
    InputEvent event;
};

class Input {
public:
    // ---- touches
    static int touchCount();
    static Touch GetTouch(int index);  // a default touch (and an error) when out of range
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    // Off: only the first finger down is tracked until it lifts.
    static void SetMultiTouchEnabled(bool enabled);
    static bool touchSupported();
    static void SetTouchSupported(bool supported);
    // On (default): the first touch also drives mouse button 0 and the mouse position.
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);

    // ---- mouse (the primary pointer)
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // True when this frame's mouse state comes from the first touch.
    static bool mouseFromTouch();

    // ---- keyboard
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // ---- feeding
    // Applied at the next input phase, in order. A finger, button or key changes at most once
    // per frame: a second change (a press and its release queued together) waits a frame.
    static void Queue(const InputEvent& e);
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void InjectPointerDown(Vector2 position);  // finger 0
    static void InjectPointerMove(Vector2 position);
    static void InjectPointerUp(Vector2 position);
    static void InjectMouse(int button, bool down, Vector2 position);
    static void InjectMouseMove(Vector2 position);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    // Down at the next frame, up at the one after.
    static void InjectKeyPress(KeyCode key);
    // Events due by real time from now; played in time order (stable for equal times).
    static void PlayScript(const std::vector<TimedInputEvent>& script);
    static size_t pendingEvents();

    // Runner side: applies due events (called from the input phase) and clears all state.
    static void BeginFrame();
    // Raised by BeginFrame once the frame's input state is set (the pointer event system runs here).
    static Event<>& frameReady();
    static void Reset();
};

}  // namespace engine
