#include "foundation/SFX.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(LoopedSFX);

void LoopedSFX::Play() { placeholder::NotBuilt("LoopedSFX::Play"); }
void LoopedSFX::Stop() { placeholder::NotBuilt("LoopedSFX::Stop"); }
