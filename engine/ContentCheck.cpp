/*
 * Goes through the JSON files that the resource listing returns and gathers problems as lines of
 * text in one list. Run sorts each file by its path and top-level keys: plain data only has to be
 * an object, object trees are built, checked and destroyed again, and data assets are loaded
 * through Resources. The checks registered with Add run after the files, so they have to be added
 * before Run is called.
 */
#include "engine/ContentCheck.h"

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"

namespace engine {

namespace {
std::vector<std::pair<std::string, std::function<void(std::vector<std::string>&)>>>& Checks() {
    // A function-local static is built on first use, so Add also works when called from another
    // file's static initialiser.
    static std::vector<std::pair<std::string, std::function<void(std::vector<std::string>&)>>> c;
    return c;
}
int g_files = 0;

// Folders of plain JSON read by their own readers (the services' seed data, settings): an object is all they need.
bool IsPlainDataFile(const std::string& path) { return path.starts_with("Backend/") || path.starts_with("Settings/"); }

// Every clip event must reach an operation of a component on the animation's own object.
void CheckClipEvents(const std::string& path, GameObject* root, std::vector<std::string>& errors) {
    for (Animation* anim : root->GetComponentsInChildren<Animation>(true)) {
        GameObject* g = anim->gameObject();
        for (AnimationClip* clip : anim->clips())
            for (const AnimationEvent& e : clip->events()) {
                bool handled = false;
                for (auto& c : g->components()) {
                    const TypeInfo* ti = c ? c->GetTypeInfo() : nullptr;
                    // One component with a matching operation is enough; empty component slots are
                    // skipped.
                    if (ti && ti->FindOperation(e.functionName)) handled = true;
                }
                if (!handled)
                    errors.push_back(path + ": clip '" + clip->name() + "' on '" + g->name() + "' calls '" +
                                     e.functionName + "', which no component of that object handles");
            }
    }
}

// Takes either a single "root" tree or a list of "objects". The roots built here belong to this
// function, which must destroy them before it returns.
void CheckTree(const std::string& path, const Json& file, std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = path;
    ctx.strict = true;
    ctx.buildAssets = true;
    std::vector<GameObject*> roots;
    try {
        BuildScope building;
        if (file.contains("root")) {
            if (GameObject* g = Serializer::ReadTree(file["root"], nullptr, nullptr, ctx)) roots.push_back(g);
        } else {
            if (!file["objects"].is_array()) ctx.Error("\"objects\" must be a list");
            else
                for (const Json& o : file["objects"])
                    if (GameObject* g = Serializer::ReadTree(o, nullptr, nullptr, ctx)) roots.push_back(g);
        }
        // Runs after every tree of the file has been read, so a fixup can depend on objects that
        // come later in the list.
        ctx.RunFixups();
    } catch (const std::exception& e) {
        // An exception becomes one more error, so the roots finished before it are still checked
        // and destroyed below.
        ctx.Error(std::string("unreadable value: ") + e.what());
    }
    Serializer::ValidateEvents(ctx);
    // Copied only after ValidateEvents, which gets the same context and may add to its errors.
    for (auto& e : ctx.errors) errors.push_back(e);
    for (GameObject* g : roots) CheckClipEvents(path, g, errors);
    for (GameObject* g : roots) World::DestroyImmediate(g);
}
}  // namespace

void ContentCheck::Add(const std::string& name, std::function<void(std::vector<std::string>&)> check) {
    Checks().emplace_back(name, std::move(check));
}

std::vector<std::string> ContentCheck::Run() {
    std::vector<std::string> errors;
    g_files = 0;
    for (const auto& path : Resources::ListFiles("", ".json")) {
        LoadContext ctx;
        ctx.file = path;
        const Json* file = Serializer::LoadFile(path, ctx);
        // Counted before the null test, so filesChecked() includes files that could not be loaded.
        ++g_files;
        if (!file) {
            for (auto& e : ctx.errors) errors.push_back(e);
            continue;
        }
        const bool isObject = file->is_object();
        if (IsPlainDataFile(path)) {
            if (!isObject) errors.push_back(path + ": a data file holds one JSON object");
            continue;
        }
        // Stricter than the tree test below: a file under Scenes/ with only a "root" is an error
        // here, though elsewhere it is a valid tree.
        if (path.starts_with("Scenes/") && !(isObject && file->contains("objects") && (*file)["objects"].is_array())) {
            errors.push_back(path + ": not a scene (a scene file holds an \"objects\" list)");
            continue;
        }
        if (isObject && (file->contains("root") || file->contains("objects"))) {
            CheckTree(path, *file, errors);
        } else if (isObject && file->contains("type") && (*file)["type"].is_string() && file->contains("fields")) {
            size_t before = errors.size();
            if (!Resources::LoadObject(path) && errors.size() == before)
                errors.push_back(path + ": data asset does not load (see the log above)");
        } else {
            errors.push_back(path + ": neither an object tree nor a data asset");
        }
    }
    for (auto& [name, check] : Checks()) {
        // Each check gets its own list so that its findings can carry its name: "no icon" from a
        // check named "Items" is reported as "Items: no icon".
        std::vector<std::string> found;
        check(found);
        for (auto& e : found) errors.push_back(name + ": " + e);
    }
    return errors;
}

int ContentCheck::filesChecked() { return g_files; }

}  // namespace engine
