#pragma once
// The overlay that covers a scene switch until the new scene is ready.
#include <string>

#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"
#include "engine/Reflection.h"

class LoadingScreen : public SingletonBehaviour<LoadingScreen> {
    ENGINE_TYPE(LoadingScreen, engine::MonoBehaviour)
public:
    // True once the target scene is ready and the overlay may go.
    static inline bool LoadingCompleted = false;

    // Survives the switch, loads the scene, and leaves once LoadingCompleted is true.
    void StartLoad(const std::string& scene, bool autoComplete);

private:
    engine::Routine Load(std::string scene);
};
