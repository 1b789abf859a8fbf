#include "levels/World.h"

#include "foundation/Placeholder.h"

void World::OnQuestSceneStart() { placeholder::NotBuilt("World::OnQuestSceneStart"); }
