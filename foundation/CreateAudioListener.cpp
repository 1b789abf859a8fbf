/*
 * Start creates a separate object carrying the audio listener, and Update copies this object's
 * position to it every frame. Only the position is copied, not the rotation.
 */
#include "foundation/CreateAudioListener.h"

#include "engine/Audio.h"

void CreateAudioListener::Reflect(engine::TypeBuilder<CreateAudioListener>&) {}
ENGINE_REGISTER(CreateAudioListener);

void CreateAudioListener::Start() {
    engine::GameObject* g = engine::GameObject::Create("AudioListener");
    g->AddComponent<engine::AudioListener>();
    g->transform()->set_position(transform()->position());
    m_listener = g;
}

void CreateAudioListener::Update() {
    if (engine::GameObject* g = m_listener.get()) g->transform()->set_position(transform()->position());
}
