/*
 * Gives five room set-up methods bodies that just pass their own name to placeholder::NotBuilt,
 * and registers their classes. A program may hold one definition of each method, so this unit
 * cannot be linked beside another that defines them.
 */
#include "foundation/Placeholder.h"
#include "levels/AlternativeRoute.h"
#include "levels/EncounterGroup.h"
#include "levels/RoomSpecialArea.h"
#include "levels/ToggleObjectByChance.h"
#include "levels/ToggledGroup.h"

void SpecialArea::Initialize() { placeholder::NotBuilt("SpecialArea::Initialize"); }
void ToggleObjectByChance::Initialize() { placeholder::NotBuilt("ToggleObjectByChance::Initialize"); }
void ToggledGroup::Initialize() { placeholder::NotBuilt("ToggledGroup::Initialize"); }
void AlternativeRoute::Initialize() { placeholder::NotBuilt("AlternativeRoute::Initialize"); }
void EncounterGroup::Initialize() { placeholder::NotBuilt("EncounterGroup::Initialize"); }

ENGINE_REGISTER(SpecialArea);
ENGINE_REGISTER(ToggleObjectByChance);
ENGINE_REGISTER(ToggledGroup);
ENGINE_REGISTER(AlternativeRoute);
ENGINE_REGISTER(EncounterGroup);
