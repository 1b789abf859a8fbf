#pragma once
// The capture mode of a scene: hides the listed objects and raises the look of
// the level camera once. Nothing in the game switches Enabled on.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class VideoRecordMode : public SingletonBehaviour<VideoRecordMode> {
    ENGINE_TYPE(VideoRecordMode, engine::MonoBehaviour)
public:
    // Read by the level camera (wider view) and the music player (silent).
    static inline bool Enabled = false;
    static void Reflect(engine::TypeBuilder<VideoRecordMode>& t);
    void Start() override;
    void Initialize();

private:
    std::vector<engine::Ref<engine::GameObject>> m_hideObjects;
    bool m_initialized = false;
};
