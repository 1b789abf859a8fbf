#pragma once
// A clip with the speed at which the character animator plays it.
#include "engine/Animation.h"
#include "engine/Reflection.h"

struct AnimationClipData {
    ENGINE_RECORD(AnimationClipData)
public:
    engine::Ref<engine::AnimationClip> Clip;
    float BaseSpeed = 1.f;
    static void Reflect(engine::TypeBuilder<AnimationClipData>& t);
};
