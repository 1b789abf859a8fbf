/*
 * Shows and hides one popup by playing its clips, and tells its manager when movement starts and
 * ends. Open and Close raise the manager's acting flag, start a clip and hand over to a routine
 * that waits for the clip and lowers the flag; after a close that routine also switches the
 * content off. With time stopped, a second routine steps the clip by hand, and m_sampling then
 * stands in for the animator's playing state.
 */
#include "ui/Popup.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "ui/PopupManager.h"
#include "ui/UIAnimations.h"

using namespace engine;

void Popup::Reflect(TypeBuilder<Popup>& t) {
    t.field("m_animator", &Popup::m_animator)
        .field("m_appearAnimation", &Popup::m_appearAnimation)
        .field("m_disappearAnimation", &Popup::m_disappearAnimation);
}
ENGINE_REGISTER(Popup);

PopupManager* Popup::Manager() const { return m_popupManager.get(); }

GameObject* Popup::Content() const {
    Animation* a = m_animator.get();
    // A content node on the popup's own object is never switched: that would hide the popup root.
    if (!a || a->gameObject() == gameObject()) return nullptr;
    return a->gameObject();
}

void Popup::Awake() {
    m_popupManager = GetComponentInParent<PopupManager>(true);
    if (!m_popupManager) Debug::LogError("Couldn't find Popup Manager!");
    if (Animation* a = m_animator.get()) SetClips(a, m_appearAnimation.get(), m_disappearAnimation.get());
    if (Animation* a = m_animator.get(); a && a->gameObject() == gameObject())
        Debug::LogError("Popup Content node cannot be the same than the Popup itself. Define a child under this one.");
    m_readyToOpen = true;
    if (GameObject* content = Content()) content->SetActive(false);
}

void Popup::OnDestroy() {
    // A popup that dies while animating must not leave its stack acting forever.
    if (m_onGoingRoutine.IsRunning()) SetActing(false);
    StopOnGoingRoutine();
    RoutineScheduler::Stop(m_samplingRoutine);
}

void Popup::SetClips(Animation* animator, AnimationClip* appear, AnimationClip* disappear) {
    m_animator = animator;
    if (!animator) return;
    if (IsAlive(appear)) {
        animator->AddClip(appear, appear->name());
        m_appearAnimation = appear;
    }
    if (IsAlive(disappear)) {
        animator->AddClip(disappear, disappear->name());
        m_disappearAnimation = disappear;
    }
}

void Popup::SetActing(bool acting) {
    if (PopupManager* m = m_popupManager.get()) m->SetPopupActing(acting);
}

bool Popup::Animating() {
    Animation* a = m_animator.get();
    return (a && a->isPlaying()) || m_sampling;
}

// A routine hosted by the manager can outlive the popup, which is why the routines below check a
// Ref to the popup after each wait.
RoutineHandle Popup::StartOnHost(Routine r) {
    MonoBehaviour* host = m_popupManager.get();
    if (!host) host = this;
    return host->StartRoutine(std::move(r));
}

void Popup::StopOnGoingRoutine() {
    RoutineScheduler::Stop(m_onGoingRoutine);
    m_onGoingRoutine = {};
}

void Popup::Open() {
    if (!ReadyToOpen()) return;
    m_isOpen = true;
    if (GameObject* content = Content()) content->SetActive(true);
    SetActing(true);
    // The clip starts before the sequence, whose first look at Animating would otherwise find
    // nothing playing and end at once.
    PlayAnimation(m_appearAnimation.get());
    // A close still under way must be stopped here, or its routine would switch the reopened
    // content off.
    StopOnGoingRoutine();
    m_onGoingRoutine = StartOnHost(OpenSequence());
}

void Popup::Close() {
    SetActing(true);
    PlayAnimation(m_disappearAnimation.get());
    StopOnGoingRoutine();
    m_onGoingRoutine = StartOnHost(CloseSequence());
}

void Popup::PlayAnimation(AnimationClip* clip) {
    Animation* a = m_animator.get();
    if (!a) return;
    // A clip played at time scale zero would stand still and keep the waiting sequence from
    // ending, so it is stepped by hand instead.
    if (!(Time::timeScale() > 0.f)) {
        // One clip is stepped at a time: a newer request replaces the one still running.
        if (m_samplingRoutine.IsRunning()) {
            RoutineScheduler::Stop(m_samplingRoutine);
            m_sampling = false;
        }
        m_samplingRoutine = StartOnHost(SampleAnimation(clip));
        return;
    }
    if (IsAlive(clip)) {
        a->AddClip(clip, clip->name());
        a->Play(clip->name());
    }
}

Routine Popup::SampleAnimation(AnimationClip* clip) {
    Ref<Popup> self(this);
    Ref<AnimationClip> clipRef(clip);
    Ref<Animation> anim(m_animator.get());
    if (!clipRef || !anim) co_return;
    m_sampling = true;
    // Both stored clips are taken out first, so that of the two only the requested one goes back
    // in. The identity check spares a different clip registered under the same name.
    for (AnimationClip* c : {m_appearAnimation.get(), m_disappearAnimation.get()})
        if (c && anim->GetClip(c->name()) == c) anim->RemoveClip(c->name());
    anim->AddClip(clip, clip->name());
    anim->set_clip(clip);
    co_await uianim::StepStatesByHand(anim);
    // Either the popup or its animator may have been destroyed during the stepping.
    if (!self || !anim) co_return;
    m_sampling = false;
}

Routine Popup::OpenSequence() {
    Ref<Popup> self(this);
    if (!m_appearAnimation) {
        SetActing(false);
        co_return;
    }
    while (Animating()) {
        co_await NextFrame{};
        if (!self) co_return;
    }
    SetActing(false);
}

Routine Popup::CloseSequence() {
    Ref<Popup> self(this);
    if (m_disappearAnimation) {
        while (Animating()) {
            co_await NextFrame{};
            if (!self) co_return;
        }
    }
    // No wait lies between these steps, so the lowered flag and the hidden content take effect in
    // the same frame.
    m_isOpen = false;
    SetActing(false);
    if (GameObject* content = Content()) content->SetActive(false);
}
