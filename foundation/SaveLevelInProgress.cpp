#include "foundation/SaveLevelInProgress.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/SaveGeneric.h"

namespace Save {

namespace {

using Json = nlohmann::ordered_json;

template <class T>
void Take(const std::function<T()>& hook, T& field) {
    if (hook) field = hook();
}

void Log(const std::function<void(const std::string&)>& log, const std::string& message) {
    if (log) log(message);
}

// Rounds down; a value beyond the int range is clamped, a NaN reads as 0.
int FloorToInt(float v) {
    if (std::isnan(v)) return 0;
    double f = std::floor(static_cast<double>(v));
    if (f <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (f >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

const Json& Object(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("expected an object, found " + std::string(j.type_name()));
    return j;
}

// A missing field keeps its default; a field of the wrong type makes the record unreadable.
template <class T>
void Field(const Json& j, const char* name, T& out) {
    if (auto it = Object(j).find(name); it != j.end()) it->get_to(out);
}

// JSON has no NaN: it is written as null and read back as NaN.
void Field(const Json& j, const char* name, float& out) {
    auto it = Object(j).find(name);
    if (it == j.end()) return;
    out = it->is_null() ? std::numeric_limits<float>::quiet_NaN() : it->get<float>();
}

template <class V>
void Field(const Json& j, const char* name, glm::vec<3, V>& out) {
    auto it = Object(j).find(name);
    if (it == j.end()) return;
    Field(*it, "x", out.x);
    Field(*it, "y", out.y);
    Field(*it, "z", out.z);
}

template <class V>
Json Xyz(const glm::vec<3, V>& v) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

}  // namespace

void to_json(Json& j, const LevelInProgress::Data::LootItem& d) { j = Json{{"ID", d.ID}, {"Quantity", d.Quantity}}; }

void from_json(const Json& j, LevelInProgress::Data::LootItem& d) {
    Field(j, "ID", d.ID);
    Field(j, "Quantity", d.Quantity);
}

void to_json(Json& j, const LevelInProgress::Data::Skill& d) {
    j = Json{{"ID", d.ID}, {"Quantity", d.Quantity}, {"State", d.State}};
}

void from_json(const Json& j, LevelInProgress::Data::Skill& d) {
    Field(j, "ID", d.ID);
    Field(j, "Quantity", d.Quantity);
    Field(j, "State", d.State);
}

void to_json(Json& j, const LevelInProgress::Data& d) {
    j = Json::object();
    j["WorldIndex"] = d.WorldIndex;
    j["LevelIndex"] = d.LevelIndex;
    j["RoomSequence"] = d.RoomSequence;
    j["DifficultyRoomIndex"] = d.DifficultyRoomIndex;
    j["LevelCreationRoomIndex"] = d.LevelCreationRoomIndex;
    j["Stage"] = d.Stage;
    j["Revived"] = d.Revived;
    j["PlayerXPLevel"] = d.PlayerXPLevel;
    j["PlayerXP"] = d.PlayerXP;
    j["PlayerHealth"] = d.PlayerHealth;
    j["PlayerMaxHealth"] = d.PlayerMaxHealth;
    j["PlayerPosition"] = Xyz(d.PlayerPosition);
    j["Loot"] = d.Loot;
    j["Skills"] = d.Skills;
    j["WeaponMod"] = d.WeaponMod ? Json(*d.WeaponMod) : Json(nullptr);
    j["BattleArenaCoordinates"] = Xyz(d.BattleArenaCoordinates);
}

void from_json(const Json& j, LevelInProgress::Data& d) {
    Field(j, "WorldIndex", d.WorldIndex);
    Field(j, "LevelIndex", d.LevelIndex);
    Field(j, "RoomSequence", d.RoomSequence);
    Field(j, "DifficultyRoomIndex", d.DifficultyRoomIndex);
    Field(j, "LevelCreationRoomIndex", d.LevelCreationRoomIndex);
    Field(j, "Stage", d.Stage);
    Field(j, "Revived", d.Revived);
    Field(j, "PlayerXPLevel", d.PlayerXPLevel);
    Field(j, "PlayerXP", d.PlayerXP);
    Field(j, "PlayerHealth", d.PlayerHealth);
    Field(j, "PlayerMaxHealth", d.PlayerMaxHealth);
    Field(j, "PlayerPosition", d.PlayerPosition);
    Field(j, "Loot", d.Loot);
    Field(j, "Skills", d.Skills);
    if (auto it = j.find("WeaponMod"); it != j.end())
        d.WeaponMod = it->is_null() ? std::nullopt : std::optional<std::string>(it->get<std::string>());
    Field(j, "BattleArenaCoordinates", d.BattleArenaCoordinates);
}

void LevelInProgress::SetRunHooks(RunHooks hooks) { m_hooks = std::move(hooks); }

void LevelInProgress::Store() { Generic::Set(m_saveKey, *SaveData); }

void LevelInProgress::SaveCompleteState() {
    Generic::Initialize();
    Log(m_hooks.progressLog, "Saving LevelInProgress data...");
    SaveData = Data{};
    Data& d = *SaveData;
    Take(m_hooks.worldIndex, d.WorldIndex);
    Take(m_hooks.levelIndex, d.LevelIndex);
    Take(m_hooks.roomSequence, d.RoomSequence);
    Take(m_hooks.difficultyRoomIndex, d.DifficultyRoomIndex);
    Take(m_hooks.levelCreationRoomIndex, d.LevelCreationRoomIndex);
    Take(m_hooks.stage, d.Stage);
    Take(m_hooks.revived, d.Revived);
    Take(m_hooks.playerHealth, d.PlayerHealth);
    Take(m_hooks.playerMaxHealth, d.PlayerMaxHealth);
    Take(m_hooks.playerPosition, d.PlayerPosition);
    Take(m_hooks.lootBag, d.Loot);
    // The new record carries the run's experience so far, so a resume before
    // the next reward delivery does not restart the run at no experience.
    Take(m_hooks.runXPLevel, d.PlayerXPLevel);
    Take(m_hooks.runXP, d.PlayerXP);
    SaveSkills();
    Take(m_hooks.equippedWeaponModId, d.WeaponMod);
    engine::Vector3 arena{0.f};
    Take(m_hooks.currentArenaPosition, arena);
    d.BattleArenaCoordinates = {FloorToInt(arena.x), FloorToInt(arena.y), FloorToInt(arena.z)};
    Store();
}

void LevelInProgress::SaveSkills() {
    if (!SaveData) return;
    Take(m_hooks.ownedSkills, SaveData->Skills);
}

void LevelInProgress::SaveXP() {
    if (!SaveData) return;
    Log(m_hooks.progressLog, "Saving LevelInProgress XP data...");
    Take(m_hooks.runXPLevel, SaveData->PlayerXPLevel);
    Take(m_hooks.runXP, SaveData->PlayerXP);
    Store();
}

void LevelInProgress::SaveHealth() {
    if (!SaveData) return;
    Log(m_hooks.progressLog, "Saving LevelInProgress PlayerHealth data...");
    Take(m_hooks.playerHealth, SaveData->PlayerHealth);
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
    m_hooks = RunHooks{};
}

}  // namespace Save
