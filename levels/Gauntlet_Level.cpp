/*
 * Registers the gauntlet data types, lists their fields for reflection and works out a level's
 * difficulty record. Initialize asks DifficultyIndex for the number in the level's row, passes it
 * to DifficultyFor and keeps the result in BaseDifficulty. ID selects the row, so it must be
 * filled in before Initialize or either index getter is called.
 */
#include "levels/Gauntlet_Level.h"

#include "economy/Item.h"
#include "economy/WeaponMod.h"
#include "foundation/MetaData.h"
#include "hero/Skill.h"

ENGINE_REGISTER(GauntletModule);
ENGINE_REGISTER(GauntletModule_Enemies);
ENGINE_REGISTER(GauntletRoomSequence);
ENGINE_REGISTER(GauntletModule_Mode);
ENGINE_REGISTER(GauntletModule_Biome);
ENGINE_REGISTER(GauntletModule_Difficulty);
ENGINE_REGISTER(GauntletModule_Skills);
ENGINE_REGISTER(GauntletModule_Skills::StartingSkill);
ENGINE_REGISTER(Gauntlet_Level::DifficultyData);
ENGINE_REGISTER(GauntletModule_Weapon);
ENGINE_REGISTER(GauntletModule_Hero);
ENGINE_REGISTER(Gauntlet_Level);

void GauntletModule::Reflect(engine::TypeBuilder<GauntletModule>& t) {
    t.field("Name", &GauntletModule::Name).field("Description", &GauntletModule::Description).field("Icon", &GauntletModule::Icon);
}

void GauntletModule_Enemies::Reflect(engine::TypeBuilder<GauntletModule_Enemies>& t) {
    t.field("Enemies", &GauntletModule_Enemies::Enemies);
}

void GauntletRoomSequence::Reflect(engine::TypeBuilder<GauntletRoomSequence>& t) {
    t.field("Sequence", &GauntletRoomSequence::Sequence);
}

void GauntletModule_Mode::Reflect(engine::TypeBuilder<GauntletModule_Mode>& t) {
    t.field("CoinDropMultiplier", &GauntletModule_Mode::CoinDropMultiplier);
}

void GauntletModule_Biome::Reflect(engine::TypeBuilder<GauntletModule_Biome>& t) {
    t.field("HealthDropsEnabled", &GauntletModule_Biome::HealthDropsEnabled)
        .field("ReviveEnabled", &GauntletModule_Biome::ReviveEnabled)
        .field("SkillBlacklist", &GauntletModule_Biome::SkillBlacklist)
        .field("DefaultEnemyModule", &GauntletModule_Biome::DefaultEnemyModule);
}

void GauntletModule_Difficulty::Reflect(engine::TypeBuilder<GauntletModule_Difficulty>& t) {
    t.field("HealthDropMultiplier", &GauntletModule_Difficulty::HealthDropMultiplier)
        .field("XPDropMultiplier", &GauntletModule_Difficulty::XPDropMultiplier)
        .field("EnemyHealthRoomMultiplier", &GauntletModule_Difficulty::EnemyHealthRoomMultiplier)
        .field("EnemyDamageRoomMultiplier", &GauntletModule_Difficulty::EnemyDamageRoomMultiplier)
        .field("ReviveAllowed", &GauntletModule_Difficulty::ReviveAllowed);
}

void GauntletModule_Skills::StartingSkill::Reflect(engine::TypeBuilder<StartingSkill>& t) {
    t.field("Skill", &StartingSkill::Skill).field("Quantity", &StartingSkill::Quantity);
}

void GauntletModule_Skills::Reflect(engine::TypeBuilder<GauntletModule_Skills>& t) {
    t.field("StartingSkills", &GauntletModule_Skills::StartingSkills)
        .field("AvailableSkills", &GauntletModule_Skills::AvailableSkills);
}

void GauntletModule_Weapon::Reflect(engine::TypeBuilder<GauntletModule_Weapon>& t) {
    t.field("Weapon", &GauntletModule_Weapon::Weapon).field("WeaponMod", &GauntletModule_Weapon::WeaponMod);
}

void GauntletModule_Hero::Reflect(engine::TypeBuilder<GauntletModule_Hero>& t) {
    t.field("Character", &GauntletModule_Hero::Character);
}

// BaseDifficulty and the two cached indices are not listed, because they are worked out from the
// sheet through ID.
void Gauntlet_Level::Reflect(engine::TypeBuilder<Gauntlet_Level>& t) {
    t.field("ID", &Gauntlet_Level::ID)
        .field("Mode", &Gauntlet_Level::Mode)
        .field("Biome", &Gauntlet_Level::Biome)
        .field("RoomSequence", &Gauntlet_Level::RoomSequence)
        .field("Difficulty", &Gauntlet_Level::Difficulty)
        .field("Skills", &Gauntlet_Level::Skills)
        .field("Weapon", &Gauntlet_Level::Weapon)
        .field("Hero", &Gauntlet_Level::Hero)
        .field("Enemies", &Gauntlet_Level::Enemies);
}

int Gauntlet_Level::Index() {
    // Zero doubles as "not read yet". A cell holding 3 is read once, while one holding 0 or less
    // is looked up again on each call.
    if (m_index > 0) return m_index;
    m_index = MetaData::GetInt(ID, "Index", MetaData::GauntletData);
    return m_index;
}

int Gauntlet_Level::DifficultyIndex() {
    // Same cache rule as in Index. Once a value above 0 is held, a later change of ID no longer
    // affects the result.
    if (m_difficultyIndex > 0) return m_difficultyIndex;
    m_difficultyIndex = MetaData::GetInt(ID, "DifficultyIndex", MetaData::GauntletData);
    return m_difficultyIndex;
}

// Each figure is a straight line in d, with no clamping at either end. At d = 0 the two enemy base
// multipliers are 0, while the room multipliers keep 0.2 for health and 0.1 for damage.
Gauntlet_Level::DifficultyData Gauntlet_Level::DifficultyFor(float d) {
    DifficultyData data;
    // For d = 10 the health figures are 4.5 for the base and 0.3 + 0.2 = 0.5 for the room; the
    // damage figures are 4.5 and 0.1 + 0.1 = 0.2.
    data.EnemyHPMulBase = d * 0.45f;
    data.EnemyHPMulRoom = d * 0.03f + 0.2f;
    data.EnemyDmgMulBase = d * 0.45f;
    data.EnemyDmgMulRoom = d * 0.01f + 0.1f;
    // For d = 10 this gives (0.2 + 0.5) * 200 = 140, and the room cap (0.3 + 0.2) * 200 = 100. At
    // d = 0 the caps are 100 and 40.
    data.ThreatCapBase = (d * 0.02f + 0.5f) * 200.f;
    data.ThreatCapRoom = (d * 0.03f + 0.2f) * 200.f;
    // The constant keeps the result at 0.05 when d is 0; d = 10 gives 4.55.
    data.CoinMul = d * 0.45f + 0.05f;
    return data;
}

void Gauntlet_Level::Initialize() { BaseDifficulty = DifficultyFor(static_cast<float>(DifficultyIndex())); }
