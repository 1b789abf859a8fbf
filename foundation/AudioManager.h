#pragma once
// The persistent sound-effect manager.
#include <vector>

#include "engine/Audio.h"
#include "foundation/AudioClipData.h"
#include "foundation/SingletonBehaviour.h"

class AudioManager : public SingletonBehaviour<AudioManager> {
public:
    engine::AudioSource* PlaySFX(const AudioClipData& request, bool forcePlay);
    engine::AudioSource* PlayRandomSFX(const std::vector<AudioClipData>& requests, bool forcePlay);
};
