#include "foundation/Placeholder.h"
#include "levels/AlternativeRoute.h"
#include "levels/BattleArena.h"
#include "levels/BattleArenaLibrary.h"
#include "levels/EncounterGroup.h"
#include "levels/RoomSpecialArea.h"
#include "levels/ToggleObjectByChance.h"
#include "levels/ToggledGroup.h"

void Arena::Initialize(STATE) { placeholder::NotBuilt("Arena::Initialize"); }
void BattleArena::Initialize(STATE) { placeholder::NotBuilt("BattleArena::Initialize"); }
void BattleArena::AddEnemy(Enemy*) { placeholder::NotBuilt("BattleArena::AddEnemy"); }
void SpecialArea::Initialize() { placeholder::NotBuilt("SpecialArea::Initialize"); }
void ToggleObjectByChance::Initialize() { placeholder::NotBuilt("ToggleObjectByChance::Initialize"); }
void ToggledGroup::Initialize() { placeholder::NotBuilt("ToggledGroup::Initialize"); }
void AlternativeRoute::Initialize() { placeholder::NotBuilt("AlternativeRoute::Initialize"); }
void EncounterGroup::Initialize() { placeholder::NotBuilt("EncounterGroup::Initialize"); }

ENGINE_REGISTER(Arena);
ENGINE_REGISTER(BattleArena);
ENGINE_REGISTER(BattleArenaLibrary);
ENGINE_REGISTER(SpecialArea);
ENGINE_REGISTER(ToggleObjectByChance);
ENGINE_REGISTER(ToggledGroup);
ENGINE_REGISTER(AlternativeRoute);
ENGINE_REGISTER(EncounterGroup);
