/*
 * Compile-time constants that let code name a scene layer without a lookup at run time. Layers
 * come in threes: the text name, the bit position and the mask, with the mask computed from the
 * position so the two cannot drift apart. A mask selects one layer, and several are joined with a
 * bitwise or: PlayerMask | EnemyMask is 256 + 1024 = 1280.
 */
#pragma once
// The layers of the scenes: name, index and mask of each, as in engine::LayerMask's table.
#include <cstdint>

struct Layers {
    static constexpr const char* Default = "Default";
    static constexpr int DefaultIndex = 0;
    // The shift is done on an unsigned 32-bit one, so an index has to stay within 0 to 31. Index 0
    // gives mask 1, not 0; a mask of 0 would select no layer.
    static constexpr uint32_t DefaultMask = 1u << DefaultIndex;
    static constexpr const char* TransparentFX = "TransparentFX";
    static constexpr int TransparentFXIndex = 1;
    static constexpr uint32_t TransparentFXMask = 1u << TransparentFXIndex;
    // The text has a space that the constant's own name lacks, so the two are not interchangeable.
    static constexpr const char* IgnoreRaycast = "Ignore Raycast";
    static constexpr int IgnoreRaycastIndex = 2;
    static constexpr uint32_t IgnoreRaycastMask = 1u << IgnoreRaycastIndex;
    static constexpr const char* Water = "Water";
    static constexpr int WaterIndex = 4;
    static constexpr uint32_t WaterMask = 1u << WaterIndex;
    static constexpr const char* UI = "UI";
    static constexpr int UIIndex = 5;
    static constexpr uint32_t UIMask = 1u << UIIndex;
    // Indices 3, 6 and 7 have no constant here, hence the jump from 5 to 8.
    static constexpr const char* Player = "Player";
    static constexpr int PlayerIndex = 8;
    static constexpr uint32_t PlayerMask = 1u << PlayerIndex;
    static constexpr const char* Projectile = "Projectile";
    static constexpr int ProjectileIndex = 9;
    static constexpr uint32_t ProjectileMask = 1u << ProjectileIndex;
    static constexpr const char* Enemy = "Enemy";
    static constexpr int EnemyIndex = 10;
    static constexpr uint32_t EnemyMask = 1u << EnemyIndex;
    static constexpr const char* ExcludeNavMesh = "ExcludeNavMesh";
    static constexpr int ExcludeNavMeshIndex = 11;
    static constexpr uint32_t ExcludeNavMeshMask = 1u << ExcludeNavMeshIndex;
    static constexpr const char* Visual = "Visual";
    static constexpr int VisualIndex = 12;
    static constexpr uint32_t VisualMask = 1u << VisualIndex;
    static constexpr const char* Ground = "Ground";
    static constexpr int GroundIndex = 13;
    static constexpr uint32_t GroundMask = 1u << GroundIndex;
    static constexpr const char* CollidePlayerOnly = "CollidePlayerOnly";
    static constexpr int CollidePlayerOnlyIndex = 14;
    static constexpr uint32_t CollidePlayerOnlyMask = 1u << CollidePlayerOnlyIndex;
    static constexpr const char* Background = "Background";
    static constexpr int BackgroundIndex = 15;
    static constexpr uint32_t BackgroundMask = 1u << BackgroundIndex;
    static constexpr const char* Rammable = "Rammable";
    static constexpr int RammableIndex = 16;
    static constexpr uint32_t RammableMask = 1u << RammableIndex;
};
