/*
 * Turns stick input into a heading and a velocity for the hero, and offers a key-driven flight
 * that writes positions directly. In the default strategy Move sets the model's state, the
 * rotation and the velocity, while MyFixedUpdate presses the body down and brakes it once the
 * state is no longer Move. The model's State is thus the link between the two.
 */
#include "hero/PlayerIngameMovement.h"

#include <cmath>

#include "economy/Attributes.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Haste.h"

using engine::RigidbodyConstraints;

ENGINE_REGISTER(PlayerIngameMovement);
ENGINE_REGISTER(PlayerIngameMovementDefault);

void PlayerIngameMovementWASD::Reflect(engine::TypeBuilder<PlayerIngameMovementWASD>& t) {
    t.field("m_moveSpeed", &PlayerIngameMovementWASD::m_moveSpeed);
}
ENGINE_REGISTER(PlayerIngameMovementWASD);

void PlayerIngameMovementDefault::Move(engine::Vector2 input) {
    PlayerIngame* hero = GetComponent<PlayerIngame>();
    if (!hero || !hero->Alive) return;
    engine::Rigidbody* body = hero->RB.get();
    // Only tilting is frozen, so physics cannot tip the hero over while yaw and position stay
    // free.
    if (body) body->set_constraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    PlayerCharacterIngame* model = hero->CharacterController.get();
    if (model && model->State != PlayerCharacterIngame::STATE::Move) model->SetState(PlayerCharacterIngame::STATE::Move);
    float yaw = 0.f;
    if (IngameCamera* camera = IngameCamera::Instance()) yaw = camera->transform()->eulerAngles().y;
    // With x as the first argument, pushing up means 0 degrees and pushing right 90; a camera yaw
    // of 45 then turns 90 into 135.
    const float heading = glm::degrees(std::atan2(input.x, input.y)) + yaw;
    transform()->set_rotation(engine::Quat::Euler(0.f, heading, 0.f));
    // Haste is a percentage on top of the base: speed 5 with 20 gives 6. How far the stick is
    // pushed plays no part.
    const float speed = Attributes::MovementSpeed +
                        Attributes::MovementSpeed * SkillManager::GetPlayerSkillTotal(&Skill_Haste::SpeedAddition) / 100.f;
    const engine::Vector3 forward = transform()->forward();
    // The vertical velocity is kept, or each move would cancel falling.
    if (body) body->set_velocity(engine::Vector3(forward.x * speed, body->velocity().y, forward.z * speed));
    hero->StopStateDetection();
}

void PlayerIngameMovementDefault::MyFixedUpdate() {
    PlayerIngame* hero = GetComponent<PlayerIngame>();
    if (!hero || !hero->Alive || !hero->RB) return;
    engine::Rigidbody* body = hero->RB.get();
    body->AddForce(engine::Vector3(0.f, -kDownForce, 0.f));
    const PlayerCharacterIngame* model = hero->CharacterController.get();
    // Without this brake the velocity from the last Move would carry the hero on after the state
    // changes.
    if (!model || model->State != PlayerCharacterIngame::STATE::Move)
        body->set_velocity(engine::Vector3(0.f, body->velocity().y, 0.f));
}

void PlayerIngameMovementWASD::Start() {
    // Kinematic, so gravity does not fight the positions written in Update.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->set_isKinematic(true);
}

void PlayerIngameMovementWASD::Update() {
    using engine::Input;
    using engine::KeyCode;
    engine::Vector3 dir(0.f);
    if (Input::GetKey(KeyCode::UpArrow)) dir += engine::Vector3(0, 0, 1);
    if (Input::GetKey(KeyCode::DownArrow)) dir += engine::Vector3(0, 0, -1);
    if (Input::GetKey(KeyCode::LeftArrow)) dir += engine::Vector3(-1, 0, 0);
    if (Input::GetKey(KeyCode::RightArrow)) dir += engine::Vector3(1, 0, 0);
    if (Input::GetKey(KeyCode::RightShift)) dir += engine::Vector3(0, 1, 0);
    if (Input::GetKey(KeyCode::RightControl)) dir += engine::Vector3(0, -1, 0);
    // The sum is not normalised: two perpendicular arrows at speed 15 give about 21 units per
    // second.
    transform()->set_position(transform()->position() + dir * engine::Time::deltaTime() * m_moveSpeed);
}
