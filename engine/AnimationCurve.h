#pragma once
// Keyframed curves with Hermite tangents.
// Authored as {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]}.
// Keyframe fields: time, value, inTangent, outTangent. AnimationCurve fields: keys.
#include <vector>

#include "engine/Reflection.h"

namespace engine {

struct Keyframe {
    ENGINE_RECORD(Keyframe)
public:
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    Keyframe() = default;
    Keyframe(float t, float v, float in = 0.f, float out = 0.f) : time(t), value(v), inTangent(in), outTangent(out) {}
    static void Reflect(TypeBuilder<Keyframe>& t);
};

// Evaluates between keys with cubic Hermite segments; before the first key and after
// the last it holds the end values. An infinite tangent makes its segment a step.
class AnimationCurve {
    ENGINE_RECORD(AnimationCurve)
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    // Inserts in time order; returns the index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    int length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const { return m_keys[static_cast<size_t>(index)]; }
    const std::vector<Keyframe>& keys() const { return m_keys; }
    // Replaces the keys, sorted by time.
    void set_keys(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Zero tangents at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    static void Reflect(TypeBuilder<AnimationCurve>& t);

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace engine
