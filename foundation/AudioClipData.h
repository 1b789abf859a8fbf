#pragma once
// One sound request, and a list of them to draw from.
#include <vector>

#include "engine/Audio.h"
#include "engine/Reflection.h"

struct AudioClipData {
    ENGINE_RECORD(AudioClipData)
public:
    engine::Ref<engine::AudioClip> Clip;
    float Volume = 1.f;
    float Pitch = 1.f;
    bool Loop = false;
    // An unforced request for the same clip is dropped when the clip started less than this long ago.
    float MinDelayBetweenPlays = 0.05f;
    // Maximum distance of a positional play.
    float Radius = 0.f;
    static void Reflect(engine::TypeBuilder<AudioClipData>& t);
};

struct AudioClipDataList {
    ENGINE_RECORD(AudioClipDataList)
public:
    std::vector<AudioClipData> AudioClips;
    // At least one entry, and every entry has a clip.
    bool IsDataValid() const;
    // A uniformly random entry, or null when the list is not valid.
    const AudioClipData* GetRandomClip() const;
    static void Reflect(engine::TypeBuilder<AudioClipDataList>& t);
};
