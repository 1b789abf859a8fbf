/*
 * Declares a gate that opens and closes once each, and a trigger that opens the gate it sits
 * under. Both enter and stay contacts lead to the same attempt, so a contact that comes too early
 * can still open the gate later.
 */
#pragma once
// The gate at a room's exit and the trigger in front of it.
#include <string>

#include "engine/Reflection.h"

namespace engine {
class Animation;
class AnimationClip;
class NavMeshObstacle;
class Text;
}  // namespace engine
class SFX;

class LevelGate : public engine::MonoBehaviour {
    ENGINE_TYPE(LevelGate, engine::MonoBehaviour)
public:
    engine::Ref<engine::Text> m_textRoomNumber;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipDoorOpen;
    engine::Ref<engine::AnimationClip> m_clipDoorClose;
    engine::Ref<engine::NavMeshObstacle> m_navMeshObstacle;
    engine::Ref<::SFX> m_openSFX;
    // Set by the first OpenGate and left set by CloseGate, so it records that the gate was opened,
    // not that it is open now.
    bool m_doorOpened = false;
    bool m_doorClosed = false;

    void Initialize(int stageNumber);
    void OpenGate();
    void CloseGate();

    static void Reflect(engine::TypeBuilder<LevelGate>& t);

private:
    void PlayClip(const engine::AnimationClip* clip);
};

class LevelGate_OpenTrigger : public engine::MonoBehaviour {
    ENGINE_TYPE(LevelGate_OpenTrigger, engine::MonoBehaviour)
public:
    bool m_triggered = false;

    void OnTriggerEnter(engine::Collider* other) override { TryOpen(other); }
    void OnTriggerStay(engine::Collider* other) override { TryOpen(other); }

private:
    void TryOpen(engine::Collider* other);
};
