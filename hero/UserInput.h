#pragma once
// The run's pointer reader: press, drag, release and tap events of the primary pointer.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class UserInput : public SingletonBehaviour<UserInput> {
    ENGINE_TYPE(UserInput, engine::MonoBehaviour)
public:
    static inline engine::Event<> OnDown;
    static inline engine::Event<> OnUp;
    static inline engine::Event<> OnClick;
    // The movement since the previous drag step, in screen heights.
    static inline engine::Event<engine::Vector2> OnDrag;

    static constexpr float kDragDistance = 0.005f;
    static constexpr float kClickDistance = 0.05f;

    bool InputEnabled = false;
    bool Dragged = false;
    bool m_down = false;
    bool m_wasDown = false;
    engine::Vector2 m_downPos{0.f};
    engine::Vector2 m_prevPos{0.f};
    float m_touchRatioX = 0.f;
    float m_touchRatioY = 0.f;

    static void SetInputEnabled(bool enabled);
    engine::Vector2 m_touchPos() const { return {m_touchRatioX - 0.5f, m_touchRatioY - 0.5f}; }

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<UserInput>&) {}

private:
    void TrackPointer();
    static bool PointerOverInterface();
};
