/*
 * Declares a component whose OnLevelUp starts the routine that Sequence returns, with an animator
 * and a clip as its only fields.
 */
#pragma once
// The heads-up flash of a run level-up.
#include "engine/Animation.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class UI_LevelUpIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_LevelUpIndicator, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_LevelUpIndicator>& t);

    void OnLevelUp();
    engine::Routine Sequence();

private:
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clip;
};
