/*
 * Registers the headshot skill's type with the engine.
 */
#include "hero/Skill_Headshot.h"

ENGINE_REGISTER(Skill_Headshot);
