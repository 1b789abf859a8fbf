#include "foundation/SFXConfig.h"

#include "engine/Log.h"
#include "foundation/AudioClipData.h"
#include "foundation/AudioManager.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"

void SFXConfig::Reflect(engine::TypeBuilder<SFXConfig>& t) {
    t.field("name", &SFXConfig::m_name)
        .field("Clips", &SFXConfig::Clips)
        .field("Pitch", &SFXConfig::Pitch)
        .field("PitchVariation", &SFXConfig::PitchVariation)
        .field("Volume", &SFXConfig::Volume)
        .field("VolumeVariation", &SFXConfig::VolumeVariation)
        .field("Loop", &SFXConfig::Loop)
        .field("ForcePlay", &SFXConfig::ForcePlay)
        .field("MinDelayBetweenPlays", &SFXConfig::MinDelayBetweenPlays);
}
ENGINE_REGISTER(SFXConfig);

engine::AudioSource* SFXConfig::Play(engine::GameObject* at) {
    if (Clips.empty()) {
        engine::Debug::LogError("SFXConfig '" + name() + "' has no clips");
        return nullptr;
    }
    AudioManager* manager = AudioManager::Instance();
    if (!manager) return nullptr;
    AudioClipData request;
    request.Clip = Clips[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(Clips.size())))];
    request.Volume = Volume + RandomUtils::Range(-VolumeVariation, VolumeVariation);
    request.Pitch = Pitch + RandomUtils::Range(-PitchVariation, PitchVariation);
    request.Loop = Loop;
    request.MinDelayBetweenPlays = MinDelayBetweenPlays;
    if (!at) return manager->PlaySFX(request, ForcePlay);

    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return nullptr;
    const float distance = engine::Vec3::Distance(hero->transform()->position(), at->transform()->position());
    if (distance >= kMaxHeroDistance) return nullptr;
    request.Radius = kWorldRadius;
    return manager->PlayWorldSFX(request, at, ForcePlay);
}
