// The battle arenas as part of the content check: each world's library holds usable layouts, and every
// arena of its battle and miniboss rooms can start, place a layout and, as a miniboss arena, name its bosses;
// every boss room's arena can start.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "levels/Level.h"
#include "levels/World.h"

namespace {
using engine::Json;

// Returns the first match as a pointer into the given object, which must therefore outlive the
// result. A missing components list gives null, the same as no match.
const Json* Component(const Json& object, const std::string& type) {
    if (!object.contains("components") || !object["components"].is_array()) return nullptr;
    for (const Json& c : object["components"])
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// Visits an object before its children, depth first. Anything that is not a JSON object is passed
// over.
void Walk(const Json& object, const std::function<void(const Json&)>& visit) {
    if (!object.is_object()) return;
    visit(object);
    if (object.contains("children") && object["children"].is_array())
        for (const Json& child : object["children"]) Walk(child, visit);
}

// Objects under `object` (itself included) carrying a component of `type`, or placing a template.
int Count(const Json& object, const std::string& type) {
    // An object adds at most one, even with several components of the type.
    int n = 0;
    Walk(object, [&](const Json& o) { n += Component(o, type) != nullptr || (type.empty() && o.contains("template")); });
    return n;
}

// A scene that fails to load is reported here, so callers only return on null.
const Json* Scene(const std::string& name, std::vector<std::string>& errors) {
    engine::LoadContext ctx;
    const Json* scene = engine::Serializer::LoadFile("Scenes/" + name, ctx);
    if (!scene || !scene->contains("objects")) {
        errors.push_back("Scenes/" + name + ": does not load");
        return nullptr;
    }
    return scene;
}

void CheckLibrary(const std::string& name, std::vector<std::string>& errors) {
    const Json* scene = Scene(name, errors);
    if (!scene) return;
    int layouts = 0;
    for (const Json& root : (*scene)["objects"])
        Walk(root, [&](const Json& o) {
            if (!Component(o, "BattleArenaLayout")) return;
            // Counted before the tests below, so a layout that fails them does not also raise the
            // error for an empty library.
            ++layouts;
            const std::string where = "Scenes/" + name + ": layout " + o.value("name", "?");
            // A missing active key counts as active and is reported.
            if (o.value("active", true)) errors.push_back(where + " is active; library layouts are copied and activated");
            // One hit in any of the three counts is enough, on the layout itself or below it.
            if (Count(o, "EnemySpawner") + Count(o, "Enemy") + Count(o, "") == 0)
                errors.push_back(where + " has neither spawn points nor placed enemies");
        });
    if (layouts == 0) errors.push_back("Scenes/" + name + ": the library holds no layout");
}

void CheckRoom(const std::string& name, std::vector<std::string>& errors) {
    const Json* scene = Scene(name, errors);
    if (!scene) return;
    for (const Json& root : (*scene)["objects"])
        Walk(root, [&](const Json& o) {
            const Json* arena = Component(o, "BattleArena");
            if (!arena) return;
            const std::string where = "Scenes/" + name + ": arena " + o.value("name", "?");
            // Falls back to an empty object, so an arena without a fields block is judged by the
            // defaults used below.
            const Json fields = arena->value("fields", Json::object());
            const bool custom = fields.contains("m_customLayout") && !fields["m_customLayout"].is_null();
            if (Count(o, "Arena_StartTrigger") == 0) errors.push_back(where + " has no start trigger");
            // Without a spawn position, BattleArena::InitializeLayout would leave the library copy
            // at the arena's own position.
            if (!custom && Count(o, "BattleArenaSpawnPos") == 0) errors.push_back(where + " has no layout spawn position");
            // 1 is BattleArena::TYPE::Miniboss; an absent m_type reads as 0, which is Default.
            if (fields.value("m_type", 0) == 1) {
                bool bosses = false;
                Walk(o, [&](const Json& l) {
                    if (const Json* layout = Component(l, "BattleArenaLayout"))
                        bosses = bosses || !layout->value("fields", Json::object()).value("m_bosses", Json::array()).empty();
                });
                // Both parts are required: a set m_customLayout, and some layout under the arena
                // whose m_bosses is not empty.
                if (!custom || !bosses) errors.push_back(where + " is a miniboss arena without its own layout naming bosses");
            }
        });
}

// A boss room's arena starts from its own trigger, before the battle trigger wakes the boss.
void CheckBossRoom(const std::string& name, std::vector<std::string>& errors) {
    const Json* scene = Scene(name, errors);
    if (!scene) return;
    for (const Json& root : (*scene)["objects"])
        Walk(root, [&](const Json& o) {
            // The trigger may sit on the arena object or on one below it.
            if (Component(o, "QuestArena") && Count(o, "Arena_StartTrigger") == 0)
                errors.push_back("Scenes/" + name + ": boss arena " + o.value("name", "?") + " has no start trigger");
        });
}

void Check(std::vector<std::string>& errors) {
    auto* root = engine::Resources::Load<engine::GameObject>("Templates/Worlds");
    if (!root) return;  // reported by the worlds check
    std::set<std::string> seen;  // worlds share scenes
    for (World* world : root->GetComponentsInChildren<World>(true)) {
        const std::string& library = world->BattleArenaLibraryScene;
        // A name is checked once, by the first list that brings it up, since insert reports false
        // for a name already in the set. Two worlds sharing a library have it checked a single
        // time.
        if (!library.empty() && seen.insert(library).second) CheckLibrary(library, errors);
        for (const auto* list : {&world->BattleScenes, &world->MinibossScenes})
            for (const auto& name : *list)
                if (seen.insert(name).second) CheckRoom(name, errors);
        // Null levels and levels without a quest are skipped.
        for (const Level* level : world->Levels)
            if (const ::Quest* quest = level ? level->Quest() : nullptr; quest && seen.insert(quest->SceneName).second)
                CheckBossRoom(quest->SceneName, errors);
    }
}

// Initializing this constant registers the check; the comma makes its value true whatever Add
// returns.
const bool kRegistered = (engine::ContentCheck::Add("Arenas", Check), true);
}  // namespace
