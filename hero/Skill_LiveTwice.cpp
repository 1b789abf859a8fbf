#include "hero/Skill_LiveTwice.h"

#include "foundation/Placeholder.h"

bool Skill_LiveTwice::TryPerform() {
    placeholder::NotBuilt("Skill_LiveTwice::TryPerform");
    return false;
}

ENGINE_REGISTER(Skill_LiveTwice);
