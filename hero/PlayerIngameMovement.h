/*
 * Defines a base whose MyFixedUpdate and Move do nothing, so the hero can hold any strategy
 * through one reference type. The default strategy overrides both and is driven from outside; the
 * free-fly one leaves them empty and moves itself from Start and Update.
 */
#pragma once
// Movement strategies of the hero: joystick movement and the debug free-fly.
#include "engine/Math.h"
#include "engine/Reflection.h"

class PlayerIngameMovement : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerIngameMovement, engine::MonoBehaviour)
public:
    virtual void MyFixedUpdate() {}
    virtual void Move(engine::Vector2) {}
    static void Reflect(engine::TypeBuilder<PlayerIngameMovement>&) {}
};

class PlayerIngameMovementDefault : public PlayerIngameMovement {
    ENGINE_TYPE(PlayerIngameMovementDefault, PlayerIngameMovement)
public:
    // Applied downwards on each MyFixedUpdate while the hero is alive and has a body.
    static constexpr float kDownForce = 60.f;
    void MyFixedUpdate() override;
    void Move(engine::Vector2 input) override;
    static void Reflect(engine::TypeBuilder<PlayerIngameMovementDefault>&) {}
};

class PlayerIngameMovementWASD : public PlayerIngameMovement {
    ENGINE_TYPE(PlayerIngameMovementWASD, PlayerIngameMovement)
public:
    float m_moveSpeed = 15.f;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<PlayerIngameMovementWASD>& t);
};
