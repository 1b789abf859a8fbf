/*
 * Each getter looks its cell up afresh by the object's name, so renaming the object changes the
 * row that is read.
 */
#include "levels/Level.h"

#include "foundation/MetaData.h"

std::string Level::ID() const { return gameObject() ? gameObject()->name() : std::string(); }
int Level::Index() const { return MetaData::GetInt(ID(), "Index", MetaData::WorldData); }
std::string Level::Name() const { return MetaData::GetString(ID(), "Name", MetaData::WorldData); }
float Level::CoinRewardMultiplier() const {
    return MetaData::GetFloat(ID(), "CoinRewardMultiplier", MetaData::WorldData);
}
