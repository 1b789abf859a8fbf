/*
 * Registers the effect type and routes both calls to the placeholder helper.
 */
#include "foundation/VFX.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(VFX);

void VFX::Play() { placeholder::NotBuilt("VFX::Play"); }
void VFX::Stop() { placeholder::NotBuilt("VFX::Stop"); }
