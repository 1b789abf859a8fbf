#include "ui/UIAnimations.h"

#include "engine/GameObject.h"
#include "foundation/AudioManager.h"

using namespace engine;

namespace uianim {

void Play(Animation* animator, AnimationClip* clip) {
    if (!IsAlive(animator) || !IsAlive(clip)) return;
    if (animator->GetClip(clip->name()) != clip) animator->AddClip(clip, clip->name());
    animator->Stop();
    animator->Play(clip->name());
}

bool Playing(Animation* animator) { return IsAlive(animator) && animator->isPlaying(); }

Routine WhilePlaying(Ref<Animation> animator) {
    while (animator && animator->isPlaying()) co_await NextFrame{};
}

Routine ShowPlayHide(Ref<Animation> animator, Ref<AnimationClip> clip) {
    if (!animator) co_return;
    animator->gameObject()->SetActive(true);
    Play(animator.get(), clip.get());
    co_await WhilePlaying(animator);
    if (animator) animator->gameObject()->SetActive(false);
}

void SetSprite(Image* image, const std::string& name) {
    if (!IsAlive(image)) return;
    image->set_sprite(nullptr);
    if (name.empty()) return;
    Sprite* s = Sprite::Load(name);
    if (!s) s = Sprite::Create(name);
    image->set_sprite(s);
}

AudioSource* PlayGenericSFX(AudioClipData GenericSFX::*which, bool forcePlay) {
    AudioManager* audio = AudioManager::Instance();
    GenericSFX* sounds = GenericSFX::Instance();
    if (!audio || !sounds) return nullptr;
    return audio->PlaySFX(sounds->*which, forcePlay);
}

}  // namespace uianim
