#pragma once
// Tells a quick flick from a slow drag in the menus and reports its direction.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "hero/SwipeDirection.h"

class SwipeRecognition : public engine::MonoBehaviour {
    ENGINE_TYPE(SwipeRecognition, engine::MonoBehaviour)
public:
    static inline engine::Event<> OnDown;
    static inline engine::Event<> OnUp;
    static inline engine::Event<SwipeDirection> OnSwipe;
    static inline bool HasSwiped = false;
    static inline bool m_inputEnabled = true;

    bool m_down = false;
    bool m_wasDown = false;
    engine::Vector3 m_downPos{0.f};
    bool m_swiped = false;
    float m_swipeThreshold = 10.f;
    float m_timeToSwipe = 0.3f;
    float m_timer = 0.f;

    static void SetInputEnabled(bool enabled) { m_inputEnabled = enabled; }
    // The class of a direction; ties go to the vertical axis.
    static SwipeDirection Classify(engine::Vector2 dir);

    void Update() override;

    static void Reflect(engine::TypeBuilder<SwipeRecognition>& t);
};
