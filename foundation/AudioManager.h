#pragma once
// Plays every sound effect of the game.
#include "foundation/AudioClipData.h"
#include "foundation/SingletonBehaviour.h"

namespace engine {
class AudioSource;
}

class AudioManager : public SingletonBehaviour<AudioManager> {
public:
    // A flat play; the source used, or null.
    static engine::AudioSource* PlaySFX(const AudioClipData& request, bool forcePlay);
};
