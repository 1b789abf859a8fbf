// The managers each shipped scene must hold, as part of the content check: a scene without one of
// them would run without its back key, saving, sound or flow.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ContentCheck.h"
#include "engine/Reflection.h"
#include "engine/Serialization.h"

namespace {
using engine::Json;

// One scene, by its name under Scenes/, and the component types it must contain.
struct SceneManagers {
    const char* scene;
    std::vector<const char*> managers;
};

// Names are compared exactly with the "type" strings in the scene data, so renaming a component
// means changing it here too. Extra components in a scene are not reported.
const SceneManagers kScenes[] = {
    {"Init",
     {"Items", "WorldManager", "TimeManager", "PerformanceManager", "ObjectMappings", "PlayerCharacterLibrary",
      "SkillLibrary", "AndroidBackButton", "SaveManager", "AudioManager", "MusicPlayer", "GenericSFX", "PFManager",
      "AdManager", "UI_Generic", "EventSystem", "UI_InitScene", "Initializer"}},
    {"Tutorial",
     {"TutorialManager", "GameManager", "SkillManager", "XPLevels", "AndroidBackButton", "SaveManager", "AudioManager",
      "MusicPlayer", "UserInput", "EventSystem", "UI_Ingame", "PlayerIngame", "IngameCamera"}},
    {"Game",
     {"LevelManager", "GameManager", "PowerupManager", "CustomEventManager", "ArenaManager", "SkillManager", "XPLevels",
      "RewardManager", "FXManager", "AndroidBackButton", "SaveManager", "AudioManager", "MusicPlayer", "UserInput",
      "EventSystem", "UI_Ingame"}},
    {"MainMenu",
     {"UI_MainMenu", "UI_MainMenu_Pages", "UI_MainMenu_TabButtons", "MainMenuInitializer", "SwipeRecognition",
      "AndroidBackButton", "EventSystem", "UI_Generic", "PopupManager"}},
};

// Component types of an object tree, templates followed.
void Collect(const Json& object, std::set<std::string>& types, engine::LoadContext& ctx, int depth = 0) {
    // Depth counts template nesting only, and the limit ends the walk when a template leads back
    // to itself.
    if (!object.is_object() || depth > 16) return;
    if (object.contains("template") && object["template"].is_string())
        if (const Json* file = engine::Serializer::LoadFile(object["template"].get<std::string>(), ctx);
            file && file->contains("root"))
            Collect((*file)["root"], types, ctx, depth + 1);
    // Types go into a set, so a manager found twice counts once; the check tests presence, not
    // number.
    if (object.contains("components") && object["components"].is_array())
        for (const Json& c : object["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string()) types.insert(c["type"].get<std::string>());
    // Children keep their parent's depth, so a deep hierarchy does not use up the template limit.
    if (object.contains("children") && object["children"].is_array())
        for (const Json& child : object["children"]) Collect(child, types, ctx, depth);
}

// Gathers every problem instead of stopping at the first: a scene that does not load gives one
// error, and a loaded one gives an error for each missing manager.
void Check(std::vector<std::string>& errors) {
    for (const SceneManagers& s : kScenes) {
        engine::LoadContext ctx;
        const Json* scene = engine::Serializer::LoadFile(std::string("Scenes/") + s.scene, ctx);
        if (!scene || !scene->contains("objects") || !(*scene)["objects"].is_array()) {
            errors.push_back(std::string("Scenes/") + s.scene + ": does not load");
            continue;
        }
        // Filled from all root objects before the comparison, so a manager may sit anywhere in the
        // scene.
        std::set<std::string> types;
        for (const Json& o : (*scene)["objects"]) Collect(o, types, ctx);
        for (const char* manager : s.managers)
            if (!types.count(manager)) errors.push_back(std::string("Scenes/") + s.scene + ": has no " + manager);
    }
}

// The comma expression exists to run Add during static initialisation; the stored value is simply
// true.
const bool kRegistered = (engine::ContentCheck::Add("Scene managers", Check), true);
}  // namespace
