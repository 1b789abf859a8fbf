#pragma once
// The overlay that covers a switch between menu and run: appear clip, a random
// tip, the scene load underneath, and the disappear clip once the new scene is
// ready.
#include <string>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class LoadingScreen : public SingletonBehaviour<LoadingScreen> {
    ENGINE_TYPE(LoadingScreen, engine::MonoBehaviour)
public:
    // Where the overlay waits, away from everything in the scenes.
    static constexpr float ParkedAt = 1000.f;
    // True once the target scene is ready and the overlay may go.
    static inline bool LoadingCompleted = false;

    static void Reflect(engine::TypeBuilder<LoadingScreen>& t);

    void Awake() override;
    void Start() override;
    // autoComplete: leave as soon as the scene has loaded; else wait for LoadingCompleted.
    void StartLoad(const std::string& scene, bool autoComplete);
    const engine::Text* TipText() const { return m_textTip.get(); }

private:
    engine::Routine Load(std::string scene);
    engine::Routine Disappear();
    void Play(engine::AnimationClip* clip);
    bool Playing() const;

    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_appearClip;
    engine::Ref<engine::AnimationClip> m_disappearClip;
    engine::Ref<engine::Text> m_textTip;
};
