#include "levels/World.h"

#include "foundation/MetaData.h"
#include "foundation/Placeholder.h"

std::string World::DataID() const { return gameObject() ? gameObject()->name() : std::string(); }
int World::Index() const { return MetaData::GetInt(DataID(), "Index", MetaData::WorldData); }
std::string World::Name() const { return MetaData::GetString(DataID(), "Name", MetaData::WorldData); }

void World::OnQuestSceneStart() { placeholder::NotBuilt("World::OnQuestSceneStart"); }
