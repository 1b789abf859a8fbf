/*
 * Registers the clip and its base speed as named reflection fields.
 */
#include "foundation/AnimationClipData.h"

void AnimationClipData::Reflect(engine::TypeBuilder<AnimationClipData>& t) {
    t.field("Clip", &AnimationClipData::Clip).field("BaseSpeed", &AnimationClipData::BaseSpeed);
}
ENGINE_REGISTER(AnimationClipData);
