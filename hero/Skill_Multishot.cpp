/*
 * Registers Skill_Multishot with the engine and adds no behaviour here.
 */
#include "hero/Skill_Multishot.h"

ENGINE_REGISTER(Skill_Multishot);
