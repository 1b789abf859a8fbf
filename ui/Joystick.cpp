/*
 * Turns drag input into hero movement. The input events only switch state: the first drag wakes
 * the stick and moves its base, and the release puts everything back. In between, each physics
 * step reads the pointer itself, places the knob and passes the limited offset to the hero. OnUp
 * relies on the resting places that Start recorded.
 */
#include "ui/Joystick.h"

#include "engine/Canvas.h"
#include "engine/Input.h"
#include "hero/PlayerIngame.h"
#include "hero/UserInput.h"
#include "ui/UI_Ingame.h"

using namespace engine;

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
    t.field("m_content", &Joystick::m_content)
        .field("m_pointer", &Joystick::m_pointer)
        .field("m_joystickBG", &Joystick::m_joystickBG)
        .field("m_highlight", &Joystick::m_highlight)
        .field("m_pointerHighlight", &Joystick::m_pointerHighlight)
        .field("m_parent", &Joystick::m_parent);
}
ENGINE_REGISTER(Joystick);

void Joystick::OnEnable() {
    OnDisable();
    // The handlers look the joystick up through a Ref on each call, so an event that comes after
    // its destruction is ignored.
    Ref<Joystick> self(this);
    m_down = engine::ScopedSubscription<>(UserInput::OnDown, [self] {
        if (Joystick* j = self.get()) j->OnDown();
    });
    m_drag = engine::ScopedSubscription<Vector2>(UserInput::OnDrag, [self](Vector2 v) {
        if (Joystick* j = self.get()) j->OnDrag(v);
    });
    m_up = engine::ScopedSubscription<>(UserInput::OnUp, [self] {
        if (Joystick* j = self.get()) j->OnUp();
    });
}

void Joystick::OnDisable() {
    m_down.Reset();
    m_drag.Reset();
    m_up.Reset();
}

void Joystick::Start() {
    // The resting places are read from the laid-out canvas, not the authored offsets.
    Canvas::ForceUpdateCanvases();
    if (Transform* b = m_joystickBG.get()) m_joystickBGstartPos = b->position();
    if (Transform* p = m_pointer.get()) m_pointerStartpos = p->position();
}

Vector3 Joystick::PointerInParent() const {
    const UI_Ingame* ui = UI_Ingame::Instance();
    // Without the run interface the answer is the parent's origin.
    if (!ui) return Vector3(0.f);
    const Vector3 m = Input::mousePosition();
    return ui->GetScreenPosition({m.x, m.y}, m_parent.get());
}

void Joystick::OnDrag(Vector2) {
    // Later drag events of the same gesture change nothing, or the base would keep chasing the
    // finger.
    if (m_active) return;
    m_active = true;
    if (Transform* h = m_highlight.get()) h->gameObject()->SetActive(true);
    if (Transform* h = m_pointerHighlight.get()) h->gameObject()->SetActive(true);
    if (Transform* b = m_joystickBG.get()) b->set_localPosition(PointerInParent());
}

void Joystick::FixedUpdate() {
    const UserInput* input = UserInput::Instance();
    // While input is disabled the knob stands still and the hero gets no new move, but the stick
    // stays active.
    if (m_active && input && input->InputEnabled) UpdatePointer();
}

void Joystick::UpdatePointer() {
    Transform* knob = m_pointer.get();
    Transform* base = m_joystickBG.get();
    if (!knob || !base) return;
    knob->set_localPosition(PointerInParent());
    const Vector3 basePos = base->position();
    Vector3 offset = knob->position() - basePos;
    // Scaling the whole vector keeps its direction: an offset of (0.9, 1.2, 0) is 1.5 long, is
    // multiplied by 0.4 and becomes (0.36, 0.48, 0).
    if (const float length = glm::length(offset); length > kMaxDistance) offset *= kMaxDistance / length;
    knob->set_position(basePos + offset);
    const Vector2 d{offset.x, offset.y};
    if (Transform* h = m_highlight.get()) {
        h->set_position(basePos);
        // A zero offset has no direction, so the highlight keeps its last rotation.
        if (glm::length(d) > 0.f) h->set_rotation(Quat::FromToRotation(Vec3::up, Vector3(d.x, d.y, 0.f)));
    }
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->Move(d);
}

void Joystick::OnUp() {
    m_active = false;
    if (Transform* b = m_joystickBG.get()) b->set_position(m_joystickBGstartPos);
    if (Transform* p = m_pointer.get()) p->set_position(m_pointerStartpos);
    if (Transform* h = m_highlight.get()) h->gameObject()->SetActive(false);
    if (Transform* h = m_pointerHighlight.get()) h->gameObject()->SetActive(false);
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->Stop();
}

void Joystick::SetVisible(bool visible) {
    if (GameObject* c = m_content.get()) c->SetActive(visible);
}
