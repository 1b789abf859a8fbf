#pragma once
// The run-resume record: a snapshot of a campaign run taken when a battle
// arena is cleared, refreshed with experience, skills and health while the
// run goes on, and deleted when the run ends.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Save {

// The record of LevelInProgress (LevelInProgress::Data). It stands outside the class so that it is
// complete, default member values included, wherever the class names it.
struct LevelInProgressData {
    struct LootItem {
        std::string ID;
        int Quantity = 0;
        bool operator==(const LootItem&) const = default;
    };
    struct Skill {
        std::string ID;
        int Quantity = 0;
        std::map<std::string, std::string> State;
        bool operator==(const Skill&) const = default;
    };

    int WorldIndex = 0;
    int LevelIndex = 0;
    std::vector<std::string> RoomSequence;
    int DifficultyRoomIndex = 0;
    int LevelCreationRoomIndex = 0;
    int Stage = 0;
    bool Revived = false;
    int PlayerXPLevel = 0;
    float PlayerXP = 0.f;
    float PlayerHealth = 0.f;
    float PlayerMaxHealth = 0.f;
    engine::Vector3 PlayerPosition{0.f};
    std::vector<LootItem> Loot;
    std::vector<Skill> Skills;
    std::optional<std::string> WeaponMod;
    glm::ivec3 BattleArenaCoordinates{0};

    bool operator==(const LevelInProgressData&) const = default;
};

class LevelInProgress {
public:
    using Data = LevelInProgressData;

    // Where the record's values come from in the running game. The owning
    // classes install these; a hook left empty leaves its field at its default.
    struct RunHooks {
        // WorldManager: Index of the current world and of the current level.
        std::function<int()> worldIndex, levelIndex;
        // LevelCreation_Default: PredefinedRoomSequence and LevelCreationRoomIndex.
        std::function<std::vector<std::string>()> roomSequence;
        std::function<int()> levelCreationRoomIndex;
        // DifficultyManager::DifficultyRoomIndex.
        std::function<int()> difficultyRoomIndex;
        // GameManager: Stage and Revived.
        std::function<int()> stage;
        std::function<bool()> revived;
        // PlayerIngame::Instance: health, maximum health, world position.
        std::function<float()> playerHealth, playerMaxHealth;
        std::function<engine::Vector3()> playerPosition;
        // Loot: the run's loot bag, in bag order.
        std::function<std::vector<Data::LootItem>()> lootBag;
        // SkillManager::PlayerSkills, in list order.
        std::function<std::vector<Data::Skill>()> ownedSkills;
        // The equipped weapon's mod ID, none without a mod.
        std::function<std::optional<std::string>()> equippedWeaponModId;
        // ArenaManager::CurrentArena's position.
        std::function<engine::Vector3()> currentArenaPosition;
        // XPLevels: CurrentLevelIndex and XP.
        std::function<int()> runXPLevel;
        std::function<float()> runXP;
        // Log::Print with the source Progress.
        std::function<void(const std::string&)> progressLog;
    };

    static constexpr const char* m_saveKey = "LevelInProgressData";

    // The record in memory; none when no run is resumable.
    static inline std::optional<Data> SaveData;

    static void SaveCompleteState();
    static void SaveXP();
    static void SaveSkills();
    static void SaveHealth();
    static void Load();
    static void Flush();

    static void SetRunHooks(RunHooks hooks);
    // The installed hooks, for an owner that fills in only its own.
    static RunHooks& Hooks() { return m_hooks; }
    static void ResetForTests();

private:
    static void Store();
    static inline RunHooks m_hooks;
};

void to_json(nlohmann::ordered_json& j, const LevelInProgress::Data& d);
void from_json(const nlohmann::ordered_json& j, LevelInProgress::Data& d);
void to_json(nlohmann::ordered_json& j, const LevelInProgress::Data::LootItem& d);
void from_json(const nlohmann::ordered_json& j, LevelInProgress::Data::LootItem& d);
void to_json(nlohmann::ordered_json& j, const LevelInProgress::Data::Skill& d);
void from_json(const nlohmann::ordered_json& j, LevelInProgress::Data::Skill& d);

}  // namespace Save
