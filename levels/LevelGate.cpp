/*
 * Plays a gate's door clips and switches its navigation obstacle with them: off when the gate
 * opens, on when it closes. Opening and closing each work once, because their flags are separate
 * and nothing here clears them. OpenGate also tells GameManager, while CloseGate does not.
 */
#include "levels/LevelGate.h"

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Navigation.h"
#include "foundation/GameManager.h"
#include "foundation/SFX.h"

void LevelGate::Initialize(int stageNumber) {
    if (m_textRoomNumber) m_textRoomNumber->set_text(std::to_string(stageNumber));
}

// Plays the clip by name on the animator; a gate lacking either one skips the animation, and the
// rest of the open or close still happens.
void LevelGate::PlayClip(const engine::AnimationClip* clip) {
    if (m_animator && clip) m_animator->Play(clip->name());
}

void LevelGate::OpenGate() {
    if (m_doorOpened) return;
    m_doorOpened = true;
    if (m_openSFX) m_openSFX->Play();
    PlayClip(m_clipDoorOpen.get());
    if (m_navMeshObstacle) m_navMeshObstacle->set_enabled(false);
    if (GameManager* game = GameManager::Instance()) game->OnGateOpened(this);
}

void LevelGate::CloseGate() {
    if (m_doorClosed) return;
    m_doorClosed = true;
    PlayClip(m_clipDoorClose.get());
    if (m_navMeshObstacle) m_navMeshObstacle->set_enabled(true);
}

void LevelGate::Reflect(engine::TypeBuilder<LevelGate>& t) {
    t.field("m_textRoomNumber", &LevelGate::m_textRoomNumber)
        .field("m_animator", &LevelGate::m_animator)
        .field("m_clipDoorOpen", &LevelGate::m_clipDoorOpen)
        .field("m_clipDoorClose", &LevelGate::m_clipDoorClose)
        .field("m_navMeshObstacle", &LevelGate::m_navMeshObstacle)
        .field("m_openSFX", &LevelGate::m_openSFX)
        .op("OpenGate", &LevelGate::OpenGate)
        .op("CloseGate", &LevelGate::CloseGate);
}

ENGINE_REGISTER(LevelGate);
ENGINE_REGISTER(LevelGate_OpenTrigger);
