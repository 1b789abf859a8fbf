/*
 * Plays animation clips and waits for them, sets sprites, toggles objects and fires shared sounds
 * for UI widgets. Play with WhilePlaying leaves the engine to advance a clip, while the stepping
 * routines write the state's time themselves from unscaled time. The routines hold Refs and test
 * them after waiting, so they end early when the animator is destroyed.
 */
#include "ui/UIAnimations.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "foundation/AudioManager.h"

using namespace engine;

namespace uianim {

void Play(Animation* animator, AnimationClip* clip) {
    if (!IsAlive(animator) || !IsAlive(clip)) return;
    // A different clip already registered under the same name is also replaced by this one.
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
    // Without a clip Play does nothing, so an idle animator is hidden again at once.
    Play(animator.get(), clip.get());
    co_await WhilePlaying(animator);
    if (animator) animator->gameObject()->SetActive(false);
}

Routine StepStateByHand(Ref<Animation> anim, std::string name) {
    AnimationState* s = anim ? anim->GetState(name) : nullptr;
    if (!s) co_return;
    s->set_wrapMode(WrapMode::Default);
    s->set_weight(1.f);
    s->set_enabled(true);
    s->set_time(0.f);
    float elapsed = 0.f;
    // A 1 s clip at 0.4 s per frame is stepped to 0.4, 0.8 and 1.2, and then the loop ends.
    while (elapsed <= s->length()) {
        const float dt = Time::unscaledDeltaTime();
        s->set_time(s->time() + dt);
        elapsed += dt;
        co_await NextFrame{};
        if (!anim) co_return;
        // The state is looked up again each frame, since the old pointer may not outlive the wait.
        s = anim->GetState(name);
        if (!s) co_return;
    }
}

Routine StepStatesByHand(Ref<Animation> anim) {
    if (!anim) co_return;
    std::vector<std::string> names;
    // Names are copied because state pointers might not survive the waits below.
    for (AnimationState* s : anim->states()) names.push_back(s->name());
    for (const std::string& name : names) {
        co_await StepStateByHand(anim, name);
        if (!anim) co_return;
    }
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

void Show(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

void Show(engine::Transform* transform, bool on) {
    if (transform) transform->gameObject()->SetActive(on);
}

}  // namespace uianim
