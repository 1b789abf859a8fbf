#include "foundation/VFX.h"

#include "foundation/Placeholder.h"

void VFX::Play() { placeholder::NotBuilt("VFX::Play"); }
void VFX::Stop() { placeholder::NotBuilt("VFX::Stop"); }

ENGINE_REGISTER(VFX);
