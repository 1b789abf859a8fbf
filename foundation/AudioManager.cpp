#include "foundation/AudioManager.h"

#include "foundation/Placeholder.h"

engine::AudioSource* AudioManager::PlaySFX(const AudioClipData&, bool) {
    placeholder::NotBuilt("AudioManager::PlaySFX");
    return nullptr;
}
