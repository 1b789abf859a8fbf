/*
 * Stores a curve as keys sorted by time and evaluates it with cubic Hermite segments. Loading, the
 * constructor and the factory functions all go through set_keys, which sorts, and AddKey inserts
 * in place, so Evaluate can find its segment by binary search.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Keyframe::Reflect(TypeBuilder<Keyframe>& t) {
    t.field("time", &Keyframe::time)
        .field("value", &Keyframe::value)
        .field("inTangent", &Keyframe::inTangent)
        .field("outTangent", &Keyframe::outTangent);
}
ENGINE_REGISTER(Keyframe);

namespace {
void SortKeys(std::vector<Keyframe>& keys) {
    // Keys with equal times keep their given order, which decides the value at that time: the last
    // of them wins in the middle of a curve.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}
}  // namespace

void AnimationCurve::Reflect(TypeBuilder<AnimationCurve>& t) {
    FieldInfo f;
    f.name = "keys";
    f.read = [](void* obj, const Json& j, LoadContext& ctx) {
        auto* curve = static_cast<AnimationCurve*>(obj);
        std::vector<Keyframe> keys;
        Codec<std::vector<Keyframe>>::Read(j, keys, ctx);
        // Checked before set_keys sorts, so the reported index is the key's position in the file.
        for (size_t i = 0; i < keys.size(); ++i)
            if (!std::isfinite(keys[i].time) || !std::isfinite(keys[i].value)) {
                std::string saved = ctx.fieldPath;
                ctx.fieldPath += "[" + std::to_string(i) + "]";
                ctx.Error("a key needs a finite time and value");
                ctx.fieldPath = saved;
            }
        curve->set_keys(std::move(keys));
    };
    f.write = [](const void* obj, SaveContext& ctx) {
        return Codec<std::vector<Keyframe>>::Write(static_cast<const AnimationCurve*>(obj)->m_keys, ctx);
    };
    t.info.fields.push_back(std::move(f));
}
ENGINE_REGISTER(AnimationCurve);

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    SortKeys(keys);
    m_keys = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // Unlike set_keys, adding a single key refuses a time already taken. A successful insert
    // shifts the index of each later key by one.
    if (it != m_keys.end() && it->time == key.time) return -1;
    it = m_keys.insert(it, key);
    return static_cast<int>(it - m_keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    // An index out of range is ignored.
    if (index >= 0 && index < length()) m_keys.erase(m_keys.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.f;
    if (m_keys.size() == 1 || time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // For a time inside the curve this is the first key strictly later, so the key before it is at
    // or before the time and the two bound the segment.
    auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.f) return k1.value;
    // A step holds the left value until the right key's time is reached.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Weights for the two values and two tangents. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they are scaled by dt to fit s. Linear(0, 0, 2, 10)
    // at 0.5 gives 1.40625 + 1.5625 - 0.46875 = 2.5.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope, so one key with the first value is kept.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    // The keys' default tangents are 0. From (0, 0) to (2, 10), time 0.5 gives 1.5625, where a
    // straight line gives 2.5.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

}  // namespace engine
