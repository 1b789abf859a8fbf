/*
 * Covers a scene change from start to end. StartLoad resets the ready flag, picks a tip and starts
 * Load, which plays the appear clip, switches the scene underneath and waits for the flag before
 * Disappear plays the closing clip and destroys the overlay. The object has to survive the switch,
 * since its routines carry on in the new scene.
 */
#include "menus/LoadingScreen.h"

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "foundation/MetaData.h"
#include "foundation/RandomUtils.h"
#include "foundation/SceneController.h"

using namespace engine;

void LoadingScreen::Reflect(TypeBuilder<LoadingScreen>& t) {
    t.field("m_animator", &LoadingScreen::m_animator)
        .field("m_appearClip", &LoadingScreen::m_appearClip)
        .field("m_disappearClip", &LoadingScreen::m_disappearClip)
        .field("m_textTip", &LoadingScreen::m_textTip);
}
ENGINE_REGISTER(LoadingScreen);

void LoadingScreen::Awake() {
    if (!AwakeSingleton()) return;
    // Kept from the first moment: a load asked for outside a frame happens at once.
    SceneManager::DontDestroyOnLoad(gameObject());
}

void LoadingScreen::Start() {
    transform()->set_position(Vector3(ParkedAt));
    SceneManager::DontDestroyOnLoad(gameObject());
}

void LoadingScreen::StartLoad(const std::string& scene, bool autoComplete) {
    if (Instance() != this) {
        // A second overlay destroys itself; the switch already under way is the one that counts.
        Debug::LogWarning("LoadingScreen: a scene change is already under way; \"" + scene + "\" not loaded");
        return;
    }
    // Set before the load begins, so a new scene that raises the flag while loading is not
    // overwritten. With true, the wait in Load ends at once.
    LoadingCompleted = autoComplete;
    // Parsed while the overlay appears, so the switch itself does not parse.
    SceneManager::PrefetchScene(scene);
    MetaData::Initialize();
    const auto& tips = MetaData::LoadingTips;
    // Without tips or a text component, the authored text stays.
    if (Text* t = m_textTip.get(); t && !tips.empty())
        t->set_text(tips[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(tips.size())))]);
    StartRoutine(Load(scene));
}

void LoadingScreen::Play(AnimationClip* clip) {
    Animation* a = m_animator.get();
    if (!a || !IsAlive(clip)) return;
    // Adds the clip if it is missing or if another clip holds its name, since Play looks it up by
    // name.
    if (a->GetClip(clip->name()) != clip) a->AddClip(clip, clip->name());
    a->Stop();
    a->Play(clip->name());
}

// A missing animator counts as finished, so the waiting loops cannot hang on it.
bool LoadingScreen::Playing() const {
    Animation* a = m_animator.get();
    return a && a->isPlaying();
}

// The scene name is taken by value because the routine still needs it after the caller's string
// may be gone.
Routine LoadingScreen::Load(std::string scene) {
    Play(m_appearClip.get());
    // Waits at least one frame, even when there is no appear clip to play.
    do {
        co_await NextFrame{};
    } while (Playing());
    SceneController::LoadScene(scene);
    while (!LoadingCompleted) co_await NextFrame{};
    StartRoutine(Disappear());
}

Routine LoadingScreen::Disappear() {
    co_await NextFrame{};
    Play(m_disappearClip.get());
    while (Playing()) co_await NextFrame{};
    World::Destroy(gameObject());
}

namespace {
// The flag is static and outlives the overlay, so an engine reset has to clear it. The comma
// expression registers the callback during static initialization.
const bool kReset = (engine::EngineReset::Register("LoadingScreen", [] { LoadingScreen::LoadingCompleted = false; }), true);
}
