/*
 * Sets up a scene for recording by hiding listed objects, stopping the music and widening the
 * level camera's range and view.
 */
#include "ui/VideoRecordMode.h"

#include "engine/Camera.h"
#include "foundation/MusicPlayer.h"
#include "hero/IngameCamera.h"
#include "platform/CameraEffects.h"

void VideoRecordMode::Reflect(engine::TypeBuilder<VideoRecordMode>& t) {
    t.field("m_hideObjects", &VideoRecordMode::m_hideObjects);
}
ENGINE_REGISTER(VideoRecordMode);

void VideoRecordMode::Start() {
    // The flag matters because the camera changes are relative: a second pass would turn a far
    // plane of 100 into 400 instead of 200.
    if (Enabled && !m_initialized) Initialize();
}

void VideoRecordMode::Initialize() {
    m_initialized = true;
    for (const engine::Ref<engine::GameObject>& g : m_hideObjects)
        if (engine::GameObject* o = g.get()) o->SetActive(false);
    if (MusicPlayer* music = MusicPlayer::Instance()) music->Stop();
    IngameCamera* level = IngameCamera::Instance();
    engine::Camera* camera = level ? level->Camera.get() : nullptr;
    // Without a camera, the hidden objects and stopped music still stand.
    if (!camera) return;
    camera->set_farClipPlane(camera->farClipPlane() * 2.f);
    if (auto* curved = camera->GetComponent<platform::CurvedWorldCamera>()) curved->fieldOfView += 20.f;
}
