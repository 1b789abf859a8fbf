#pragma once
// Components that authored events call or that hold one: a delayed event, its
// character-watched variant, a hero trigger, an analytics report, a scene-mode
// switch and a spawner of logic objects.
#include <string>
#include <vector>

#include "combat/CharacterStateController.h"
#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"
#include "foundation/GameManager.h"

class Character;

class CustomEvent : public engine::MonoBehaviour {
    ENGINE_TYPE(CustomEvent, engine::MonoBehaviour)
public:
    engine::PersistentEvent m_event;
    // Filled from m_delay on the first firing unless set positive before.
    float Delay = 0.f;
    float m_delay = 0.f;

    virtual void DoEvent();
    void SetDelay(float delay) { Delay = delay; }

    static void Reflect(engine::TypeBuilder<CustomEvent>& t);

protected:
    void FillDelay() {
        if (Delay <= 0.f) Delay = m_delay;
    }
};

class CustomEvent_Character : public CustomEvent {
    ENGINE_TYPE(CustomEvent_Character, CustomEvent)
public:
    engine::Ref<::Character> Character;
    CharacterStateController::STATE m_requiredState = CharacterStateController::STATE::Idle;

    void Start() override;
    void DoEvent() override;

    static void Reflect(engine::TypeBuilder<CustomEvent_Character>& t);
};

// Fires its event when the hero walks in; once unless m_multiplayable.
class OnTriggerEvent : public engine::MonoBehaviour {
    ENGINE_TYPE(OnTriggerEvent, engine::MonoBehaviour)
public:
    bool m_multiplayable = true;
    bool m_triggered = false;
    engine::PersistentEvent m_event;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<OnTriggerEvent>& t);
};

class ReportCustomEvent : public engine::MonoBehaviour {
    ENGINE_TYPE(ReportCustomEvent, engine::MonoBehaviour)
public:
    std::string m_key;
    std::string m_param1;
    std::string m_param2;
    std::string m_param3;

    void Report();

    static void Reflect(engine::TypeBuilder<ReportCustomEvent>& t);
};

class ChangeGameMode : public engine::MonoBehaviour {
    ENGINE_TYPE(ChangeGameMode, engine::MonoBehaviour)
public:
    GameManager::SCENEMODE m_mode = GameManager::SCENEMODE::Open;

    void Change();

    static void Reflect(engine::TypeBuilder<ChangeGameMode>& t);
};

// Creates its logic objects as children when it wakes, each named as its template.
class LogicSpawner : public engine::MonoBehaviour {
    ENGINE_TYPE(LogicSpawner, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> m_logicTemplates;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<LogicSpawner>& t);
};
