/*
 * Keeps the process-wide current world and level, and the two sorted world lists they are chosen
 * from. Awake fills the lists from the authored references and then restores the last saved world;
 * after that SetWorld and SetLevel change the choice, OnGameStart starts the world and Update
 * polls its surprise. This state is static, so it does not end with the component, and
 * ResetStatics clears it on an engine reset. The remaining helpers find ground and navmesh
 * positions, turn off shadows and check names.
 */
#include "levels/WorldManager.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Rendering.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "foundation/SaveGeneric.h"
#include "levels/EnvironmentManager.h"
#include "levels/World.h"
#include "levels/WorldSurprise.h"

namespace {
constexpr const char* kLastWorldKey = Save::Keys::LastWorld;
}

void WorldManager::Reflect(engine::TypeBuilder<WorldManager>& t) {
    t.field("m_worlds", &WorldManager::m_authoredWorlds).field("m_allWorlds", &WorldManager::m_authoredAllWorlds);
}

void WorldManager::Awake() {
    // When AwakePersistent declines this instance, the shared lists and the current world stay
    // untouched.
    if (!AwakePersistent()) return;
    // The list is static and may still hold entries, so it is emptied before refilling. Null
    // references are dropped here because the sort below dereferences every entry.
    m_worlds.clear();
    for (const auto& w : m_authoredWorlds)
        if (w) m_worlds.push_back(w);
    std::stable_sort(m_worlds.begin(), m_worlds.end(),
                     [](const auto& a, const auto& b) { return a->Index() < b->Index(); });
    m_allWorlds.clear();
    for (const auto& w : m_authoredAllWorlds)
        if (w) m_allWorlds.push_back(w);
    // This list is ordered by ID, not by Index, because MostRecentWorld uses the saved ID as a
    // position in it.
    std::stable_sort(m_allWorlds.begin(), m_allWorlds.end(),
                     [](const auto& a, const auto& b) { return a->ID < b->ID; });
    // Must come after both lists are filled, since MostRecentWorld returns null while either is
    // empty.
    SetWorld(MostRecentWorld());
}

void WorldManager::Update() {
    if (!GameManager::Instance()) return;
    if (::World* world = World())
        if (::WorldSurprise* surprise = world->WorldSurprise.get()) surprise->CheckSpawn();
}

::World* WorldManager::World() { return s_world.get(); }
::Level* WorldManager::Level() { return s_level.get(); }
// Changes the current world without saving it as the last one, unlike SetWorld.
void WorldManager::set_World(::World* world) { s_world = world; }
void WorldManager::set_Level(::Level* level) { s_level = level; }

void WorldManager::SetWorld(::World* world) {
    s_world = world;
    // Clearing the world with null keeps the saved value, so the last real choice survives.
    if (world) Save::Generic::Set<int>(kLastWorldKey, static_cast<int>(world->ID));
}

void WorldManager::SetLevel(::Level* level) {
    s_level = level;
    // A null level leaves the present theme in place.
    if (level) EnvironmentManager::SetTheme(level->ThemeSetup.get());
}

::World* WorldManager::MostRecentWorld() {
    if (m_worlds.empty() || m_allWorlds.empty()) return nullptr;
    const int last = static_cast<int>(m_worlds.size()) - 1;
    // The saved number is clamped to the number of playable worlds: with 5 of them, a saved 6
    // becomes 4 and a negative value becomes 0.
    const int position = std::clamp(LastWorldIndex(), 0, last);
    return position < static_cast<int>(m_allWorlds.size()) ? m_allWorlds[static_cast<size_t>(position)].get() : nullptr;
}

int WorldManager::LastWorldIndex() { return Save::Generic::Get<int>(kLastWorldKey, 0); }

void WorldManager::OnGameStart() {
    // The fallback applies only when no world was chosen. It assigns the statics directly, so
    // starting this way does not overwrite the saved last world.
    if (!World()) {
        ::World* first = m_worlds.empty() ? nullptr : m_worlds.front().get();
        s_world = first;
        s_level = first && !first->Levels.empty() ? first->Levels.front().get() : nullptr;
    }
    if (::World* world = World()) world->OnGameStart();
    else engine::Debug::LogError("WorldManager: no world to start the game in");
}

::World* WorldManager::GetWorldByIndex(int index) {
    for (const auto& w : m_allWorlds)
        if (w && w->Index() == index) return w.get();
    engine::Debug::LogError("Couldn't find World with index: " + std::to_string(index));
    return nullptr;
}

::World* WorldManager::GetPreviousWorld(const ::World* world) {
    // Index counts from 1, so the first world has no predecessor. Returning here also avoids the
    // error GetWorldByIndex logs for an unknown index.
    if (!world || world->Index() - 1 <= 0) return nullptr;
    return GetWorldByIndex(world->Index() - 1);
}

::World* WorldManager::GetNextWorld(const ::World* world) {
    // The number of playable worlds is the upper bound: with 5, Index 4 leads to 5, and Index 5
    // returns null even if m_allWorlds holds more.
    if (!world || world->Index() >= static_cast<int>(m_worlds.size())) return nullptr;
    return GetWorldByIndex(world->Index() + 1);
}

engine::Vector3 WorldManager::ToGround(const engine::Vector3& pos) {
    engine::RaycastHit hit;
    // The ray runs from 10 above the position to 10 below it, so for y = 2 it covers 12 down to
    // -8. Only the height is replaced; without a hit the position comes back unchanged.
    if (engine::Physics::Raycast(pos + engine::Vector3(0.f, 10.f, 0.f), engine::Vector3(0.f, -1.f, 0.f), hit, 20.f,
                                 Layers::GroundMask, engine::QueryTriggerInteraction::Ignore))
        return {pos.x, hit.point.y, pos.z};
    return pos;
}

engine::Vector3 WorldManager::ClosestPointOnNavMesh(const engine::Vector3& pos) {
    engine::NavMeshHit hit;
    // Searches within 100 units and falls back to the given position, so callers cannot tell a
    // miss from a point already on the mesh.
    if (engine::NavMesh::SamplePosition(pos, hit, 100.f, engine::NavMesh::AllAreas)) return hit.position;
    return pos;
}

void WorldManager::DisableShadowReceivanceOnAllChildren(engine::GameObject* obj) {
    if (!obj) return;
    for (engine::MeshRenderer* r : obj->GetComponentsInChildren<engine::MeshRenderer>(true)) r->set_receiveShadows(false);
}

namespace {
// Logs the first empty or repeated name and stops there.
void CheckNames(const std::vector<std::string>& names, const char* emptyMessage, const char* duplicatePrefix) {
    std::set<std::string> seen;
    for (const auto& name : names) {
        if (name.empty()) {
            engine::Debug::LogError(emptyMessage);
            return;
        }
        // insert reports false in second when the name is already in the set, so for A, B, A the
        // error comes at the third entry.
        if (!seen.insert(name).second) {
            engine::Debug::LogError(duplicatePrefix + name);
            return;
        }
    }
}
}  // namespace

void WorldManager::DuplicateWorldIDCheck() {
    std::vector<std::string> names;
    for (const auto& w : m_worlds)
        if (w) names.push_back(w->Name());
    CheckNames(names, "Empty World Name found!", "Duplicate World Name found with name: ");
}

// The IDs of all playable worlds go into one list, so a repeat across two worlds is found as well
// as one inside a single world.
void WorldManager::DuplicateQuestIDCheck() {
    std::vector<std::string> ids;
    for (const auto& w : m_worlds)
        if (w)
            for (const auto& level : w->Levels)
                if (level) ids.push_back(level->ID());
    CheckNames(ids, "Empty Quest Unique ID found!", "Duplicate Quest Name found with name: ");
}

void WorldManager::ResetStatics() {
    m_worlds.clear();
    m_allWorlds.clear();
    s_world = nullptr;
    s_level = nullptr;
}

ENGINE_REGISTER(WorldManager);

namespace {
// The comma expression exists for its side effect: initializing this constant registers the reset,
// and the value is just true.
const bool kReset = (engine::EngineReset::Register("WorldManager", &WorldManager::ResetStatics), true);
}
