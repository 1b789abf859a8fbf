/*
 * Reads the pointer once per frame and turns it into press, drag, release and click events.
 * Positions are fractions of the screen height, and a press starts only while the pointer is off
 * the interface. m_wasDown remembers such a press until the button goes up, even if the pointer
 * has moved onto the interface since.
 */
#include "hero/UserInput.h"

#include <vector>

#include "engine/Application.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"

ENGINE_REGISTER(UserInput);

void UserInput::SetInputEnabled(bool enabled) {
    if (UserInput* input = Instance()) input->InputEnabled = enabled;
}

void UserInput::Start() { SetInputEnabled(true); }

void UserInput::TrackPointer() {
    const float height = static_cast<float>(engine::Screen::height());
    if (height <= 0.f) return;
    engine::Vector2 p;
    if (engine::Application::isEditor()) {
        const engine::Vector3 m = engine::Input::mousePosition();
        p = {m.x, m.y};
    } else if (engine::Input::touchCount() == 1) {
        p = engine::Input::GetTouch(0).position;
    } else {
        return;
    }
    // Both axes are divided by the height, so a distance means the same in each direction: at a
    // height of 1080, kDragDistance is 5.4 pixels and kClickDistance 54.
    m_touchRatioX = p.x / height;
    m_touchRatioY = p.y / height;
}

bool UserInput::PointerOverInterface() {
    try {
        if (!engine::EventSystem::current()) return false;
        const engine::Vector3 m = engine::Input::mousePosition();
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::RaycastAll({m.x, m.y}, hits);
        return !hits.empty();
    } catch (...) {
        return false;
    }
}

void UserInput::Update() {
    TrackPointer();
    if (!InputEnabled) return;
    const bool held = engine::Input::GetMouseButton(0);
    if (!engine::EventSystem::current()) m_down = held;
    else m_down = held && !PointerOverInterface();

    const engine::Vector2 pos = m_touchPos();
    if (m_down) {
        if (!m_wasDown) {
            m_downPos = m_prevPos = pos;
            m_wasDown = true;
            OnDown.Invoke();
        }
        // Dragged is set only if OnDrag has a listener; with none, a move shorter than
        // kClickDistance still ends as a click.
        if ((Dragged || glm::distance(m_downPos, pos) > kDragDistance) && !OnDrag.empty()) {
            Dragged = true;
            OnDrag.Invoke(pos - m_prevPos);
        }
        // Updated on each held frame, so the first drag step carries one frame's movement, not the
        // whole way from the press.
        m_prevPos = pos;
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        // Only a press that counted for the game is released: a tap on the interface raises nothing.
        if (m_wasDown) {
            OnUp.Invoke();
            if (glm::distance(m_downPos, pos) < kClickDistance && !Dragged) OnClick.Invoke();
        }
        Dragged = false;
        m_down = false;
        m_wasDown = false;
    }
}
