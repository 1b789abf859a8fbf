#pragma once
// Clip-based animation: clips as data assets, the named-clip component with its
// per-clip states, and clip events that call a named operation on the
// components of the playing object. Headless: clips keep time, no bones move.
//
// AnimationClip asset file (resources/Animations/<Name>.json):
//   {"type": "AnimationClip", "fields": {"name": "Hero_Attack", "length": 0.8, "wrapMode": "Loop",
//     "events": [{"time": 0.4, "functionName": "Attack"}]}}
//   fields: name (defaults to the file name), length (seconds, >= 0), wrapMode ("Default", "Once",
//   "Clamp", "Loop", "ClampForever" or their numbers 0, 1, 1, 2, 8), events.
// AnimationEvent fields: time, functionName, stringParameter, floatParameter, intParameter,
//   objectReferenceParameter.
// Animation component fields: m_clip (default clip), m_clips, m_playAutomatically (true),
//   m_wrapMode (Default), m_cullingType (AlwaysAnimate 0, BasedOnRenderers 1; headless every
//   renderer counts as visible).
#include <memory>
#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, ClampForever = 8 };
enum class AnimationCullingType { AlwaysAnimate = 0, BasedOnRenderers = 1 };

const char* WrapModeName(WrapMode m);

template <>
struct Codec<WrapMode> {
    static void Read(const Json& j, WrapMode& out, LoadContext& ctx);
    static Json Write(const WrapMode& v, SaveContext&) { return WrapModeName(v); }
};

struct AnimationEvent {
    ENGINE_RECORD(AnimationEvent)
public:
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
    Ref<Object> objectReferenceParameter;
    static void Reflect(TypeBuilder<AnimationEvent>& t);
};

class AnimationClip : public ScriptableObject {
    ENGINE_TYPE(AnimationClip, ScriptableObject)
public:
    float length() const { return m_length; }
    void set_length(float l) { m_length = l > 0.f ? l : 0.f; }
    WrapMode wrapMode() const { return m_wrapMode; }
    void set_wrapMode(WrapMode m) { m_wrapMode = m; }
    const std::vector<AnimationEvent>& events() const { return m_events; }
    // Kept in time order; takes effect for states already playing the clip.
    void AddEvent(const AnimationEvent& e);
    void set_events(std::vector<AnimationEvent> events);

    static void Reflect(TypeBuilder<AnimationClip>& t);

private:
    float m_length = 0;
    WrapMode m_wrapMode = WrapMode::Default;
    std::vector<AnimationEvent> m_events;
};

class Animation;

// Playback of one clip on one Animation component.
class AnimationState {
public:
    const std::string& name() const { return m_name; }
    AnimationClip* clip() const { return m_clip.get(); }
    float length() const;
    // Seconds into the clip; a looping state keeps counting past its length.
    float time() const { return m_time; }
    // Setting the time forward lets the events in between fire at the next animation step;
    // setting it back re-arms the events from the new time.
    void set_time(float t);
    float normalizedTime() const;
    void set_normalizedTime(float t) { set_time(t * length()); }
    float speed() const { return m_speed; }
    void set_speed(float s) { m_speed = s; }
    float weight() const { return m_weight; }
    void set_weight(float w);
    bool enabled() const { return m_enabled; }
    void set_enabled(bool e);
    // Default reads the component's wrap mode, then the clip's; Once when all are Default.
    WrapMode wrapMode() const { return m_wrapMode; }
    void set_wrapMode(WrapMode m) { m_wrapMode = m; }
    WrapMode effectiveWrapMode() const;

private:
    friend class Animation;
    void Start();
    void Halt();
    Animation* m_owner = nullptr;
    std::string m_name;
    Ref<AnimationClip> m_clip;
    float m_time = 0;
    float m_speed = 1;
    float m_weight = 0;
    bool m_enabled = false;
    WrapMode m_wrapMode = WrapMode::Default;
    // Event bookkeeping: events after m_eventFrom (or at it when m_eventInclusive) are due.
    float m_eventFrom = 0;
    bool m_eventInclusive = true;
    int64_t m_startFrame = -1;
    uint32_t m_serial = 0;
    // Cross-fade: weight moves to m_fadeTarget at m_fadeRate per second; stops at 0 when m_fadeStop.
    float m_fadeTarget = 1;
    float m_fadeRate = 0;
    bool m_fadeStop = false;
};

class Animation : public Behaviour {
    ENGINE_TYPE(Animation, Behaviour)
public:
    Animation();
    ~Animation() override;

    AnimationClip* clip() const { return m_clip.get(); }
    void set_clip(AnimationClip* c) { m_clip = c; }
    bool playAutomatically() const { return m_playAutomatically; }
    void set_playAutomatically(bool p) { m_playAutomatically = p; }
    WrapMode wrapMode() const { return m_wrapMode; }
    void set_wrapMode(WrapMode m) { m_wrapMode = m; }
    AnimationCullingType cullingType() const { return m_cullingType; }
    void set_cullingType(AnimationCullingType c) { m_cullingType = c; }

    // Registers a clip under a name (its own name by default); an existing state of that name
    // takes the new clip and stops.
    void AddClip(AnimationClip* clip, const std::string& name);
    void AddClip(AnimationClip* clip);
    void RemoveClip(const std::string& name);
    // Removes every state playing this clip.
    void RemoveClip(AnimationClip* clip);
    AnimationClip* GetClip(const std::string& name);
    int GetClipCount();
    // The default clip and every added one, each once.
    std::vector<AnimationClip*> clips() const;
    AnimationState* operator[](const std::string& name) { return GetState(name); }
    AnimationState* GetState(const std::string& name);
    // Every state, in the order the clips were added (the list changes as clips are added or removed).
    const std::vector<AnimationState*>& states();

    // Plays the default clip; false when there is none.
    bool Play();
    // Stops the other states and plays this one at full weight; a state already playing
    // is not rewound. False when no clip has that name.
    bool Play(const std::string& name);
    // Fades this state in and every other one out over fadeLength seconds of game time;
    // the others stop when their weight reaches 0.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    bool IsPlaying(const std::string& name);
    bool isPlaying();
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);

    static void Reflect(TypeBuilder<Animation>& t);

    // The animation step of a frame, for every live component (the runner calls it).
    static void StepAll();

protected:
    void EngineAwake() override;
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

private:
    friend class AnimationState;
    void EnsureStates();
    AnimationState* AddState(AnimationClip* clip, const std::string& name);
    void Step(float dt);
    // False when the component or the state went away or restarted during a handler.
    bool FireEvents(AnimationState* s, float from, bool inclusive, float to);
    void SendEvent(const AnimationEvent& e, const AnimationClip* clip);

    Ref<AnimationClip> m_clip;
    std::vector<Ref<AnimationClip>> m_clips;
    bool m_playAutomatically = true;
    WrapMode m_wrapMode = WrapMode::Default;
    AnimationCullingType m_cullingType = AnimationCullingType::AlwaysAnimate;

    std::vector<std::unique_ptr<AnimationState>> m_states;
    std::vector<AnimationState*> m_stateList;  // m_states as plain pointers, for states()
    std::vector<std::unique_ptr<AnimationState>> m_removed;  // kept until the next step: handlers may hold them
    bool m_statesBuilt = false;
};

}  // namespace engine
