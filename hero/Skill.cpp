#include "hero/Skill.h"

ENGINE_REGISTER(Skill);
