#pragma once
// The run-resume record: a snapshot of a campaign run taken when a battle
// arena is cleared, refreshed with experience, skills and health while the
// run goes on, and deleted when the run ends.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Reflection.h"
#include "foundation/SaveRecords.h"

class Skill;

namespace Save {

// The record of LevelInProgress (LevelInProgress::Data). It stands outside the class so that it is
// complete, default member values included, wherever the class names it.
struct LevelInProgressData {
    struct LootItem {
        static constexpr const char* StaticTypeName() { return "LevelInProgress.LootItem"; }
        std::string ID;
        int Quantity = 0;
        bool operator==(const LootItem&) const = default;
        static void Reflect(engine::TypeBuilder<LootItem>& t);
    };
    struct Skill {
        static constexpr const char* StaticTypeName() { return "LevelInProgress.Skill"; }
        std::string ID;
        int Quantity = 0;
        std::map<std::string, std::string> State;
        bool operator==(const Skill&) const = default;
        static void Reflect(engine::TypeBuilder<Skill>& t);
    };
    static constexpr const char* StaticTypeName() { return "LevelInProgress.Data"; }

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
    static void Reflect(engine::TypeBuilder<LevelInProgressData>& t);
};

class LevelInProgress {
public:
    using Data = LevelInProgressData;

    static constexpr const char* m_saveKey = Keys::LevelInProgress;

    // The record in memory; none when no run is resumable.
    static inline std::optional<Data> SaveData;

    static void SaveCompleteState();
    static void SaveXP();
    static void SaveSkills();
    static void SaveHealth();
    static void Load();
    static void Flush();

    // The running game's values, read from their owners (a missing owner leaves the field as it is).
    static void Capture(Data& d);
    static void CaptureXP(Data& d);
    static void CaptureSkills(Data& d);
    static void CaptureHealth(Data& d);
    // A resumed run: the record's values back to their owners before the hero's set-up; the saved skill
    // points wait for RestoreHero, which gives them and the saved health after it.
    static void Restore(const Data& d);
    static void RestoreHero(const Data& d);
    static void DropPendingSkillPoints() { s_pendingSkillPoints.clear(); }

    static void ResetForTests();

private:
    static void Store();
    // Skill points read from the record, waiting for the hero.
    static inline std::vector<engine::Ref<::Skill>> s_pendingSkillPoints;
};

}  // namespace Save

namespace engine {
// Whole coordinates, stored as {"x", "y", "z"}.
template <>
struct Codec<glm::ivec3> {
    static void Read(const Json& j, glm::ivec3& out, LoadContext& ctx);
    static Json Write(const glm::ivec3& v, SaveContext& ctx);
};
// An optional text, stored as null when absent.
template <>
struct Codec<std::optional<std::string>> {
    static void Read(const Json& j, std::optional<std::string>& out, LoadContext& ctx);
    static Json Write(const std::optional<std::string>& v, SaveContext& ctx);
};
}  // namespace engine
