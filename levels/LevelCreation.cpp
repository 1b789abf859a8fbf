/*
 * Decides which scenes a level consists of and creates their rooms step by step. Initialize
 * settles the scenes, CreateLevel builds the first rooms, and CreateNextRoom adds one more, so
 * Initialize has to run first. The default strategy walks its sequence once to the end, the
 * endless one wraps around, and the debug one repeats a single scene. All of them create rooms
 * through CreateRoom, whose result tells the first two whether to try the next entry.
 */
#include "levels/LevelCreation.h"

#include <algorithm>

#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

using engine::Debug;

// Keeps the first occurrence of each name and the original order: A, B, A becomes A, B.
std::vector<std::string> LevelCreation::GetUniqueStrings(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

std::vector<std::string> LevelCreation::DrawSequence(const Level& level) {
    std::vector<std::string> out;
    if (level.Sequence.empty()) {
        Debug::LogError("Level " + level.ID() + " has an empty room sequence");
        return out;
    }
    World* world = WorldManager::World();
    // With fewer than two battle scenes a repeat may be unavoidable, so redrawing is switched off
    // for the whole sequence.
    bool fewBattleScenes = !world || world->BattleScenes.size() < 2;
    std::string previous;
    for (int i = 0; i < static_cast<int>(level.Sequence.size()); ++i) {
        std::string scene = level.GetSceneBySequenceIndex(i);
        // Avoids the same scene twice in a row. The cap ends the loop when a position keeps giving
        // the same scene, and the repeat is then accepted.
        for (int redraws = 0; scene == previous && redraws < kMaxRedraws && !fewBattleScenes; ++redraws)
            scene = level.GetSceneBySequenceIndex(i);
        if (scene.empty()) {
            Debug::LogError("No scene for position " + std::to_string(i) + " of level " + level.ID() + "; skipped");
            // The skipped position leaves previous as it was, so the next scene is still compared
            // with the last one kept.
            continue;
        }
        out.push_back(scene);
        previous = scene;
    }
    return out;
}

bool LevelCreation::CreateRoom(const std::string& scene) {
    LevelRoom* roomTemplate = LevelManager::GetLevelRoomTemplateByString(scene);
    if (!roomTemplate) {
        Debug::LogError("No room template for scene \"" + scene + "\"; skipped");
        return false;
    }
    LevelRoom* room = LevelManager::CreateLevelRoom(roomTemplate);
    // Both kinds of failure return false, and the callers that walk a sequence then move on to its
    // next entry.
    if (!room) return false;
    room->Initialize();
    return true;
}

// ---------------------------------------------------------------- Default

void LevelCreation_Default::Initialize() {
    PredefinedRoomSequence.clear();
    LevelCreationRoomIndex = 0;
    if (::Level* level = WorldManager::Level()) PredefinedRoomSequence = GenerateRoomSequenceFromLevel(*level);
    else Debug::LogError("No current level: no rooms to build");
}

std::vector<std::string> LevelCreation_Default::GenerateRoomSequenceFromLevel(const Level& level) {
    // A resumed run takes over its recorded sequence, since a new draw could put other rooms in
    // the same positions.
    if (const auto* record = LevelManager::ResumeRecord()) return record->RoomSequence;
    return DrawSequence(level);
}

void LevelCreation_Default::CreateLevel() {
    int n = kRoomsAhead;
    // Initialize has set the index back to 0, so a resumed run rebuilds from the first entry. A
    // recorded index of 5 asks for 5 + kRoomsAhead rooms; calls past the end of the sequence
    // create nothing.
    if (const auto* record = LevelManager::ResumeRecord()) n = record->LevelCreationRoomIndex + kRoomsAhead;
    for (int i = 0; i < n; ++i) CreateNextRoom();
}

void LevelCreation_Default::CreateNextRoom() {
    // An entry without a template is skipped so the next one can still stand.
    while (LevelCreationRoomIndex < static_cast<int>(PredefinedRoomSequence.size()))
        if (CreateRoom(PredefinedRoomSequence[static_cast<size_t>(LevelCreationRoomIndex++)])) return;
}

// ---------------------------------------------------------------- Infinity

void LevelCreation_Infinity::Initialize() {
    m_sequence.clear();
    m_roomIndex = 0;
    World* world = WorldManager::World();
    if (world && world->InfinityLevel) m_sequence = DrawSequence(*world->InfinityLevel);
    else Debug::LogError("The current world has no endless level: no rooms to build");
}

void LevelCreation_Infinity::CreateLevel() {
    for (int i = 0; i < kRoomsAhead; ++i) CreateNextRoom();
}

void LevelCreation_Infinity::CreateNextRoom() {
    int n = static_cast<int>(m_sequence.size());
    // One full round at most, so a sequence without a single usable template cannot loop forever.
    // With three entries and the index at 2, the order tried is 2, 0, 1. An empty sequence never
    // enters the loop, which also keeps the modulo from dividing by zero.
    for (int tries = 0; tries < n; ++tries) {
        std::string scene = m_sequence[static_cast<size_t>(m_roomIndex)];
        m_roomIndex = (m_roomIndex + 1) % n;
        if (CreateRoom(scene)) return;
    }
    if (n == 0) Debug::LogError("The endless sequence is empty: no room created");
}

// ---------------------------------------------------------------- Debug

void LevelCreation_Debug::Initialize() {
    // A world and a level that are already set stay as they are, unless the scene name "BA" still
    // has to be replaced by a real one.
    if (WorldManager::World() && WorldManager::Level() && Initializer::DebugGameAreaScene != "BA") return;
    if (!WorldManager::World() && !WorldManager::m_worlds.empty()) WorldManager::SetWorld(WorldManager::m_worlds.front());
    World* world = WorldManager::World();
    if (!world) {
        Debug::LogError("Debug run without any playable world");
        return;
    }
    if (!WorldManager::Level() && !world->Levels.empty()) WorldManager::SetLevel(world->Levels.front());
    // "BA" stands for the world's first battle scene and becomes empty if there is none. Any other
    // value gives way to the first scene of the current level, provided its sequence is not empty.
    if (Initializer::DebugGameAreaScene == "BA") {
        Initializer::DebugGameAreaScene = world->BattleScenes.empty() ? std::string() : world->BattleScenes.front();
    } else if (::Level* level = WorldManager::Level(); level && !level->Sequence.empty()) {
        Initializer::DebugGameAreaScene = level->GetSceneBySequenceIndex(0);
    }
    if (Initializer::DebugGameAreaScene.empty()) Debug::LogError("Debug run without a scene to show");
}

std::vector<std::string> LevelCreation_Debug::GetScenes() {
    if (Initializer::DebugGameAreaScene.empty()) return {};
    return {Initializer::DebugGameAreaScene};
}

void LevelCreation_Debug::CreateLevel() {
    LevelRoom* roomTemplate = LevelManager::GetLevelRoomTemplateByString(Initializer::DebugGameAreaScene);
    if (!roomTemplate) {
        Debug::LogError("No room template for the debug scene \"" + Initializer::DebugGameAreaScene + "\"");
        m_allowMoreRooms = false;
        return;
    }
    m_type = roomTemplate->Type();
    if (m_type == LevelRoom::TYPE::Quest) {
        // The room has to be created before the flag is cleared, because CreateNextRoom does
        // nothing once the flag is false. A quest scene thus stands exactly once, and later
        // requests are ignored.
        CreateNextRoom();
        m_allowMoreRooms = false;
        return;
    }
    // Other room types repeat the same scene, and the flag stays as it is so that more copies can
    // follow.
    for (int i = 0; i < kRoomsAhead; ++i) CreateNextRoom();
}

void LevelCreation_Debug::CreateNextRoom() {
    if (m_allowMoreRooms) CreateRoom(Initializer::DebugGameAreaScene);
}

ENGINE_REGISTER(LevelCreation);
ENGINE_REGISTER(LevelCreation_Default);
ENGINE_REGISTER(LevelCreation_Infinity);
ENGINE_REGISTER(LevelCreation_Gauntlet);
ENGINE_REGISTER(LevelCreation_Debug);
