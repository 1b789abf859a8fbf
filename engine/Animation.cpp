/*
 * Plays named clips on components by advancing a clock per state and calling named operations when
 * that clock passes an event's time. Enabled components sit in one shared list; StepAll walks a
 * snapshot of it each animation phase, and Step then fades, advances, fires events and ends each
 * enabled state. Event handlers run game code that may stop, restart or remove what is being
 * walked, so the walk relies on snapshots, Refs and a per-state serial number to notice. States
 * are built from the clip fields on first need, which is why lookups by name go through
 * EnsureStates.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/CheckedFields.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/ScratchStack.h"
#include "engine/Time.h"

namespace engine {

// ---------------------------------------------------------------- wrap modes

const char* WrapModeName(WrapMode m) {
    switch (m) {
        case WrapMode::Default: return "Default";
        // Clamp has the same value as Once, so a mode read as "Clamp" is written back as "Once".
        case WrapMode::Once: return "Once";
        case WrapMode::Loop: return "Loop";
        case WrapMode::ClampForever: return "ClampForever";
    }
    return "Default";
}

// On a bad name, number or type the error is reported and out keeps the value it had.
void Codec<WrapMode>::Read(const Json& j, WrapMode& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Default") out = WrapMode::Default;
        else if (s == "Once" || s == "Clamp") out = WrapMode::Once;
        else if (s == "Loop") out = WrapMode::Loop;
        else if (s == "ClampForever") out = WrapMode::ClampForever;
        else ctx.Error("unknown wrap mode \"" + s + "\" (Default, Once, Clamp, Loop, ClampForever)");
    } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        // Only numbers that match an enumerator are cast; 3, for example, is an error rather than
        // a nameless mode that would save as "Default".
        if (v == 0 || v == 1 || v == 2 || v == 8) out = static_cast<WrapMode>(v);
        else ctx.Error("unknown wrap mode " + std::to_string(v));
    } else {
        ctx.Error("a wrap mode is a name or a number");
    }
}

// ---------------------------------------------------------------- events and clips

void AnimationEvent::Reflect(TypeBuilder<AnimationEvent>& t) {
    RangeField(t, "time", &AnimationEvent::time, 0.f);
    t.field("functionName", &AnimationEvent::functionName);
    t.field("stringParameter", &AnimationEvent::stringParameter)
        .field("floatParameter", &AnimationEvent::floatParameter)
        .field("intParameter", &AnimationEvent::intParameter)
        .field("objectReferenceParameter", &AnimationEvent::objectReferenceParameter);
}
ENGINE_REGISTER(AnimationEvent);

namespace {
void SortEvents(std::vector<AnimationEvent>& events) {
    // Stable, so events at the same time fire in the order they were authored.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}
}  // namespace

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    t.field("name", &AnimationClip::m_name);
    RangeField(t, "length", &AnimationClip::m_length, 0.f);
    t.field("wrapMode", &AnimationClip::m_wrapMode);
    // The events field is built by hand because reading it needs two extra passes: a check of each
    // entry, then a sort.
    FieldInfo f;
    f.name = "events";
    f.read = [](void* obj, const Json& j, LoadContext& ctx) {
        auto* clip = static_cast<AnimationClip*>(obj);
        Codec<std::vector<AnimationEvent>>::Read(j, clip->m_events, ctx);
        for (size_t i = 0; i < clip->m_events.size(); ++i)
            if (clip->m_events[i].functionName.empty()) {
                const std::string saved = ctx.fieldPath;
                ctx.fieldPath += "[" + std::to_string(i) + "]";
                ctx.Error("an animation event needs a functionName");
                ctx.fieldPath = saved;
            }
        // Sorted after the check, so the index in an error matches the entry's position in the
        // file.
        SortEvents(clip->m_events);
    };
    f.write = [](const void* obj, SaveContext& ctx) {
        return Codec<std::vector<AnimationEvent>>::Write(static_cast<const AnimationClip*>(obj)->m_events, ctx);
    };
    t.info.fields.push_back(std::move(f));
}
ENGINE_REGISTER(AnimationClip);

void AnimationClip::AddEvent(const AnimationEvent& e) {
    // Finds the first later event, so a new event lands behind those already at the same time, as
    // a stable sort would place it.
    auto it = std::upper_bound(m_events.begin(), m_events.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    m_events.insert(it, e);
}

void AnimationClip::set_events(std::vector<AnimationEvent> events) {
    SortEvents(events);
    m_events = std::move(events);
}

// ---------------------------------------------------------------- states

float AnimationState::length() const {
    const AnimationClip* c = m_clip.get();
    return c ? c->length() : 0.f;
}

void AnimationState::set_time(float t) {
    // A time that is not finite would spoil the cycle arithmetic in FireEvents.
    if (!std::isfinite(t)) return;
    m_time = t;
    // Moving to or before the event mark pulls the mark back, inclusively. With the mark at 0.6,
    // setting 0.2 makes events from 0.2 on due again, while setting 0.9 leaves the mark so the
    // events between still fire.
    if (t <= m_eventFrom) {
        m_eventFrom = t;
        m_eventInclusive = true;
    }
}

// Not wrapped to 0..1: a looping state at 2.0 s of a 0.8 s clip gives 2.5. A missing or
// zero-length clip gives 0.
float AnimationState::normalizedTime() const {
    const float l = length();
    return l > 0.f ? m_time / l : 0.f;
}

// A weight set by hand cancels a running fade, which would otherwise overwrite it at the next
// step.
void AnimationState::set_weight(float w) {
    m_weight = w;
    m_fadeRate = 0;
    m_fadeStop = false;
}

void AnimationState::set_enabled(bool e) {
    if (e == m_enabled) return;
    if (e) {
        Start();
    } else {
        // Unlike Halt, this keeps time and weight, so enabling the state again resumes where it
        // was. The new serial tells a running step that the state changed.
        m_enabled = false;
        ++m_serial;
    }
}

// AddState and AddClip copy the clip's mode into the state, so a clip set to Loop loops even when
// the component says Once. The component's mode counts only while the state's own is Default.
WrapMode AnimationState::effectiveWrapMode() const {
    if (m_wrapMode != WrapMode::Default) return m_wrapMode;
    if (m_owner && m_owner->m_wrapMode != WrapMode::Default) return m_owner->m_wrapMode;
    if (const AnimationClip* c = m_clip.get(); c && c->wrapMode() != WrapMode::Default) return c->wrapMode();
    return WrapMode::Once;
}

void AnimationState::Start() {
    m_enabled = true;
    // Step does not advance a state in the frame it started, so the first step shows the start
    // time itself.
    m_startFrame = Time::frameCount();
    m_eventFrom = m_time;
    // Makes an event exactly at the start time due, such as one at 0.
    m_eventInclusive = true;
    ++m_serial;
}

// Full reset: the next Start begins at time 0 with weight 0. Raising the serial also ends any
// event delivery in progress for this state.
void AnimationState::Halt() {
    m_enabled = false;
    m_time = 0;
    m_weight = 0;
    m_fadeRate = 0;
    m_fadeStop = false;
    m_eventFrom = 0;
    m_eventInclusive = true;
    ++m_serial;
}

// ---------------------------------------------------------------- component

namespace {
std::vector<Ref<Animation>>& Live() {
    // Never destroyed, so an Animation destroyed during process exit can still unlist itself.
    static std::vector<Ref<Animation>>& v = *new std::vector<Ref<Animation>>();
    return v;
}
void Unlist(Animation* a) {
    auto& v = Live();
    // Also drops entries whose component is already gone.
    std::erase_if(v, [a](const Ref<Animation>& r) { return !r || r.get() == a; });
}
void HookPhase() {
    static bool hooked = false;
    // Each enabled component calls this, but one subscription must serve them all, or StepAll
    // would run several times a frame.
    if (hooked) return;
    hooked = true;
    Player::animationPhase().Subscribe([] { Animation::StepAll(); });
}
const bool g_resetRegistered = (EngineReset::Register("Animation", [] { Live().clear(); }), true);
constexpr int kMaxLoopCyclesPerStep = 1000;
}  // namespace

Animation::Animation() = default;
Animation::~Animation() { Unlist(this); }

void Animation::Reflect(TypeBuilder<Animation>& t) {
    t.field("m_clip", &Animation::m_clip)
        .field("m_clips", &Animation::m_clips)
        .field("m_playAutomatically", &Animation::m_playAutomatically)
        .field("m_wrapMode", &Animation::m_wrapMode)
        .field("m_cullingType", &Animation::m_cullingType);
}
ENGINE_REGISTER(Animation);

void Animation::EngineAwake() { EnsureStates(); }

void Animation::EngineEnable() {
    (void)g_resetRegistered;
    HookPhase();
    // Removing first keeps each component listed once, so it is not stepped twice in a frame.
    Unlist(this);
    Live().emplace_back(this);
    if (m_playAutomatically && m_clip) Play();
}

void Animation::EngineDisable() {
    Unlist(this);
    Stop();
}

void Animation::EngineDestroy() { Unlist(this); }

void Animation::EnsureStates() {
    if (m_statesBuilt) return;
    // Set before the loop because GetState calls EnsureStates again; setting it later would
    // recurse without end.
    m_statesBuilt = true;
    // The first clip with a given name wins; later ones with that name get no state. The default
    // clip is added last, if its name is still free.
    for (const auto& c : m_clips)
        if (AnimationClip* clip = c.get(); clip && !GetState(clip->name())) AddState(clip, clip->name());
    if (AnimationClip* d = m_clip.get(); d && !GetState(d->name())) AddState(d, d->name());
}

AnimationState* Animation::AddState(AnimationClip* clip, const std::string& name) {
    auto s = std::make_unique<AnimationState>();
    s->m_owner = this;
    s->m_name = name;
    s->m_clip = clip;
    s->m_wrapMode = clip->wrapMode();
    // m_stateList must mirror m_states in content and order; RemoveClip updates both too.
    m_stateList.push_back(s.get());
    m_states.push_back(std::move(s));
    return m_states.back().get();
}

void Animation::AddClip(AnimationClip* clip) {
    if (clip) AddClip(clip, clip->name());
}

void Animation::AddClip(AnimationClip* clip, const std::string& name) {
    EnsureStates();
    if (!IsAlive(clip)) {
        Debug::LogError("Animation.AddClip on '" + (gameObject() ? gameObject()->name() : std::string()) +
                        "': no clip for '" + name + "'");
        return;
    }
    if (AnimationState* s = GetState(name)) {
        // Halt comes before the swap so the old clip's time, fade and event mark do not carry over
        // to the new one.
        s->Halt();
        s->m_clip = clip;
        s->m_wrapMode = clip->wrapMode();
    } else {
        AddState(clip, name);
    }
    // Only a clip registered under its own name joins the m_clips field; an alias exists just as a
    // state.
    if (name == clip->name() && std::find(m_clips.begin(), m_clips.end(), Ref<AnimationClip>(clip)) == m_clips.end())
        m_clips.emplace_back(clip);
}

void Animation::RemoveClip(const std::string& name) {
    EnsureStates();
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if ((*it)->m_name != name) continue;
        AnimationClip* clip = (*it)->clip();
        (*it)->Halt();
        (*it)->m_owner = nullptr;
        std::erase(m_stateList, it->get());
        // The state is parked, not freed, since a step or a handler may still hold its pointer.
        // The next Step of this component frees it.
        m_removed.push_back(std::move(*it));
        m_states.erase(it);
        if (clip && clip->name() == name) std::erase(m_clips, Ref<AnimationClip>(clip));
        return;
    }
}

void Animation::RemoveClip(AnimationClip* clip) {
    EnsureStates();
    // Names are gathered first because removing by name erases from m_states, which would break
    // this loop.
    std::vector<std::string> names;
    for (auto& s : m_states)
        if (s->clip() == clip) names.push_back(s->m_name);
    for (auto& n : names) RemoveClip(n);
    std::erase(m_clips, Ref<AnimationClip>(clip));
}

AnimationClip* Animation::GetClip(const std::string& name) {
    AnimationState* s = GetState(name);
    return s ? s->clip() : nullptr;
}

int Animation::GetClipCount() {
    EnsureStates();
    return static_cast<int>(m_states.size());
}

AnimationState* Animation::GetState(const std::string& name) {
    EnsureStates();
    for (auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}

const std::vector<AnimationState*>& Animation::states() {
    EnsureStates();
    return m_stateList;
}

bool Animation::Play() {
    AnimationClip* d = m_clip.get();
    if (!d) return false;
    // Covers a default clip assigned after the states were built.
    if (!GetState(d->name())) AddState(d, d->name());
    return Play(d->name());
}

bool Animation::Play(const std::string& name) {
    AnimationState* target = GetState(name);
    if (!target) {
        Debug::LogWarning("Animation on '" + (gameObject() ? gameObject()->name() : std::string()) +
                          "' has no clip named '" + name + "'");
        return false;
    }
    // The other states are reset to time 0, not paused.
    for (auto& s : m_states)
        if (s.get() != target && s->m_enabled) s->Halt();
    // A playing target keeps its time; the lines below only end its fade and give it full weight.
    if (!target->m_enabled) target->Start();
    target->m_weight = 1;
    target->m_fadeRate = 0;
    target->m_fadeStop = false;
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
    // Written as a negation so that NaN also takes the immediate path.
    if (!(fadeLength > 0.f)) return Play(name);
    AnimationState* target = GetState(name);
    if (!target) {
        Debug::LogWarning("Animation on '" + (gameObject() ? gameObject()->name() : std::string()) +
                          "' has no clip named '" + name + "'");
        return false;
    }
    for (auto& s : m_states) {
        if (s.get() == target || !s->m_enabled) continue;
        // With no weight there is nothing to fade, and a rate of 0 would leave the state running,
        // so it stops now.
        if (s->m_weight <= 0.f) {
            s->Halt();
            continue;
        }
        s->m_fadeTarget = 0;
        // Each state gets its own rate so all reach 0 together: weight 0.6 over 0.3 s falls by 2
        // per second.
        s->m_fadeRate = s->m_weight / fadeLength;
        s->m_fadeStop = true;
    }
    // A target already playing, even one fading out, keeps its time and fades up from its current
    // weight.
    if (!target->m_enabled) {
        target->Start();
        target->m_weight = 0;
    }
    target->m_fadeStop = false;
    target->m_fadeTarget = 1;
    target->m_fadeRate = std::fabs(1.f - target->m_weight) / fadeLength;
    // A rate of 0 means no fade to Step, so the final weight is settled here.
    if (target->m_fadeRate == 0.f) target->m_weight = 1;
    return true;
}

bool Animation::IsPlaying(const std::string& name) {
    AnimationState* s = GetState(name);
    return s && s->m_enabled;
}

bool Animation::isPlaying() {
    EnsureStates();
    for (auto& s : m_states)
        if (s->m_enabled) return true;
    return false;
}

void Animation::Stop() {
    for (auto& s : m_states) s->Halt();
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->Halt();
}

void Animation::Rewind() {
    for (auto& s : m_states) s->set_time(0);
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->set_time(0);
}

// ---------------------------------------------------------------- stepping

namespace {
// The animations and states a step walks (an event handler may add or remove them).
ScratchStack<Ref<Animation>>& LiveScratch() {
    static ScratchStack<Ref<Animation>>& s = *new ScratchStack<Ref<Animation>>();
    return s;
}
ScratchStack<AnimationState*>& StateScratch() {
    static ScratchStack<AnimationState*>& s = *new ScratchStack<AnimationState*>();
    return s;
}
}  // namespace

void Animation::StepAll() {
    // A component enabled by a handler during the walk waits for the next step; one disabled or
    // destroyed is skipped by the check below.
    ScratchStack<Ref<Animation>>::Scope live(LiveScratch(), Live());
    const float dt = Time::deltaTime();
    for (auto& r : live.list()) {
        Animation* a = r.get();
        if (a && a->isActiveAndEnabled()) a->Step(dt);
    }
}

void Animation::Step(float dt) {
    // States removed since the last step are freed here, before any new pointers are taken.
    m_removed.clear();
    ScratchStack<AnimationState*>::Scope scope(StateScratch(), m_stateList);
    const std::vector<AnimationState*>& snapshot = scope.list();
    Ref<Animation> self(this);
    const int64_t frame = Time::frameCount();
    for (AnimationState* s : snapshot) {
        // A handler may have destroyed this component, and with it the states in the snapshot, so
        // this test must precede any use of s.
        if (!self) return;
        if (s->m_owner != this || !s->m_enabled) continue;
        if (s->m_fadeRate > 0.f) {
            s->m_weight = s->m_fadeTarget > s->m_weight ? std::min(s->m_fadeTarget, s->m_weight + s->m_fadeRate * dt)
                                                        : std::max(s->m_fadeTarget, s->m_weight - s->m_fadeRate * dt);
            // Exact comparison works because min and max clamp to the target: weight 0.05 falling
            // at 2 per second for 0.1 s becomes 0, not -0.15.
            if (s->m_weight == s->m_fadeTarget) {
                s->m_fadeRate = 0;
                if (s->m_fadeStop && s->m_weight <= 0.f) {
                    s->Halt();
                    continue;
                }
            }
        }
        // A negative speed moves time backwards; FireEvents then sends nothing.
        if (s->m_startFrame != frame) s->m_time += dt * s->m_speed;
        const uint32_t serial = s->m_serial;
        if (!FireEvents(s, s->m_eventFrom, s->m_eventInclusive, s->m_time)) continue;
        if (!self) return;
        // If a handler stopped, restarted or removed the state, its new bookkeeping must not be
        // overwritten below.
        if (s->m_serial != serial || s->m_owner != this) continue;
        // Events up to and including this time are done, so the next step looks strictly after it.
        s->m_eventFrom = s->m_time;
        s->m_eventInclusive = false;
        if (s->effectiveWrapMode() == WrapMode::Once) {
            // Checked after the events, so one at the very end of the clip still fires. Playing
            // backwards ends at 0 instead of at the length.
            const bool ended = s->m_speed >= 0.f ? s->m_time >= s->length() : s->m_time <= 0.f;
            if (ended) s->Halt();
        }
    }
}

// Sends the events between from and to, in two passes: the first only asks whether one is due, the
// second delivers.
bool Animation::FireEvents(AnimationState* s, float from, bool inclusive, float to) {
    AnimationClip* clip = s->clip();
    if (!clip || clip->events().empty() || to < from) return true;
    Ref<Animation> self(this);
    Ref<AnimationClip> clipRef(clip);
    const uint32_t serial = s->m_serial;
    const float length = clip->length();
    auto due = [&](float t) { return (inclusive ? t >= from : t > from) && t <= to; };
    const bool loop = s->effectiveWrapMode() == WrapMode::Loop && length > 0.f;
    // Calls fn(event) for each event of the list due in this step, in order, until fn returns false.
    auto forDue = [&](const std::vector<AnimationEvent>& list, auto&& fn) {
        if (loop) {
            // Time is not wrapped, so each cycle between the two ends is visited. For length 0.8,
            // going from 0.7 to 0.9 covers cycles 0 and 1, and an event at 0.05 is due in cycle 1
            // at 0.85.
            int64_t c0 = static_cast<int64_t>(std::floor(from / length));
            const int64_t c1 = static_cast<int64_t>(std::floor(to / length));
            // Bounds the work after a large time jump: going from cycle 0 to 5000 starts at cycle
            // 4000 and skips the events before it.
            c0 = std::max(c0, c1 - kMaxLoopCyclesPerStep);
            for (int64_t c = c0; c <= c1; ++c)
                for (const auto& e : list) {
                    if (e.time > length) continue;
                    // Computed in double so that a high cycle count loses less precision before
                    // the result is rounded to float.
                    const float t = static_cast<float>(static_cast<double>(c) * length + e.time);
                    if (due(t) && !fn(e)) return false;
                }
        } else {
            for (const auto& e : list)
                if (e.time <= length && due(e.time) && !fn(e)) return false;
        }
        return true;
    };
    // Most steps pass no event: the list is copied (handlers may add events) only when one is due.
    if (forDue(clip->events(), [](const AnimationEvent&) { return false; })) return true;
    const std::vector<AnimationEvent> events = clip->events();
    // Delivery stops as soon as the component, the clip or the state's current run is gone. The
    // self test comes first because s may be freed along with the component.
    return forDue(events, [&](const AnimationEvent& e) {
        SendEvent(e, clip);
        return self && clipRef && s->m_serial == serial && s->m_owner == this;
    });
}

std::vector<AnimationClip*> Animation::clips() const {
    std::vector<AnimationClip*> out;
    auto add = [&out](AnimationClip* c) {
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    add(m_clip.get());
    for (const auto& c : m_clips) add(c.get());
    return out;
}

void Animation::SendEvent(const AnimationEvent& e, const AnimationClip* clip) {
    GameObject* g = gameObject();
    if (!g) return;
    // Both names are copied up front, since a handler may destroy the object or the clip before
    // the error below needs them.
    const std::string objectName = g->name();
    const std::string clipName = clip->name();
    std::vector<Ref<Component>> receivers;
    // Held as Refs because one receiver may remove another; those gone by their turn are skipped.
    for (auto& c : g->components()) receivers.emplace_back(c.get());
    bool received = false;
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        const TypeInfo* ti = c->GetTypeInfo();
        // Each component that has the operation is called, not just the first.
        const OperationInfo* op = ti ? ti->FindOperation(e.functionName) : nullptr;
        if (!op) continue;
        received = true;
        // Stays null when the operation's argument kind is none of those below. For bool, any
        // intParameter other than 0 gives true.
        Json arg;
        Object* objArg = nullptr;
        if (op->argumentKind == "int") arg = e.intParameter;
        else if (op->argumentKind == "bool") arg = e.intParameter != 0;
        else if (op->argumentKind == "float") arg = e.floatParameter;
        else if (op->argumentKind == "string") arg = e.stringParameter;
        else if (op->argumentKind == "object") objArg = e.objectReferenceParameter.get();
        op->call(c, arg, objArg);
    }
    if (!received)
        Debug::LogError("animation event '" + e.functionName + "' of clip '" + clipName + "' on '" + objectName +
                        "' has no receiver");
}

}  // namespace engine
