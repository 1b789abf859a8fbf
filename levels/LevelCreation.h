#pragma once
// Room-sequence strategies of the level builder, one per game mode.
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "levels/LevelRoom.h"

class Level;

class LevelCreation : public engine::MonoBehaviour {
    ENGINE_TYPE(LevelCreation, engine::MonoBehaviour)
public:
    virtual void Initialize() {}
    virtual std::vector<std::string> GetScenes() { return {}; }
    virtual void CreateLevel() {}
    virtual void CreateNextRoom() {}

    // The names without repeats, in order of first appearance.
    static std::vector<std::string> GetUniqueStrings(const std::vector<std::string>& names);
    // One scene per position of the level's sequence; a scene follows itself only when
    // the world has fewer than 2 battle scenes, the type offers nothing else, or after 5 re-draws.
    static std::vector<std::string> DrawSequence(const Level& level);
    static constexpr int kMaxRedraws = 5;
    static constexpr int kRoomsAhead = 3;

protected:
    // Creates, places and sets up a room from the template named `scene`; false when none resolves.
    static bool CreateRoom(const std::string& scene);
};

class LevelCreation_Default : public LevelCreation {
    ENGINE_TYPE(LevelCreation_Default, LevelCreation)
public:
    std::vector<std::string> PredefinedRoomSequence;
    int LevelCreationRoomIndex = 0;

    void Initialize() override;
    std::vector<std::string> GetScenes() override { return GetUniqueStrings(PredefinedRoomSequence); }
    void CreateLevel() override;
    void CreateNextRoom() override;
    std::vector<std::string> GenerateRoomSequenceFromLevel(const Level& level);
};

class LevelCreation_Infinity : public LevelCreation {
    ENGINE_TYPE(LevelCreation_Infinity, LevelCreation)
public:
    std::vector<std::string> m_sequence;
    int m_roomIndex = 0;

    void Initialize() override;
    std::vector<std::string> GetScenes() override { return GetUniqueStrings(m_sequence); }
    void CreateLevel() override;
    void CreateNextRoom() override;
};

class LevelCreation_Gauntlet : public LevelCreation {
    ENGINE_TYPE(LevelCreation_Gauntlet, LevelCreation)
};

class LevelCreation_Debug : public LevelCreation {
    ENGINE_TYPE(LevelCreation_Debug, LevelCreation)
public:
    static inline bool UsePredefinedBALayout = false;
    LevelRoom::TYPE m_type = LevelRoom::TYPE::Battle;
    bool m_allowMoreRooms = true;

    void Initialize() override;
    std::vector<std::string> GetScenes() override;
    void CreateLevel() override;
    void CreateNextRoom() override;
};
