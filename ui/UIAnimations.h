#pragma once
// Clip helpers of the heads-up widgets: play a clip by its own name, and the
// banner pattern (show the object, play, wait until it stops, hide it).
#include <string>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "foundation/GenericSFX.h"

namespace engine {
class AudioSource;
}

namespace uianim {

// Registers the clip under its name when needed and plays it from the start.
void Play(engine::Animation* animator, engine::AnimationClip* clip);
bool Playing(engine::Animation* animator);
// Waits frame by frame while the animator plays; ends early when it dies.
engine::Routine WhilePlaying(engine::Ref<engine::Animation> animator);
// Shows the animator's object, plays the clip, waits until it stops, hides the object.
engine::Routine ShowPlayHide(engine::Ref<engine::Animation> animator, engine::Ref<engine::AnimationClip> clip);

// Steps every clip state of the animator by hand in real time, one after the other, from time 0
// to its length (for a paused game, where the animator does not advance).
engine::Routine StepStatesByHand(engine::Ref<engine::Animation> animator);
// Steps the named state once by hand in real time from 0 to its length; ends early when the
// animator or the state goes.
engine::Routine StepStateByHand(engine::Ref<engine::Animation> animator, std::string name);
// Clears the image, then sets the named sprite; art that is not shipped stands as a named
// runtime sprite (nothing is drawn). An empty name leaves the image cleared.
void SetSprite(engine::Image* image, const std::string& name);

// Switches the object on or off; nothing without one.
void Show(engine::GameObject* object, bool on);
// Switches the transform's object on or off; nothing without one.
void Show(engine::Transform* transform, bool on);

// Plays one of the scene's named sounds; null without an audio manager, a sound table or a clip.
engine::AudioSource* PlayGenericSFX(AudioClipData GenericSFX::*which, bool forcePlay);

}  // namespace uianim
