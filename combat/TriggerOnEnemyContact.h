#pragma once
// A trigger that reports the enemies entering it, once or every time.
#include "engine/Event.h"
#include "engine/Reflection.h"

class Enemy;

class TriggerOnEnemyContact : public engine::MonoBehaviour {
    ENGINE_TYPE(TriggerOnEnemyContact, engine::MonoBehaviour)
public:
    enum class TRIGGER_TYPE { Once = 0, Repeatable = 1 };

    engine::Event<Enemy*> EnemyContact;
    TRIGGER_TYPE m_triggerType = TRIGGER_TYPE::Once;
    bool m_triggered = false;

    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<TriggerOnEnemyContact>& t);
};
