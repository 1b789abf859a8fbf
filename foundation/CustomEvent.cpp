/*
 * Small components that turn a call or a trigger contact into an action. The two delayed kinds
 * settle their Delay and hand over to CustomEventManager, which does the waiting; the trigger kind
 * passes a delay of zero and so fires at once. The others forward their fields to analytics or the
 * scene mode, or instantiate templates on waking.
 */
#include "foundation/CustomEvent.h"

#include "ads_analytics/QANManager.h"
#include "combat/Character.h"
#include "engine/Physics.h"
#include "foundation/CustomEventManager.h"
#include "foundation/Layers.h"
#include "foundation/Tags.h"

void CustomEvent::Reflect(engine::TypeBuilder<CustomEvent>& t) {
    t.field("m_event", &CustomEvent::m_event)
        .field("m_delay", &CustomEvent::m_delay)
        .op("DoEvent", &CustomEvent::DoEvent)
        .op("SetDelay", &CustomEvent::SetDelay);
}
ENGINE_REGISTER(CustomEvent);

void CustomEvent::DoEvent() {
    // A positive Delay wins over m_delay: after SetDelay(2) an m_delay of 5 is ignored.
    // SetDelay(0) brings m_delay back at the next firing.
    FillDelay();
    CustomEventManager::DoEvent(m_event, Delay);
}

void CustomEvent_Character::Reflect(engine::TypeBuilder<CustomEvent_Character>& t) {
    t.field("m_requiredState", &CustomEvent_Character::m_requiredState)
        .op("DoEvent", &CustomEvent_Character::DoEvent);
}
ENGINE_REGISTER(CustomEvent_Character);

// The leading :: is needed because the member Character hides the class of that name. The lookup
// runs once, so a later change of parent is not noticed.
void CustomEvent_Character::Start() { Character = GetComponentInParent<::Character>(true); }

void CustomEvent_Character::DoEvent() {
    FillDelay();
    // Passes the component itself rather than its event, since the manager also needs the
    // character and the required state.
    CustomEventManager::DoCharacterEvent(this);
}

void OnTriggerEvent::Reflect(engine::TypeBuilder<OnTriggerEvent>& t) {
    t.field("m_multiplayable", &OnTriggerEvent::m_multiplayable).field("m_event", &OnTriggerEvent::m_event);
}
ENGINE_REGISTER(OnTriggerEvent);

// The layer is set here in code, so whatever layer the object was given before is replaced at
// start.
void OnTriggerEvent::Start() { gameObject()->set_layer(Layers::CollidePlayerOnlyIndex); }

void OnTriggerEvent::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag(Tags::Player)) return;
    // m_triggered is set on every firing but blocks later entries only while m_multiplayable is
    // off.
    if (m_triggered && !m_multiplayable) return;
    CustomEventManager::DoEvent(m_event, 0.f);
    m_triggered = true;
}

void ReportCustomEvent::Reflect(engine::TypeBuilder<ReportCustomEvent>& t) {
    t.field("m_key", &ReportCustomEvent::m_key)
        .field("m_param1", &ReportCustomEvent::m_param1)
        .field("m_param2", &ReportCustomEvent::m_param2)
        .field("m_param3", &ReportCustomEvent::m_param3)
        .op("Report", &ReportCustomEvent::Report);
}
ENGINE_REGISTER(ReportCustomEvent);

void ReportCustomEvent::Report() {
    Analytics::QAN::Manager::ReportCustomEvent(m_key, m_param1, m_param2, m_param3);
}

void ChangeGameMode::Reflect(engine::TypeBuilder<ChangeGameMode>& t) {
    t.field("m_mode", &ChangeGameMode::m_mode).op("Change", &ChangeGameMode::Change);
}
ENGINE_REGISTER(ChangeGameMode);

void ChangeGameMode::Change() { GameManager::SetSceneMode(m_mode); }

void LogicSpawner::Reflect(engine::TypeBuilder<LogicSpawner>& t) {
    t.field("m_logicTemplates", &LogicSpawner::m_logicTemplates);
}
ENGINE_REGISTER(LogicSpawner);

void LogicSpawner::Awake() {
    for (const auto& logicTemplate : m_logicTemplates) {
        const engine::GameObject* source = logicTemplate.get();
        // Empty slots in the list are skipped, and the remaining templates are still created.
        if (!source) continue;
        engine::GameObject* instance = engine::World::Instantiate(source, transform(), false);
        instance->set_name(source->name());
    }
}
