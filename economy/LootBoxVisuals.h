#pragma once
// The chest model of the loot-box opening: its open and shake clips and sound.
#include <string>

#include "engine/Animation.h"
#include "engine/Reflection.h"

class LootBoxVisuals : public engine::MonoBehaviour {
    ENGINE_TYPE(LootBoxVisuals, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<LootBoxVisuals>& t);
    // The first frame of the open clip, stopped.
    void Reset();
    void OnOpen();
    void OnShake();
    engine::Animation* Animator() const { return m_animator.get(); }
    const std::string& ClipOpen() const { return m_clipOpen; }
    const std::string& ClipShake() const { return m_clipShake; }

private:
    engine::Ref<engine::Animation> m_animator;
    std::string m_clipOpen = "Open";
    std::string m_clipShake = "Shake";
};
