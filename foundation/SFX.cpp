/*
 * Play makes no sound yet; it only reports itself as not built.
 */
#include "foundation/SFX.h"

#include "foundation/Placeholder.h"

void SFX::Play() { placeholder::NotBuilt("SFX::Play"); }
