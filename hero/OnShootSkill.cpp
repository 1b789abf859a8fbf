/*
 * The base Perform leaves both arguments untouched and only calls placeholder::NotBuilt.
 */
#include "hero/OnShootSkill.h"

#include "foundation/Placeholder.h"

void OnShootSkill::Perform(AttackData&, Destroyable*) { placeholder::NotBuilt("OnShootSkill::Perform"); }
