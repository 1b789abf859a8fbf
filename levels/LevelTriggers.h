#pragma once
// Hero triggers inside rooms: wake a room's enemies, create the next room.
#include "engine/Reflection.h"

class LevelRoom;

class Trigger_ActivateRoom : public engine::MonoBehaviour {
    ENGINE_TYPE(Trigger_ActivateRoom, engine::MonoBehaviour)
public:
    bool m_activated = false;
    engine::Ref<LevelRoom> m_room;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

class Trigger_GenerateNextRoom : public engine::MonoBehaviour {
    ENGINE_TYPE(Trigger_GenerateNextRoom, engine::MonoBehaviour)
public:
    bool m_activated = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
