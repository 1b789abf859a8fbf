/*
 * Forwards static calls to the routine methods of the singleton's own component, creating that
 * component when needed.
 */
#include "framework/RoutineManager.h"

namespace QMX {

engine::RoutineHandle RoutineManager::StartRoutine(engine::Routine routine) {
    if (IsQuitting()) return {};
    RoutineManager* runner = Instance();
    // The MonoBehaviour:: qualification selects the base method; without it the name would find
    // this static function again.
    return runner ? runner->MonoBehaviour::StartRoutine(std::move(routine)) : engine::RoutineHandle{};
}

void RoutineManager::StopRoutine(engine::RoutineHandle handle) {
    if (IsQuitting()) return;
    if (RoutineManager* runner = Instance()) runner->MonoBehaviour::StopRoutine(handle);
}

void RoutineManager::StopAllRoutines() {
    if (RoutineManager* runner = Instance()) runner->MonoBehaviour::StopAllRoutines();
}

void RoutineManager::OnDestroy() { MonoBehaviour::StopAllRoutines(); }

}  // namespace QMX
