/*
 * Keeps the resume record in memory (SaveData) and in the store, under one key. SaveCompleteState
 * builds a fresh record from the running game, and the partial saves then refresh parts of it,
 * doing nothing while there is no record. Load brings a stored record back into memory and Flush
 * removes it from both places. The Reflect methods and the two codecs at the end describe how the
 * record's fields turn into JSON and back.
 */
#include "foundation/SaveLevelInProgress.h"

#include "foundation/Log.h"
#include "foundation/SaveGeneric.h"
#include "hero/Skill.h"

namespace Save {

void LevelInProgress::Data::LootItem::Reflect(engine::TypeBuilder<LootItem>& t) {
    t.field("ID", &LootItem::ID).field("Quantity", &LootItem::Quantity);
}
ENGINE_REGISTER(LevelInProgress::Data::LootItem);

void LevelInProgress::Data::Skill::Reflect(engine::TypeBuilder<Skill>& t) {
    t.field("ID", &Skill::ID).field("Quantity", &Skill::Quantity).field("State", &Skill::State);
}
ENGINE_REGISTER(LevelInProgress::Data::Skill);

void LevelInProgressData::Reflect(engine::TypeBuilder<LevelInProgressData>& t) {
    using Data = LevelInProgressData;
    // Lists all sixteen members of the record; a new member needs its own line here, or the type
    // builder never hears of it.
    t.field("WorldIndex", &Data::WorldIndex)
        .field("LevelIndex", &Data::LevelIndex)
        .field("RoomSequence", &Data::RoomSequence)
        .field("DifficultyRoomIndex", &Data::DifficultyRoomIndex)
        .field("LevelCreationRoomIndex", &Data::LevelCreationRoomIndex)
        .field("Stage", &Data::Stage)
        .field("Revived", &Data::Revived)
        .field("PlayerXPLevel", &Data::PlayerXPLevel)
        .field("PlayerXP", &Data::PlayerXP)
        .field("PlayerHealth", &Data::PlayerHealth)
        .field("PlayerMaxHealth", &Data::PlayerMaxHealth)
        .field("PlayerPosition", &Data::PlayerPosition)
        .field("Loot", &Data::Loot)
        .field("Skills", &Data::Skills)
        .field("WeaponMod", &Data::WeaponMod)
        .field("BattleArenaCoordinates", &Data::BattleArenaCoordinates);
}
ENGINE_REGISTER(LevelInProgress::Data);

// Needs a record in SaveData, since it dereferences without a check; its callers either test for
// one or have just made it.
void LevelInProgress::Store() { Generic::Set(m_saveKey, *SaveData); }

void LevelInProgress::SaveCompleteState() {
    Generic::Initialize();
    Log::Print(Log::SOURCE::Progress, "Saving LevelInProgress data...");
    // Starting from an empty record means that a value whose owner is missing falls back to its
    // default, not to the previous snapshot's value.
    SaveData = Data{};
    Capture(*SaveData);
    Store();
}

// Refreshes the record in memory without writing it; the skills reach the store with the next call
// that ends in Store, such as SaveXP.
void LevelInProgress::SaveSkills() {
    if (SaveData) CaptureSkills(*SaveData);
}

void LevelInProgress::SaveXP() {
    if (!SaveData) return;
    Log::Print(Log::SOURCE::Progress, "Saving LevelInProgress XP data...");
    CaptureXP(*SaveData);
    Store();
}

void LevelInProgress::SaveHealth() {
    if (!SaveData) return;
    Log::Print(Log::SOURCE::Progress, "Saving LevelInProgress PlayerHealth data...");
    CaptureHealth(*SaveData);
    Store();
}

void LevelInProgress::Load() {
    Generic::Initialize();
    if (!Generic::HasKey(m_saveKey)) return;
    // An unreadable record is logged and left in the store; SaveData keeps its value.
    if (auto record = Generic::GetRecord<Data>(m_saveKey)) SaveData = std::move(record);
}

void LevelInProgress::Flush() {
    if (Generic::HasKey(m_saveKey)) Generic::RemoveKey(m_saveKey);
    SaveData.reset();
}

void LevelInProgress::ResetForTests() {
    SaveData.reset();
    s_pendingSkillPoints.clear();
}

}  // namespace Save

namespace engine {

void Codec<glm::ivec3>::Read(const Json& j, glm::ivec3& out, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object of x, y and z");
        return;
    }
    int* parts[] = {&out.x, &out.y, &out.z};
    const char* names[] = {"x", "y", "z"};
    // An axis missing from the object keeps the value out already had.
    for (size_t i = 0; i < 3; ++i)
        if (auto it = j.find(names[i]); it != j.end()) Codec<int>::Read(*it, *parts[i], ctx);
}

Json Codec<glm::ivec3>::Write(const glm::ivec3& v, SaveContext&) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

void Codec<std::optional<std::string>>::Read(const Json& j, std::optional<std::string>& out, LoadContext& ctx) {
    // Null is how Write stores an absent text, so it reads back as none, while an empty text stays
    // a present value.
    if (j.is_null()) {
        out.reset();
        return;
    }
    std::string s;
    Codec<std::string>::Read(j, s, ctx);
    out = std::move(s);
}

Json Codec<std::optional<std::string>>::Write(const std::optional<std::string>& v, SaveContext&) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace engine
