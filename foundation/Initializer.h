#pragma once
// The start-up sequence of the "Init" scene.
#include <string>

#include "engine/GameObject.h"

class DebugGearSet;

class Initializer : public engine::MonoBehaviour {
public:
    // Scene name of a debug run; empty for a regular one.
    static inline std::string DebugGameAreaScene;
    // True once the launch went through the boot sequence.
    static inline bool ValidInitialization = false;
    // Debug gear preset equipped instead of the saved loadout; none normally.
    static inline ::DebugGearSet* DebugGearSet = nullptr;

    // The game's store page for the running platform (the Android or iOS store, the web site
    // elsewhere), read from Settings/StoreLinks; empty when the setting is missing.
    static std::string StoreURL();

    // True when a debug scene is named or no world or level is current.
    static bool DebugSceneInUse();

    // Gives one of every default item the player owns none of; default gear is also equipped.
    static void EnsurePlayerHasDefaultItems();
};
