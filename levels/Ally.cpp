/*
 * Takes a friendly character through idling, activation and departure. Update picks the idle clip
 * and starts the sequence when the hero is near and has no target; AllySequence then takes input
 * away, plays the activation clip, fires the event, waits for the popups and switches the animated
 * object off. m_activated stops Update for good once the sequence has begun, as nothing here sets
 * it back.
 */
#include "levels/Ally.h"

#include "combat/Character.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "hero/UserInput.h"
#include "ui/Joystick.h"
#include "ui/PopupManager.h"
#include "ui/UI_Ingame.h"

ENGINE_REGISTER(Ally);

namespace {
// Needs a non-null hero; a missing Detection counts as no target.
bool HeroHasTarget(const PlayerIngame* hero) { return hero->Detection && hero->Detection->NearestCharacter; }

void SetJoystickVisible(bool visible) {
    if (UI_Ingame* ui = UI_Ingame::Instance())
        if (Joystick* j = ui->Joystick()) j->SetVisible(visible);
}

// Null when the in-game screen or its popup manager is absent; both tests below then answer false,
// so the sequence does not wait on them.
const PopupManager* IngamePopups() {
    const UI_Ingame* ui = UI_Ingame::Instance();
    return ui ? ui->PopupManager() : nullptr;
}

bool AnyPopupOpen() {
    const PopupManager* m = IngamePopups();
    return m && !m->Popups().empty();
}

// A popup shown or on its way: an offer opened now would be refused.
bool PopupsBusy() {
    const PopupManager* m = IngamePopups();
    return m && (!m->Popups().empty() || m->PopupActing());
}
}  // namespace

void Ally::Reflect(engine::TypeBuilder<Ally>& t) {
    t.field("m_animator", &Ally::m_animator)
        .field("m_clipIdle", &Ally::m_clipIdle)
        .field("m_clipIdleScared", &Ally::m_clipIdleScared)
        .field("m_clipActivate", &Ally::m_clipActivate)
        .field("m_clipDisappear", &Ally::m_clipDisappear)
        .field("m_activationRadius", &Ally::m_activationRadius)
        .field("m_activationEvent", &Ally::m_activationEvent)
        .field("m_chanceOfExisting", &Ally::m_chanceOfExisting)
        .op("Activate", &Ally::Activate);
}

void Ally::Start() {
    // A chance of 0.3 destroys the object for rolls above 0.3, about 70 percent of the time; at 1
    // it stays.
    if (RandomUtils::Range(0.f, 1.f) > m_chanceOfExisting) engine::World::Destroy(gameObject());
}

void Ally::OnEnable() { PlayClip(m_clipIdle.get(), false); }

bool Ally::PlayClip(engine::AnimationClip* clip, bool crossFade) {
    engine::Animation* animator = m_animator.get();
    if (!animator || !clip) return false;
    if (!animator->GetClip(clip->name())) animator->AddClip(clip, clip->name());
    return crossFade ? animator->CrossFade(clip->name(), kCrossFade) : animator->Play(clip->name());
}

bool Ally::ClipPlaying(engine::AnimationClip* clip) {
    engine::Animation* animator = m_animator.get();
    return animator && clip && animator->IsPlaying(clip->name());
}

void Ally::Update() {
    if (m_activated) return;
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return;
    const bool scared = HeroHasTarget(hero);
    engine::AnimationClip* idle = scared ? m_clipIdleScared.get() : m_clipIdle.get();
    // Fades only when the wanted clip is not playing yet; otherwise the fade would be started
    // again each frame.
    if (idle && !ClipPlaying(idle)) PlayClip(idle, true);
    const float distance = glm::length(transform()->position() - hero->transform()->position());
    if (distance < m_activationRadius && !scared) Activate();
}

void Ally::Activate() {
    // Blocks a second sequence while one is running, for calls that do not come through Update's
    // checks.
    if (m_sequence.IsRunning()) return;
    m_sequence = StartRoutine(AllySequence());
}

engine::Routine Ally::AllySequence() {
    // The ally can be destroyed while the routine is suspended, so this reference is tested after
    // each wait, before a member is touched.
    engine::Ref<Ally> self(this);
    m_activated = true;
    PlayClip(m_clipActivate.get(), false);
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->Stop();
    UserInput::SetInputEnabled(false);
    SetJoystickVisible(false);
    // With no clip or no animator this is false at once and the sequence moves on.
    while (ClipPlaying(m_clipActivate.get())) {
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    // Another popup (a level-up card) would make the stack refuse the offer, and the hero
    // would then stand with its input off: the offer waits until the stack is free.
    while (PopupsBusy()) {
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    // The popup stack is read right after this call, so the offer has to be on it when Invoke
    // returns; one that opens later counts as no offer.
    m_activationEvent.Invoke();
    // The offer gives input and joystick back when it closes; an offer that never
    // opened (refused, or nothing to offer) must not leave the hero standing.
    const bool offered = AnyPopupOpen();
    while (AnyPopupOpen()) {
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    if (!offered) {
        UserInput::SetInputEnabled(true);
        SetJoystickVisible(true);
    }
    PlayClip(m_clipDisappear.get(), false);
    while (ClipPlaying(m_clipDisappear.get())) {
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    if (engine::Animation* animator = m_animator.get()) animator->gameObject()->SetActive(false);
}
