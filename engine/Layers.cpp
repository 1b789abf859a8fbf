/*
 * Turns layer names into layer numbers and back through one fixed table, and builds 32-bit masks
 * from names. A name's place in the table is its layer number, so moving an entry renumbers that
 * layer for each lookup.
 */
#include "engine/Layers.h"

#include <array>

namespace engine {

namespace {
// The project's layer table.
const std::array<const char*, LayerMask::kLayerCount>& Names() {
    static const std::array<const char*, LayerMask::kLayerCount> names = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
        "Player", "Projectile", "Enemy", "ExcludeNavMesh", "Visual", "Ground", "CollidePlayerOnly", "Background",
        "Rammable", "Input", "", "", "", "", "", "",
        "", "", "", "", "", "", "", ""};
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed slots are empty strings, so an empty name would otherwise match slot 3.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (name == n[static_cast<size_t>(i)]) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

std::array<uint32_t, LayerMask::kLayerCount> LayerMask::ProjectCollisionIgnores() {
    std::array<uint32_t, kLayerCount> ignore{};
    // Shots never touch each other.
    const int projectile = NameToLayer("Projectile");
    // Projectile is entry 9: row 9 gets bit 9 (0x200), the other rows stay 0.
    ignore[static_cast<size_t>(projectile)] |= 1u << projectile;
    return ignore;
}

uint32_t LayerMask::GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace engine
