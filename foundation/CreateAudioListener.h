#pragma once
// Keeps the scene's audio listener on this object's position.
#include "engine/Reflection.h"

class CreateAudioListener : public engine::MonoBehaviour {
    ENGINE_TYPE(CreateAudioListener, engine::MonoBehaviour)
public:
    void Start() override;
    void Update() override;
    engine::GameObject* listenerObject() const { return m_listener.get(); }
    static void Reflect(engine::TypeBuilder<CreateAudioListener>& t);

private:
    engine::Ref<engine::GameObject> m_listener;
};
