#pragma once
// The project's 32 physics and render layers, and masks built from them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class LayerMask {
public:
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);        // empty when unnamed
    static uint32_t GetMask(std::initializer_list<const char*> names);
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
    // The project's collision table: per layer, the layers it never touches.
    static std::array<uint32_t, kLayerCount> ProjectCollisionIgnores();
};

}  // namespace engine
