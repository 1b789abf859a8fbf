/*
 * Turns the frame's touches and mouse state into pointer down, up, click and drag calls on
 * interface objects. A subscription made during static initialisation runs ProcessFrame whenever
 * Input raises frameReady; it picks the current system and feeds its pointers to ProcessPointer,
 * which raycasts and advances the press stored in m_pointers under the pointer id. Handlers run in
 * the middle of this and may disable the system, so OnDisable then just sets m_clearPending, and
 * the processing code tests that flag after handler calls and stops early.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/Input.h"

namespace engine {

ENGINE_REGISTER(EventSystem);

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) { t.field("m_pixelDragThreshold", &EventSystem::m_pixelDragThreshold); }

namespace {
// The value has no use of its own; initialising it is what makes the subscription. The token is
// dropped, so nothing here unsubscribes.
const bool g_hooked = [] {
    Input::frameReady().Subscribe([] { EventSystem::ProcessFrame(); });
    return true;
}();

struct Candidate {
    RaycastResult result;
    // 1 for a canvas without an event camera, 0 otherwise; the larger value sorts first.
    int overlay;
    int sortingOrder;
    // Screen-space z of the canvas position. It stays 0 without a camera, so such canvases are
    // told apart by sorting order and depth alone.
    float distance;
};
}  // namespace

// Also null when the pressed graphic is gone or has no canvas, so null alone does not prove an
// overlay canvas.
const Camera* PointerEventData::pressEventCamera() const {
    Graphic* g = pointerPressRaycast.graphic.get();
    Canvas* c = g ? g->canvas() : nullptr;
    return c ? c->eventCamera() : nullptr;
}

EventSystem* EventSystem::current() {
    for (EventSystem* e : InstanceRegistry<EventSystem>::Live())
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::RaycastAll(Vector2 sp, std::vector<RaycastResult>& results) {
    results.clear();
    std::vector<Candidate> found;
    for (Canvas* c : InstanceRegistry<Canvas>::Live()) {
        // Starts from root canvases only. Graphics below a nested canvas are reached through the
        // root and sort with the root's sortingOrder.
        if (!c->isRootCanvas() || !c->isActiveAndEnabled()) continue;
        const Camera* cam = c->eventCamera();
        const int overlay = cam ? 0 : 1;
        float distance = 0;
        if (cam && c->transform()) distance = cam->WorldToScreenPoint(c->transform()->position()).z;
        int depth = 0;
        for (Graphic* g : c->GetComponentsInChildren<Graphic>()) {
            // Counted before the filters, so depth is the position in the walk: with three
            // graphics and the second disabled, the candidates get 1 and 3.
            ++depth;
            if (!g->enabled() || !g->raycastTarget()) continue;
            if (Canvas* own = g->canvas(); own && !own->enabled()) continue;
            if (!CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
            if (!g->Raycast(sp)) continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.graphic = g;
            r.screenPosition = sp;
            r.depth = depth;
            found.push_back({r, overlay, c->sortingOrder(), distance});
        }
    }
    // Example: with equal sorting orders, a camera canvas at distance 5 comes before one at 10,
    // and within one canvas depth 3 comes before depth 1. Full ties keep the order in which they
    // were found.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.overlay != b.overlay) return a.overlay > b.overlay;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.result.depth > b.result.depth;
    });
    for (auto& f : found) results.push_back(f.result);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    Vector2 p{Input::mousePosition().x, Input::mousePosition().y};
    if (pointerId >= 0) {
        bool seen = false;
        for (const Touch& t : Input::touches())
            if (t.fingerId == pointerId) {
                p = t.position;
                seen = true;
            }
        // A finger that is not among this frame's touches is over nothing.
        if (!seen) return false;
    }
    std::vector<RaycastResult> hits;
    RaycastAll(p, hits);
    return !hits.empty();
}

void EventSystem::ProcessFrame() {
    EventSystem* es = current();
    // The other systems lose their presses, so one that becomes current later does not resume an
    // old press. With no current system this applies to all that the registry returns.
    for (EventSystem* e : InstanceRegistry<EventSystem>::Live(true))
        if (e != es) e->m_pointers.clear();
    if (!es) return;
    es->m_processing = true;
    es->Process();
    es->m_processing = false;
    if (es->m_clearPending) {
        es->m_pointers.clear();
        es->m_clearPending = false;
    }
}

void EventSystem::OnDisable() {
    // ProcessPointer holds an iterator and a reference into m_pointers across handler calls;
    // clearing the map there would leave both dangling. ProcessFrame clears it once Process has
    // returned.
    if (m_processing) m_clearPending = true;
    else m_pointers.clear();
}

void EventSystem::Process() {
    for (const Touch& t : Input::touches()) {
        if (m_clearPending) return;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, t.phase == TouchPhase::Began, released);
    }
    // A mouse driven by a touch is skipped, or the same press would be handled twice.
    if (!Input::mouseFromTouch() && !m_clearPending) {
        const Vector3 m = Input::mousePosition();
        // An idle mouse with no recorded press costs no raycast.
        if (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0) || m_pointers.count(-1))
            ProcessPointer(-1, {m.x, m.y}, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    }
}

// One step of one pointer: raycast, then press, then release or drag. A press and release in the
// same frame run both blocks in that order. The reference d stays valid while handlers run because
// a std::map does not move its elements.
void EventSystem::ProcessPointer(int id, Vector2 position, bool pressed, bool released) {
    auto it = m_pointers.find(id);
    if (it == m_pointers.end()) {
        if (!pressed) return;  // a pointer that went down while the system was off is ignored
        it = m_pointers.emplace(id, PointerEventData{}).first;
        it->second.pointerId = id;
        it->second.position = position;
    }
    PointerEventData& d = it->second;
    d.delta = position - d.position;
    d.position = position;
    std::vector<RaycastResult> hits;
    RaycastAll(position, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* hit = d.pointerCurrentRaycast.gameObject.get();
    d.pointerEnter = hit;

    if (pressed) {
        d.eligibleForClick = true;
        d.delta = Vector2(0.f);
        d.dragging = false;
        d.useDragThreshold = true;
        d.used = false;
        d.pressPosition = position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // The nearest down handler takes the press. Without one, the nearest click handler is
        // recorded, so an object that handles just clicks can still be clicked.
        GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto* h) { h->OnPointerDown(d); });
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
        d.pointerPress = press;
        d.rawPointerPress = hit;
        d.clickCount = 1;
        d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
        if (m_clearPending) return;
        if (d.pointerDrag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(d.pointerDrag.get(),
                                                                   [&](auto* h) { h->OnInitializePotentialDrag(d); });
    }

    if (released) {
        GameObject* press = d.pointerPress.get();
        if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto* h) { h->OnPointerUp(d); });
        if (m_clearPending) return;
        GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
        // A click needs the release to be over the object that took the press. pointerPress is
        // read again because OnPointerUp may have destroyed it.
        if (press && press == upHandler && d.eligibleForClick && d.pointerPress)
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](auto* h) { h->OnPointerClick(d); });
        if (m_clearPending) return;
        if (d.pointerDrag && d.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), [&](auto* h) { h->OnEndDrag(d); });
        // d refers into this entry, so nothing may use it after the erase.
        m_pointers.erase(it);
        return;
    }

    // Drag.
    if (!d.pointerDrag) return;
    if (!d.dragging) {
        // Compares squared lengths. With threshold 10, a move of (6, 8) gives 100, which is not
        // below 100, so the drag begins; (6, 7) gives 85 and waits. With threshold 0 it begins in
        // the press frame itself.
        const Vector2 moved = d.pressPosition - d.position;
        const float t = static_cast<float>(m_pixelDragThreshold);
        if (d.useDragThreshold && glm::dot(moved, moved) < t * t) return;
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), [&](auto* h) { h->OnBeginDrag(d); });
        d.dragging = true;
        if (m_clearPending) return;
    }
    if (!d.pointerDrag) return;
    // A drag on another object takes the pointer over: the pressed object gets its up event and
    // the click is cancelled. When both are the same object the press stays and can still end in a
    // click.
    if (d.pointerPress.get() != d.pointerDrag.get()) {
        if (d.pointerPress) ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(), [&](auto* h) { h->OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        if (m_clearPending) return;
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), [&](auto* h) { h->OnDrag(d); });
}

}  // namespace engine
