/*
 * Pairs a source found at Start with a subscription that lasts while the component is enabled.
 */
#pragma once
// Makes an authored sound source follow the player's effects mute.
#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Reflection.h"

class IngameAudioSource : public engine::MonoBehaviour {
    ENGINE_TYPE(IngameAudioSource, engine::MonoBehaviour)
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<IngameAudioSource>& t);

private:
    void Apply();
    engine::Ref<engine::AudioSource> m_source;
    // The callback captures this, so the subscription must not outlive the component.
    engine::ScopedSubscription<> m_muteChanged;
};
