/*
 * Looks up the hero's texts and numbers by ID in the hero data on every call, keeping no copy in
 * the object.
 */
#include "hero/PlayerCharacterMaster.h"

#include "economy/Item.h"
#include "foundation/MetaData.h"

std::string PlayerCharacterMaster::Name() const { return MetaData::GetString(ID, "Name", MetaData::HeroData); }
std::string PlayerCharacterMaster::Description() const {
    return MetaData::GetString(ID, "Description", MetaData::HeroData);
}
int PlayerCharacterMaster::HP() const { return MetaData::GetInt(ID, "HP", MetaData::HeroData); }
// Rule out -1, the missing-row value, before using the result as a price.
int PlayerCharacterMaster::PurchasePrice() const { return MetaData::GetInt(ID, "PurchasePrice", MetaData::HeroData); }

// Name, description, HP and price are not fields because they come from the row that ID selects.
void PlayerCharacterMaster::Reflect(engine::TypeBuilder<PlayerCharacterMaster>& t) {
    t.field("UnlockMethod", &PlayerCharacterMaster::UnlockMethod)
        .field("ID", &PlayerCharacterMaster::ID)
        .field("CharacterIngameTemplate", &PlayerCharacterMaster::CharacterIngameTemplate)
        .field("CharacterMenuTemplate", &PlayerCharacterMaster::CharacterMenuTemplate)
        .field("PresetSkills", &PlayerCharacterMaster::PresetSkills)
        .field("CharacterItem", &PlayerCharacterMaster::CharacterItem);
}

ENGINE_REGISTER(PlayerCharacterMaster);
