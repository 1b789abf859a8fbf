#pragma once
// The floating movement joystick: the base jumps under the finger when a drag
// starts, the knob follows within a fixed radius, and the hero walks towards
// the knob on every physics step until the release stops it.
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/RectTransform.h"

class SpecialArea;

class Joystick : public engine::MonoBehaviour {
    ENGINE_TYPE(Joystick, engine::MonoBehaviour)
public:
    // Knob travel from the base, in world units of the canvas.
    static constexpr float kMaxDistance = 0.6f;

    static void Reflect(engine::TypeBuilder<Joystick>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

    void OnDown() {}
    void OnDrag(engine::Vector2 input);
    void OnUp();
    void SetVisible(bool visible);
    void OnSpecialAreaEntered(SpecialArea*) {}
    void OnSpecialAreaExited() {}

    bool Active() const { return m_active; }
    engine::GameObject* Content() const { return m_content.get(); }
    engine::Transform* Pointer() const { return m_pointer.get(); }
    engine::Transform* Base() const { return m_joystickBG.get(); }

private:
    void UpdatePointer();
    engine::Vector3 PointerInParent() const;

    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::Transform> m_pointer;
    engine::Ref<engine::Transform> m_joystickBG;
    engine::Ref<engine::Transform> m_highlight;
    engine::Ref<engine::Transform> m_pointerHighlight;
    engine::Ref<engine::RectTransform> m_parent;

    engine::Vector3 m_joystickBGstartPos{0.f};
    engine::Vector3 m_pointerStartpos{0.f};
    bool m_active = false;
    engine::ScopedSubscription<> m_down, m_up;
    engine::ScopedSubscription<engine::Vector2> m_drag;
};
