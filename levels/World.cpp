/*
 * Answers for one world which scene, enemy or level to use, and runs the world's effects. Names
 * and index come from metadata keyed by the game object's name, and the rest from the authored
 * lists. Scenes are drawn at random with repeats, except miniboss scenes, which are used up from a
 * working copy. Effects must be created by OnGameStart before OnQuestSceneStart can reach them.
 * Lookups that find nothing log an error and return an empty string or null.
 */
#include "levels/World.h"

#include "engine/Log.h"
#include "foundation/MetaData.h"
#include "foundation/RandomUtils.h"
#include "foundation/SaveGeneric.h"
#include "levels/WorldEffect.h"
#include "levels/WorldSurprise.h"

void World::Reflect(engine::TypeBuilder<World>& t) {
    t.field("ID", &World::ID)
        .field("Icon", &World::Icon)
        .field("BackgroundVisual", &World::BackgroundVisual)
        .field("Skills", &World::Skills)
        .field("InfinityLevel", &World::InfinityLevel)
        .field("Levels", &World::Levels)
        .field("Enemies", &World::Enemies)
        .field("BattleArenaLibraryScene", &World::BattleArenaLibraryScene)
        .field("BattleScenes", &World::BattleScenes)
        .field("ExplorationScenes", &World::ExplorationScenes)
        .field("AdventureScenes", &World::AdventureScenes)
        .field("MinibossScenes", &World::MinibossScenes)
        .field("RewardScenes", &World::RewardScenes)
        .field("GateScenes", &World::GateScenes)
        .field("FairyScenes", &World::FairyScenes)
        .field("CustomScenes", &World::CustomScenes)
        .field("WorldSurprise", &World::WorldSurprise)
        .field("WorldEffects", &World::WorldEffects);
}

// The object's name is the metadata key, so renaming the object also changes which Index and Name
// are found.
std::string World::DataID() const { return gameObject() ? gameObject()->name() : std::string(); }
int World::Index() const { return MetaData::GetInt(DataID(), "Index", MetaData::WorldData); }
std::string World::Name() const { return MetaData::GetString(DataID(), "Name", MetaData::WorldData); }

std::string World::InfinityLevelName() const {
    return InfinityLevel ? MetaData::GetString(InfinityLevel->ID(), "Name", MetaData::WorldData) : std::string();
}

// The key contains the level's metadata name: a changed name reads a different entry, which starts
// at 0.
int World::InfinityHighscore() const { return Save::Generic::Get<int>(Save::Keys::InfiniteLevelScore + InfinityLevelName(), 0); }

// Fills the list that GetMinibossScene consumes; the authored MinibossScenes stays whole for
// refills.
void World::Initialize() { m_availableMinibossScenes = MinibossScenes; }

void World::OnGameStart() {
    // Drops the references of an earlier start, so its effects are no longer called from here.
    m_worldEffects.clear();
    for (const auto& effect : WorldEffects) {
        if (!effect) {
            engine::Debug::LogError("World " + DataID() + ": a world effect template is missing");
            continue;
        }
        // Works on a copy, which leaves the template untouched by play. The engine:: prefix is
        // needed because plain World means this class here.
        engine::GameObject* copy = engine::World::Instantiate(effect->gameObject());
        if (WorldEffect* instance = copy ? copy->GetComponent<WorldEffect>() : nullptr) m_worldEffects.emplace_back(instance);
    }
    // A second loop, so every effect instance exists before the first one is initialized.
    for (const auto& effect : m_worldEffects)
        if (effect) effect->Initialize();
}

void World::OnQuestSceneStart() {
    for (const auto& effect : m_worldEffects)
        if (effect) effect->OnQuestSceneStart();
}

namespace {
// Draws with repeats: for 3 scenes the index is 0, 1 or 2, and the same scene may come up twice in
// a row. The world and kind serve only the error text.
std::string Draw(const std::vector<std::string>& scenes, const std::string& world, const char* kind) {
    if (scenes.empty()) {
        engine::Debug::LogError("World " + world + " has no " + kind + " scenes");
        return {};
    }
    return scenes[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(scenes.size())))];
}
}  // namespace

std::string World::GetSceneByRoomType(LevelRoom::TYPE type) {
    using T = LevelRoom::TYPE;
    // There is no default label, so a compiler can warn when a new room type has no case; a value
    // outside the cases falls through to the error below.
    switch (type) {
        case T::Battle: return Draw(BattleScenes, DataID(), "Battle");
        case T::Reward: return Draw(RewardScenes, DataID(), "Reward");
        case T::Exploration: return Draw(ExplorationScenes, DataID(), "Exploration");
        case T::Custom: return Draw(CustomScenes, DataID(), "Custom");
        case T::Fairy: return Draw(FairyScenes, DataID(), "Fairy");
        case T::Adventure: return Draw(AdventureScenes, DataID(), "Adventure");
        case T::Gate: return Draw(GateScenes, DataID(), "Gate");
        case T::Miniboss: return GetMinibossScene();
        // Boss scenes are not drawn from a list of the world; the scene name belongs to a level's
        // quest.
        case T::Quest:
            engine::Debug::LogError("You shouldn't try to find Quest scenes like this!");
            return {};
    }
    engine::Debug::LogError("Couldn't find scene with name: ");
    return {};
}

// Draws without repeats until the list is used up. With scenes A, B and C, three calls return each
// once and the fourth refills the list, so the last scene of one round can also open the next.
std::string World::GetMinibossScene() {
    if (m_availableMinibossScenes.empty()) m_availableMinibossScenes = MinibossScenes;
    // Still empty after the refill means the world has no miniboss scenes at all.
    if (m_availableMinibossScenes.empty()) {
        engine::Debug::LogError("World " + DataID() + " has no Miniboss scenes");
        return {};
    }
    const auto at = m_availableMinibossScenes.begin() +
                    RandomUtils::Range(0, static_cast<int>(m_availableMinibossScenes.size()));
    // Copied before the erase, which destroys or overwrites the element the iterator points to.
    std::string scene = *at;
    m_availableMinibossScenes.erase(at);
    return scene;
}

// Can return null in two cases: an empty list, which is logged, and a drawn entry that is itself
// empty, which is not.
engine::GameObject* World::GetRandomEnemyTemplate() const {
    if (Enemies.empty()) {
        engine::Debug::LogError("World " + DataID() + " has no enemies");
        return nullptr;
    }
    return Enemies[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(Enemies.size())))].get();
}

// Compares the level's own Index, not its position in the list; if two levels share an index, the
// earlier one wins.
Level* World::GetLevelByIndex(int index) const {
    for (const auto& level : Levels)
        if (level && level->Index() == index) return level.get();
    engine::Debug::LogError("Couldn't find Level with index: " + std::to_string(index));
    return nullptr;
}

// Matches Name exactly, including case, and not the level's ID.
Level* World::GetLevelByName(const std::string& levelName) const {
    for (const auto& level : Levels)
        if (level && level->Name() == levelName) return level.get();
    engine::Debug::LogError("Couldn't find Level with name: " + levelName);
    return nullptr;
}

ENGINE_REGISTER(World);
