#include "foundation/AudioManager.h"

#include "foundation/Placeholder.h"

engine::AudioSource* AudioManager::PlaySFX(const AudioClipData&, bool) {
    placeholder::NotBuilt("AudioManager::PlaySFX");
    return nullptr;
}

engine::AudioSource* AudioManager::PlayRandomSFX(const std::vector<AudioClipData>&, bool) {
    placeholder::NotBuilt("AudioManager::PlayRandomSFX");
    return nullptr;
}
