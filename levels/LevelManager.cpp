/*
 * Builds the level at the start of a run: it picks the creation component for the game mode,
 * checks the resume record, loads the room scenes additively and turns their roots into inactive
 * templates, then has the component create rooms from copies. GenerateLevel drives this as a
 * routine and waits for m_allScenesLoaded, which the scene-loaded handler sets through
 * CheckAllLoaded. The hero is parked high above during creation and put back before the game
 * systems are initialized. Later rooms come through the static CreateNextRoom and are chained to
 * the last one through m_previousRoom.
 */
#include "levels/LevelManager.h"

#include <algorithm>

#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/Initializer.h"
#include "foundation/RandomUtils.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "levels/BattleArenaLibrary.h"
#include "levels/GameStartAreas.h"
#include "levels/Level.h"
#include "levels/LevelCreation.h"
#include "levels/LevelRoom.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "levels/WorldSurprise.h"
#include "menus/LoadingScreen.h"

using engine::Debug;
using engine::GameObject;
using engine::Scene;
using engine::SceneManager;

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void FlushResumeRecord(const std::string& reason) {
    Debug::LogError("Run-resume record discarded (" + reason + "); starting a fresh run");
    Save::LevelInProgress::Flush();
}
}  // namespace

const Save::LevelInProgress::Data* LevelManager::ResumeRecord() {
    return Save::LevelInProgress::SaveData ? &*Save::LevelInProgress::SaveData : nullptr;
}

void LevelManager::Awake() {
    if (!AwakeSingleton()) return;
}

void LevelManager::OnDestroy() {
    m_sceneLoaded.Reset();
    DestroySingleton();
}

void LevelManager::Start() {
    if (Initializer::DebugSceneInUse()) {
        m_levelCreation = gameObject()->AddComponent<LevelCreation_Debug>();
    } else {
        switch (GameManager::GameMode()) {
        case GameManager::GAMEMODE::Gauntlet: m_levelCreation = gameObject()->AddComponent<LevelCreation_Gauntlet>(); break;
        case GameManager::GAMEMODE::Infinity: m_levelCreation = gameObject()->AddComponent<LevelCreation_Infinity>(); break;
        case GameManager::GAMEMODE::Default: m_levelCreation = gameObject()->AddComponent<LevelCreation_Default>(); break;
        }
    }
    // StageIndex is static and would otherwise carry the count of the previous level into this
    // one.
    StageIndex = 1;
    // Comes before Initialize so that, in Default mode, an unusable record is already flushed when
    // the creation component starts.
    ValidateResumeRecordBeforeLoad();
    m_levelCreation->Initialize();
    if (World* world = WorldManager::World()) {
        world->Initialize();
        if (world->WorldSurprise) world->WorldSurprise->Initialize();
    }
    StartRoutine(GenerateLevel());
}

bool LevelManager::ValidateResumeRecordBeforeLoad() {
    const auto* record = ResumeRecord();
    if (!record) return true;
    if (GameManager::GameMode() != GameManager::GAMEMODE::Default || Initializer::DebugSceneInUse()) return true;
    if (!WorldManager::World() || !WorldManager::Level()) {
        FlushResumeRecord("no current world or level");
        return false;
    }
    if (record->RoomSequence.empty()) {
        FlushResumeRecord("empty room sequence");
        return false;
    }
    for (const auto& name : record->RoomSequence)
        if (name.empty() || !SceneManager::SceneExists(name)) {
            // The flushed record owns the list being walked, so the function returns at once.
            FlushResumeRecord("unknown room scene \"" + name + "\"");
            return false;
        }
    int n = static_cast<int>(record->RoomSequence.size());
    // The index may equal the count: with 4 rooms, 0 to 4 pass, while -1 and 5 discard the record.
    if (record->LevelCreationRoomIndex < 0 || record->LevelCreationRoomIndex > n) {
        FlushResumeRecord("room index " + std::to_string(record->LevelCreationRoomIndex) + " out of range");
        return false;
    }
    return true;
}

// Catches what the check before loading cannot: a scene that exists and loads but has no root with
// a LevelRoom. Needs the loading to be finished, since templates are added as scenes arrive.
bool LevelManager::ResumeRecordResolvesToTemplates() const {
    const auto* record = ResumeRecord();
    if (!record || !dynamic_cast<LevelCreation_Default*>(m_levelCreation.get())) return true;
    for (const auto& name : record->RoomSequence)
        if (!GetLevelRoomTemplateByString(name)) return false;
    return true;
}

engine::Routine LevelManager::GenerateLevel() {
    // Runs at most twice. If the first pass shows that a recorded room has no template, the record
    // is flushed, the creation component is initialized again and its new scene list is loaded.
    // The second pass breaks out whatever it finds, so a bad scene cannot keep the loop going.
    for (bool retried = false;; retried = true) {
        m_scenesToLoad = m_levelCreation->GetScenes();
        m_allScenesLoaded = false;
        LoadScenes(m_scenesToLoad);
        while (!m_allScenesLoaded) co_await engine::NextFrame{};
        if (retried || ResumeRecordResolvesToTemplates()) break;
        FlushResumeRecord("a room scene has no room template");
        m_levelCreation->Initialize();
    }
    CreateLevel();
    CleanUp();
    InitializeGame();
    m_built = true;
}

void LevelManager::LoadScenes(const std::vector<std::string>& scenes) {
    if (!m_sceneLoaded)
        m_sceneLoaded = engine::ScopedSubscription<Scene*, engine::LoadSceneMode>(
            SceneManager::sceneLoaded(), [this](Scene* s, engine::LoadSceneMode m) { OnSceneLoaded(s, m); });
    m_failedScenes = 0;
    World* world = WorldManager::World();
    if (!m_libraryTaken && world && !world->BattleArenaLibraryScene.empty()) {
        if (SceneManager::SceneExists(world->BattleArenaLibraryScene))
            SceneManager::LoadSceneAsync(world->BattleArenaLibraryScene, engine::LoadSceneMode::Additive);
        else
            Debug::LogError("Battle-arena library scene not found: " + world->BattleArenaLibraryScene);
    }
    if (scenes.empty()) Debug::LogError("The room sequence names no scenes");
    for (const auto& name : scenes) {
        if (Contains(m_loadedScenes, name)) continue;
        if (!SceneManager::SceneExists(name)) {
            Debug::LogError("Room scene not found: \"" + name + "\"");
            // An unknown scene is not requested and so raises no loaded event; it is counted here,
            // or the wait would not end.
            ++m_failedScenes;
            continue;
        }
        SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
    }
    // Needed when no event will come: an empty list, only unknown names, or scenes that were all
    // loaded before.
    CheckAllLoaded();
}

// Done when loaded plus failed scenes reach the number requested: of 4 names, 3 loaded and 1
// unknown give 4. The arena library is not counted.
void LevelManager::CheckAllLoaded() {
    int settled = m_failedScenes;
    for (const auto& name : m_scenesToLoad)
        if (Contains(m_loadedScenes, name)) ++settled;
    if (settled < static_cast<int>(m_scenesToLoad.size())) return;
    m_allScenesLoaded = true;
}

// Shifts each root that carries T aside by kTemplateOffsetX and returns the last such root's
// component, or null. Roots without T are queued in m_garbage and stay until CleanUp destroys
// them.
template <class T>
T* LevelManager::GetObjectFromLoadedScene(Scene* scene) {
    T* found = nullptr;
    std::vector<GameObject*> roots = scene->GetRootGameObjects();
    for (GameObject* root : roots) {
        T* component = root->GetComponent<T>();
        if (!component) {
            m_garbage.push_back(root);
            continue;
        }
        root->transform()->Translate(engine::Vector3(kTemplateOffsetX, 0.f, 0.f), engine::Space::World);
        found = component;
    }
    return found;
}

void LevelManager::OnSceneLoaded(Scene* scene, engine::LoadSceneMode mode) {
    if (!scene || scene->name() == "Game" || mode != engine::LoadSceneMode::Additive || scene == SceneManager::GetActiveScene())
        return;
    World* world = WorldManager::World();
    if (world && !m_libraryTaken && scene->name() == world->BattleArenaLibraryScene) {
        if (!GetObjectFromLoadedScene<BattleArenaLibrary>(scene))
            Debug::LogError("Scene " + scene->name() + " has no battle-arena library");
        m_libraryTaken = true;
    } else if (Contains(m_scenesToLoad, scene->name()) && !Contains(m_loadedScenes, scene->name())) {
        if (LevelRoom* room = GetObjectFromLoadedScene<LevelRoom>(scene)) {
            room->ID = scene->name();
            room->gameObject()->set_name(scene->name());
            m_levelRoomTemplates.push_back(room);
            room->gameObject()->SetActive(false);
        } else {
            Debug::LogError("Room scene " + scene->name() + " has no root object with a LevelRoom");
        }
        // Recorded even when no LevelRoom was found, because this list ends the wait; the missing
        // template shows up later in ResumeRecordResolvesToTemplates.
        m_loadedScenes.push_back(scene->name());
    } else {
        return;
    }
    SceneManager::MergeScenes(scene, SceneManager::GetActiveScene());
    CheckAllLoaded();
}

// The start position is read before the hero is parked; the other order would save the parking
// spot. The spawn position must also be set before rooms are created, because the first room has
// no predecessor to attach to.
void LevelManager::CreateLevel() {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (const auto* record = ResumeRecord()) m_playerStartPos = record->PlayerPosition;
    else if (hero) m_playerStartPos = hero->transform()->position();
    if (hero) hero->transform()->set_position(kParkPosition);
    if (m_firstRoomPivotPoint) m_roomSpawnPosition = m_firstRoomPivotPoint->position();
    m_levelCreation->CreateLevel();
}

void LevelManager::CleanUp() {
    for (auto& g : m_garbage)
        if (g) engine::World::Destroy(g.get());
    m_garbage.clear();
    for (auto& link : m_navMeshLinks)
        if (link) link->UpdateLink();
    if (PlayerIngame* hero = PlayerIngame::Instance()) {
        // Clears whatever speed the hero's body picked up while parked, so it does not carry over
        // to the start.
        if (auto* body = hero->GetComponent<engine::Rigidbody>()) body->set_velocity(engine::Vector3(0.f));
        hero->transform()->set_position(m_playerStartPos + kStartLift);
    }
    if (ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get()) weapon->OnLevelEnd();
}

// Order matters: saved hero values go in after the hero's own Initialize, which could otherwise
// overwrite them, and LoadingCompleted is raised last, when the calls above have all run.
void LevelManager::InitializeGame() {
    if (ResumeRecord()) GenericGameEvents::InitializePreviouslySavedValues();
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->Initialize();
    if (ResumeRecord()) GenericGameEvents::InitializePreviouslySavedHeroValues();
    if (GameStartAreas* areas = GameStartAreas::Instance()) areas->Initialize();
    if (GameManager* game = GameManager::Instance()) game->Initialize();
    if (IngameCamera* camera = IngameCamera::Instance()) camera->Initialize();
    if (ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get()) weapon->OnLevelStart();
    LoadingScreen::LoadingCompleted = true;
}

void LevelManager::CreateNextRoom() {
    LevelManager* lm = Instance();
    if (lm && lm->m_levelCreation) lm->m_levelCreation->CreateNextRoom();
}

LevelRoom* LevelManager::CreateLevelRoom(LevelRoom* roomTemplate) {
    LevelManager* lm = Instance();
    if (!lm || !roomTemplate) {
        Debug::LogError("CreateLevelRoom: no level builder or no template");
        return nullptr;
    }
    GameObject* copy = engine::World::Instantiate(roomTemplate->gameObject(), kCopyPosition, engine::Quaternion(1, 0, 0, 0));
    if (!copy) return nullptr;
    copy->SetActive(true);
    LevelRoom* room = copy->GetComponent<LevelRoom>();
    room->SetupGate();
    lm->m_levelRooms.push_back(room);
    if (LevelRoom* previous = lm->m_previousRoom.get()) {
        // The new room starts where the previous one ends: at its end node, or at its origin if it
        // has none. The first room skips this and uses the spawn position set in CreateLevel.
        engine::Vector3 seam = previous->m_endNode ? previous->m_endNode->position() : previous->transform()->position();
        if (lm->m_navMeshLinkTemplate) {
            if (GameObject* linkObject = engine::World::Instantiate(lm->m_navMeshLinkTemplate.get(), seam, engine::Quaternion(1, 0, 0, 0))) {
                linkObject->SetActive(true);
                if (auto* link = linkObject->GetComponent<engine::NavMeshLink>()) lm->m_navMeshLinks.push_back(link);
            }
        }
        lm->m_roomSpawnPosition = seam;
    }
    engine::Vector3 templatePosition = roomTemplate->transform()->position();
    engine::Vector3 startNode = roomTemplate->m_startNode ? roomTemplate->m_startNode->position() : templatePosition;
    // Moves the copy so that its start node lands on the spawn position. With that at z 60, the
    // template at z 0 and its start node at z -20, the copy goes to 60 + 20 = 80, and its start
    // node to 60. The template's parking offset cancels out in the difference.
    copy->transform()->set_position(lm->m_roomSpawnPosition + (templatePosition - startNode));
    lm->m_previousRoom = room;
    return room;
}

LevelRoom* LevelManager::GetLevelRoomTemplateByString(const std::string& id) {
    LevelManager* lm = Instance();
    if (!lm) return nullptr;
    for (auto& t : lm->m_levelRoomTemplates)
        if (t && t->ID == id) return t.get();
    return nullptr;
}

LevelRoom* LevelManager::GetRandomLevelRoomTemplate() {
    LevelManager* lm = Instance();
    if (!lm || lm->m_levelRoomTemplates.empty()) return nullptr;
    return lm->m_levelRoomTemplates[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(lm->m_levelRoomTemplates.size())))].get();
}

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
    t.field("m_firstRoomPivotPoint", &LevelManager::m_firstRoomPivotPoint)
        .field("m_navMeshLinkTemplate", &LevelManager::m_navMeshLinkTemplate);
}

ENGINE_REGISTER(LevelManager);

namespace {
// The comma expression registers the callback during static initialization and yields true; the
// callback restores statics that outlive any single level.
const bool kReset = (engine::EngineReset::Register("LevelManager",
                                                   [] {
                                                       LevelManager::StageIndex = 1;
                                                       LevelCreation_Debug::UsePredefinedBALayout = false;
                                                   }),
                     true);
}
