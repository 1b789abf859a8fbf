#pragma once
// An effect object: particles, an optional clip and objects to hide, played
// after an optional delay.
#include <vector>

#include "engine/Animation.h"
#include "engine/Effects.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class VFX : public engine::MonoBehaviour {
    ENGINE_TYPE(VFX, engine::MonoBehaviour)
public:
    bool m_playOnAwake = false;
    float m_delayBeforePlay = 0.f;
    std::vector<engine::Ref<engine::GameObject>> m_hideOnPlay;
    std::vector<engine::Ref<engine::ParticleSystem>> m_particles;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_animationClip;

    void Awake() override;
    void OnEnable() override;
    // Nothing when the object is not active in the hierarchy.
    void Play();
    void Stop();
    // A copy of this effect's object at the position, played.
    VFX* InstantiateAndPlay(const engine::Vector3& position);
    static void Reflect(engine::TypeBuilder<VFX>& t);

private:
    engine::Routine PlayRoutine();
    std::vector<engine::Ref<engine::TrailRenderer>> m_trailRenderers;
};
