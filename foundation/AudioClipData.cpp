/*
 * Exposes a sound request and a list of such requests to reflection, and picks a random entry from
 * a list once it passes validation.
 */
#include "foundation/AudioClipData.h"

#include "foundation/RandomUtils.h"

void AudioClipData::Reflect(engine::TypeBuilder<AudioClipData>& t) {
    t.field("Clip", &AudioClipData::Clip)
        .field("Volume", &AudioClipData::Volume)
        .field("Pitch", &AudioClipData::Pitch)
        .field("Loop", &AudioClipData::Loop)
        .field("MinDelayBetweenPlays", &AudioClipData::MinDelayBetweenPlays)
        .field("Radius", &AudioClipData::Radius);
}
ENGINE_REGISTER(AudioClipData);

bool AudioClipDataList::IsDataValid() const {
    if (AudioClips.empty()) return false;
    // One entry without a clip makes the whole list invalid.
    for (const auto& c : AudioClips)
        if (!c.Clip) return false;
    return true;
}

const AudioClipData* AudioClipDataList::GetRandomClip() const {
    if (!IsDataValid()) return nullptr;
    // The pointer refers into AudioClips, so it lasts only until that vector changes.
    return &AudioClips[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(AudioClips.size())))];
}

void AudioClipDataList::Reflect(engine::TypeBuilder<AudioClipDataList>& t) {
    t.field("AudioClips", &AudioClipDataList::AudioClips);
}
ENGINE_REGISTER(AudioClipDataList);
