#include "hero/Trajectory.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(Trajectory);

void Trajectory::SetEnabled(bool) { placeholder::NotBuilt("Trajectory::SetEnabled"); }
void Trajectory::Project(const engine::Vector3&) { placeholder::NotBuilt("Trajectory::Project"); }
