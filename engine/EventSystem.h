#pragma once
// The pointer event system: each frame, after the input state is set, every
// pointer (each touch, and the mouse when it is not driven by a touch) is
// raycast against the interface rectangles, and the topmost hit receives
// pointer down, up, click and drag events. Handlers are components that
// implement the handler interfaces below; an event goes to the nearest object
// from the hit upwards that has an enabled handler for it.
//
// Raycast order (topmost first): overlay canvases above camera and world
// canvases; then the higher sorting order; camera canvases nearer the camera
// first; within a canvas, later in the hierarchy is on top. A graphic takes
// part when it is active and enabled, a raycast target, inside every enabled
// rectangular mask above it, and every canvas group above it blocks raycasts.
//
// Registered fields (EventSystem): m_pixelDragThreshold (pixels, default 10).
// Disabling the EventSystem switches all of this off and drops presses in
// progress without events.
#include <map>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/InstanceRegistry.h"
#include "engine/Reflection.h"

namespace engine {

class Graphic;
class Canvas;
class PointerEventData;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition{0.f};
    int depth = 0;
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    int pointerId = -1;  // -1 the mouse, else the finger id
    Vector2 position{0.f};
    Vector2 delta{0.f};
    Vector2 pressPosition{0.f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
    // The camera of the canvas the press hit (null: overlay).
    const Camera* pressEventCamera() const;
};

struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class ExecuteEvents {
public:
    // The handler components of type H on g that may receive events (active and enabled).
    template <class H>
    static std::vector<H*> Handlers(GameObject* g) {
        std::vector<H*> out;
        if (!IsAlive(g) || !g->activeInHierarchy()) return out;
        for (auto& c : g->components()) {
            auto* h = dynamic_cast<H*>(c.get());
            if (!h) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
            out.push_back(h);
        }
        return out;
    }
    // The nearest object from g upwards with a handler of type H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* g) {
        for (; IsAlive(g); g = g->parentObject())
            if (!Handlers<H>(g).empty()) return g;
        return nullptr;
    }
    // Calls fn on each handler of type H on g; true when there was one.
    template <class H, class Fn>
    static bool Execute(GameObject* g, Fn&& fn) {
        auto hs = Handlers<H>(g);
        for (H* h : hs) fn(h);
        return !hs.empty();
    }
    // Execute on the nearest handler from g upwards; returns that object or null.
    template <class H, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* g, Fn&& fn) {
        GameObject* target = GetEventHandler<H>(g);
        if (target) Execute<H>(target, fn);
        return target;
    }
};

class EventSystem : public MonoBehaviour {
    ENGINE_TYPE(EventSystem, MonoBehaviour)
public:
    EventSystem() { InstanceRegistry<EventSystem>::Add(this); }
    ~EventSystem() override { InstanceRegistry<EventSystem>::Remove(this); }
    static void Reflect(TypeBuilder<EventSystem>& t);

    // The first enabled event system of the loaded scenes, or null.
    static EventSystem* current();

    int pixelDragThreshold() const { return m_pixelDragThreshold; }
    void set_pixelDragThreshold(int px) { m_pixelDragThreshold = px < 0 ? 0 : px; }

    // Every interface element under the point, topmost first.
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
    // True when the pointer (-1: the mouse or primary pointer, else a finger id) is over an element.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The pointers with a press in progress.
    const std::map<int, PointerEventData>& pointers() const { return m_pointers; }

    // Runner side: one frame of pointer processing (from the input phase).
    static void ProcessFrame();

protected:
    void OnDisable() override;

private:
    void Process();
    void ProcessPointer(int id, Vector2 position, bool pressed, bool released);
    int m_pixelDragThreshold = 10;
    std::map<int, PointerEventData> m_pointers;
    bool m_processing = false;
    bool m_clearPending = false;  // disabled by a handler: drop the presses once processing ends
};

}  // namespace engine
