/*
 * Turns queued input events into per-frame state for touches, mouse buttons and keys. The Inject
 * functions and PlayScript only add to a queue; BeginFrame, run in the player's input phase,
 * clears the one-frame flags, applies the events that are due, mirrors the first touch to the
 * mouse if no real button is in use, and then signals frameReady. The query functions read the
 * resulting shared state. An event that would change the same finger, button or key twice in one
 * frame holds back the rest of the queue until the next frame.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Time.h"

namespace engine {

namespace {
constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kButtons = 3;

// due is in seconds on the clock read by Now(). order rises with each queued event and settles
// ties between equal times.
struct Pending {
    double due;
    uint64_t order;
    InputEvent event;
};

struct InputState {
    std::array<bool, kKeyCount> held{}, down{}, up{};
    std::array<bool, kButtons> buttonHeld{}, buttonDown{}, buttonUp{};
    Vector2 mouse{0.f};
    bool mouseFromTouch = false;
    std::vector<Touch> touches;
    bool multiTouch = true;
    bool touchSupported = true;
    bool simulateMouse = true;
    std::deque<Pending> queue;
    uint64_t nextOrder = 0;
};
InputState& IS() {
    static InputState& s = *new InputState();
    return s;
}

double Now() { return Time::realtimeSinceStartupAsDouble(); }

// Code 0 is rejected along with negative and too large values, so a valid code can index the key
// arrays directly.
bool ValidKey(int k) { return k > 0 && k < kKeyCount; }

// The result points into the touches vector and is invalid once a touch is added or erased.
Touch* FindTouch(int finger) {
    for (auto& t : IS().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

// Removes touches that ended last frame and clears the one-frame flags.
void StartFrame() {
    auto& s = IS();
    // An ended touch stays listed for the frame in which it ended and is dropped here. This has to
    // precede the loop below, which would overwrite Ended with Stationary and keep the touch
    // forever.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.f);
    }
    s.down.fill(false);
    s.up.fill(false);
    s.buttonDown.fill(false);
    s.buttonUp.fill(false);
}

// Applies one event; false when it must wait for the next frame.
bool Apply(const InputEvent& e, std::vector<int>& changedFingers, std::vector<int>& changedKeys,
           std::vector<int>& changedButtons) {
    auto& s = IS();
    auto seen = [](std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::TouchDown:
        case K::TouchMove:
        case K::TouchUp: {
            // A finger that went down or up this frame accepts nothing more until the next one, so
            // a quick tap shows Began in one frame and Ended in a later one.
            if (seen(changedFingers, e.id)) return false;
            Touch* t = FindTouch(e.id);
            if (e.kind == K::TouchDown) {
                if (t) return true;  // already down: ignored
                // With multi-touch off, a further finger is dropped here, and its later moves and
                // release are ignored because it was never tracked.
                if (!s.multiTouch && !s.touches.empty()) return true;
                Touch n;
                n.fingerId = e.id;
                n.position = n.rawPosition = e.position;
                n.phase = TouchPhase::Began;
                s.touches.push_back(n);
            } else {
                if (!t) return true;  // not tracked (multi-touch off, or never down)
                // Deltas add up over a frame: from x = 10, moves to 14 and then 17 leave a delta
                // of 7.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (e.kind == K::TouchUp) t->phase = TouchPhase::Ended;
                else if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            // Moves are not marked, so any number of them can merge into one frame.
            if (e.kind != K::TouchMove) changedFingers.push_back(e.id);
            return true;
        }
        case K::MouseMove:
            s.mouse = e.position;
            return true;
        case K::MouseDown:
        case K::MouseUp: {
            if (e.id < 0 || e.id >= kButtons) {
                Debug::LogError("Input: mouse button out of range: " + std::to_string(e.id));
                return true;
            }
            if (seen(changedButtons, e.id)) return false;
            s.mouse = e.position;
            const bool down = e.kind == K::MouseDown;
            // A repeated press or release changes no button and does not use up the button's one
            // change for this frame, but the pointer position above is still taken.
            if (s.buttonHeld[e.id] == down) return true;
            s.buttonHeld[e.id] = down;
            (down ? s.buttonDown : s.buttonUp)[e.id] = true;
            changedButtons.push_back(e.id);
            return true;
        }
        case K::KeyDown:
        case K::KeyUp: {
            if (!ValidKey(e.id)) {
                Debug::LogError("Input: unknown key code " + std::to_string(e.id));
                return true;
            }
            if (seen(changedKeys, e.id)) return false;
            const bool down = e.kind == K::KeyDown;
            // A key that is already in the requested state raises no flag, so repeated downs do
            // not retrigger GetKeyDown.
            if (s.held[e.id] == down) return true;
            s.held[e.id] = down;
            (down ? s.down : s.up)[e.id] = true;
            changedKeys.push_back(e.id);
            return true;
        }
    }
    return true;
}

// The first touch drives mouse button 0 when no real mouse button is in play.
void MirrorTouchToMouse() {
    auto& s = IS();
    // Cleared first, so the flag drops in the frame after the last touch is erased.
    s.mouseFromTouch = false;
    if (!s.simulateMouse || s.touches.empty()) return;
    const Touch& t = s.touches.front();
    s.mouse = t.position;
    s.mouseFromTouch = true;
    const bool held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    if (t.phase == TouchPhase::Began) s.buttonDown[0] = true;
    // The ended touch is still listed during this frame, which is what lets the release reach
    // button 0.
    if (!held) s.buttonUp[0] = true;
    s.buttonHeld[0] = held;
}

const bool g_hooked = [] {
    EngineReset::Register("Input", [] { Input::Reset(); });
    Player::inputPhase().Subscribe([] { Input::BeginFrame(); });
    return true;
}();
}  // namespace

int Input::touchCount() { return static_cast<int>(IS().touches.size()); }
// Returns a copy. An index out of range is logged and gives a default Touch.
Touch Input::GetTouch(int index) {
    auto& t = IS().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Debug::LogError("Input.GetTouch: index out of range: " + std::to_string(index));
        return Touch{};
    }
    return t[index];
}
const std::vector<Touch>& Input::touches() { return IS().touches; }
bool Input::multiTouchEnabled() { return IS().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { IS().multiTouch = enabled; }
bool Input::touchSupported() { return IS().touchSupported; }
void Input::SetTouchSupported(bool supported) { IS().touchSupported = supported; }
bool Input::simulateMouseWithTouches() { return IS().simulateMouse; }
void Input::SetSimulateMouseWithTouches(bool on) { IS().simulateMouse = on; }

Vector3 Input::mousePosition() { return {IS().mouse.x, IS().mouse.y, 0.f}; }
static bool ButtonOk(int b) { return b >= 0 && b < kButtons; }
bool Input::GetMouseButton(int b) { return ButtonOk(b) && IS().buttonHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return ButtonOk(b) && IS().buttonDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ButtonOk(b) && IS().buttonUp[b]; }
bool Input::mouseFromTouch() { return IS().mouseFromTouch; }

bool Input::GetKey(KeyCode k) {
    int i = static_cast<int>(k);
    // Mouse key codes are answered from the button state, with the offset from Mouse0 as the
    // button index.
    if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2) return GetMouseButton(i - static_cast<int>(KeyCode::Mouse0));
    return ValidKey(i) && IS().held[i];
}
bool Input::GetKeyDown(KeyCode k) {
    int i = static_cast<int>(k);
    if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2) return GetMouseButtonDown(i - static_cast<int>(KeyCode::Mouse0));
    return ValidKey(i) && IS().down[i];
}
bool Input::GetKeyUp(KeyCode k) {
    int i = static_cast<int>(k);
    if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2) return GetMouseButtonUp(i - static_cast<int>(KeyCode::Mouse0));
    return ValidKey(i) && IS().up[i];
}
bool Input::anyKey() {
    auto& s = IS();
    return std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; }) ||
           std::any_of(s.buttonHeld.begin(), s.buttonHeld.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    auto& s = IS();
    return std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; }) ||
           std::any_of(s.buttonDown.begin(), s.buttonDown.end(), [](bool b) { return b; });
}

void Input::Queue(const InputEvent& e) {
    auto& s = IS();
    s.queue.push_back({Now(), s.nextOrder++, e});
}
// Canceled is queued as a release, so it appears to readers as Ended. Stationary becomes a move to
// the given position.
void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    using K = InputEvent::Kind;
    K k = phase == TouchPhase::Began ? K::TouchDown
          : (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) ? K::TouchUp
                                                                           : K::TouchMove;
    Queue({k, fingerId, position});
}
void Input::InjectPointerDown(Vector2 p) { InjectTouch(0, TouchPhase::Began, p); }
void Input::InjectPointerMove(Vector2 p) { InjectTouch(0, TouchPhase::Moved, p); }
void Input::InjectPointerUp(Vector2 p) { InjectTouch(0, TouchPhase::Ended, p); }
void Input::InjectMouse(int button, bool down, Vector2 p) {
    Queue({down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, button, p});
}
void Input::InjectMouseMove(Vector2 p) { Queue({InputEvent::Kind::MouseMove, 0, p}); }
void Input::InjectKeyDown(KeyCode k) { Queue(InputEvent::Key(k, true)); }
void Input::InjectKeyUp(KeyCode k) { Queue(InputEvent::Key(k, false)); }
void Input::InjectKeyPress(KeyCode k) {
    InjectKeyDown(k);
    InjectKeyUp(k);  // waits a frame: a key changes once per frame
}
// Script times are relative to this call, and negative ones count as zero. If it starts at 5.0,
// events at 0.5 and 0 become due at 5.5 and 5.0.
void Input::PlayScript(const std::vector<TimedInputEvent>& script) {
    auto& s = IS();
    const double start = Now();
    std::vector<TimedInputEvent> sorted = script;
    // A stable sort keeps events of equal time in script order before they receive their order
    // numbers.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    for (const auto& te : sorted) s.queue.push_back({start + std::max(0.0, te.time), s.nextOrder++, te.event});
    // Merges the script with events already waiting. BeginFrame looks only at the front of the
    // queue, so the earliest due time must be there.
    std::stable_sort(s.queue.begin(), s.queue.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
}
size_t Input::pendingEvents() { return IS().queue.size(); }

void Input::BeginFrame() {
    auto& s = IS();
    StartFrame();
    std::vector<int> fingers, keys, buttons;
    // The tiny margin keeps rounding from delaying an event that is due exactly now.
    const double now = Now() + 1e-9;
    while (!s.queue.empty() && s.queue.front().due <= now) {
        // For a key press queued as down and up together, this frame applies the down and stops at
        // the up, which the next frame applies. Later events wait as well, even for other keys.
        if (!Apply(s.queue.front().event, fingers, keys, buttons)) break;  // keep order: the rest waits
        s.queue.pop_front();
    }
    const bool anyHeld = std::any_of(s.buttonHeld.begin(), s.buttonHeld.end(), [](bool b) { return b; });
    // mouseFromTouch still holds the previous frame's value here. It keeps a button held by a
    // mirrored touch from being taken for a real mouse, which would stop the mirroring.
    const bool realMouse = !buttons.empty() || (!s.mouseFromTouch && anyHeld);
    if (realMouse) s.mouseFromTouch = false;
    else MirrorTouchToMouse();
    // Raised last, so subscribers see the complete state of the frame.
    Input::frameReady().Invoke();
}

Event<>& Input::frameReady() {
    static Event<>& e = *new Event<>();
    return e;
}

// Drops pending events and restores the default settings. Subscribers of frameReady remain,
// because that event is stored outside InputState.
void Input::Reset() { IS() = InputState{}; }

}  // namespace engine
