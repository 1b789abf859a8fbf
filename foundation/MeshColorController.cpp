/*
 * Registers the component with the engine's reflection, describing no members.
 */
#include "foundation/MeshColorController.h"

void MeshColorController::Reflect(engine::TypeBuilder<MeshColorController>&) {}
ENGINE_REGISTER(MeshColorController);
