#pragma once
// Runs the timed routines of code that has no component of its own, on a
// persistent object made at first use.
#include "engine/Routine.h"
#include "framework/QSingleton.h"

namespace QMX {

class RoutineManager : public QSingleton<RoutineManager> {
public:
    // The routine's handle; a null handle once the application quit was seen.
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
    // Nothing once the application quit was seen.
    static void StopRoutine(engine::RoutineHandle handle);
    static void StopAllRoutines();

    void OnDestroy() override;
};

}  // namespace QMX
