#include "economy/Attributes.h"

#include "foundation/Placeholder.h"

void Attributes::Initialize() { placeholder::NotBuilt("Attributes::Initialize"); }
void Attributes::SetImmortality(bool) { placeholder::NotBuilt("Attributes::SetImmortality"); }
