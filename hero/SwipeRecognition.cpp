/*
 * Follows the primary mouse button each frame and, on release, raises either OnSwipe or OnUp. A
 * swipe has to reach the distance threshold and end within the time limit, counted from the press.
 */
#include "hero/SwipeRecognition.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"

void SwipeRecognition::Reflect(engine::TypeBuilder<SwipeRecognition>& t) {
    t.field("m_swipeThreshold", &SwipeRecognition::m_swipeThreshold)
        .field("m_timeToSwipe", &SwipeRecognition::m_timeToSwipe);
}
ENGINE_REGISTER(SwipeRecognition);

SwipeDirection SwipeRecognition::Classify(engine::Vector2 dir) {
    if (std::abs(dir.x) > std::abs(dir.y)) return dir.x > 0.f ? SwipeDirection::Right : SwipeDirection::Left;
    return dir.y > 0.f ? SwipeDirection::Up : SwipeDirection::Down;
}

void SwipeRecognition::Update() {
    const engine::Vector3 pos = engine::Input::mousePosition();
    if (!m_inputEnabled) {
        // The start point follows the pointer while input is off, so no travel has built up when
        // it is switched on again.
        m_downPos = pos;
        return;
    }
    m_down = engine::Input::GetMouseButton(0);
    if (m_down && !m_wasDown) {
        m_timer = 0.f;
        m_wasDown = true;
        m_downPos = pos;
        OnDown.Invoke();
    }
    m_timer += engine::Time::deltaTime();
    HasSwiped = glm::distance(m_downPos, pos) >= m_swipeThreshold;
    if (engine::Input::GetMouseButtonUp(0)) {
        m_swiped = false;
        m_down = false;
        m_wasDown = false;
        // Points from the release back to the press: a pointer moving from x 300 to x 200 gives
        // +100 and is classified as Right.
        const engine::Vector3 d = m_downPos - pos;
        const engine::Vector2 dir = glm::length(d) > 0.f ? engine::Vector2(d.x, d.y) / glm::length(d) : engine::Vector2(0.f);
        if (HasSwiped && m_timer <= m_timeToSwipe) {
            m_swiped = true;
            OnSwipe.Invoke(Classify(dir));
        } else {
            OnUp.Invoke();
        }
    }
}
