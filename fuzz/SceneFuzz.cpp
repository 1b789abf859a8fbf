// The scene and template loader on any file: errors, never a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Debug::SetPrintEnabled(false), true);
    (void)quiet;
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // line turns away along with arrays and bare values.
    const engine::Json file = engine::Json::parse(data, data + size, nullptr, false);
    if (file.is_discarded() || !file.is_object()) return 0;
    engine::LoadContext ctx;
    ctx.file = "Scenes/Fuzz";
    ctx.strict = true;
    ctx.buildAssets = true;
    // Declared outside the try so that trees finished before an exception are still destroyed at
    // the end.
    std::vector<engine::GameObject*> roots;
    try {
        // The build scope closes with the try block, on success or exception, before events are
        // validated and the roots destroyed.
        engine::BuildScope building;
        if (file.contains("root")) {
            if (engine::GameObject* g = engine::Serializer::ReadTree(file["root"], nullptr, nullptr, ctx)) roots.push_back(g);
        } else if (file.contains("objects") && file["objects"].is_array()) {
            for (const engine::Json& o : file["objects"])
                if (engine::GameObject* g = engine::Serializer::ReadTree(o, nullptr, nullptr, ctx)) roots.push_back(g);
        }
        ctx.RunFixups();
    } catch (const std::exception&) {
    }
    engine::Serializer::ValidateEvents(ctx);
    for (engine::GameObject* g : roots) engine::World::DestroyImmediate(g);
    return 0;
}
