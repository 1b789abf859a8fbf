/*
 * Implements the vector, rotation and colour operations on top of glm. Most of the work lies in
 * degenerate input: zero-length vectors, parallel directions and rounding past the domain of acos
 * get a defined result instead of a NaN. The Quat functions build on the Vec3 ones, and turn
 * degrees into radians where they call glm.
 */
#include "engine/Math.h"

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Vec3 {
float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    // Below this length the direction is mostly noise, so the result is zero; Quat's functions
    // test for that zero to detect an unusable axis or direction.
    return m > 1e-5f ? v / m : Vector3(0.f);
}
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
    Vector3 d = target - cur;
    float m = Magnitude(d);
    // The zero test matters when maxDelta is negative: the first test then fails and the division
    // below would be by zero.
    if (m <= maxDelta || m == 0.f) return target;
    return cur + d / m * maxDelta;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return Normalized(v) * maxLength;
    return v;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < Mathf::Epsilon) return v;
    // Dividing by the squared length lets n have any length above the cutoff.
    return v - n * (glm::dot(v, n) / sq);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can put the ratio just above 1 for parallel vectors, where acos would give NaN.
    float d = Mathf::Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(d) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    Vector3 c = glm::cross(from, to);
    // Parallel and opposite vectors have a zero cross product, which Sign counts as positive, so
    // opposite vectors give +180.
    float s = Mathf::Sign(axis.x * c.x + axis.y * c.y + axis.z * c.z);
    return a * s;
}
// n must have unit length; it is not normalised here.
Vector3 Reflect(const Vector3& dir, const Vector3& n) { return dir - 2.f * glm::dot(dir, n) * n; }
Vector3 RotateTowards(const Vector3& cur, const Vector3& target, float maxRadians, float maxMagnitude) {
    float lc = Magnitude(cur), lt = Magnitude(target);
    // Without a direction on both sides there is no angle to turn through, so this becomes a
    // straight move.
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(cur, target, maxMagnitude);
    Vector3 a = cur / lc, b = target / lt;
    float angle = std::acos(Mathf::Clamp(glm::dot(a, b), -1.f, 1.f));
    float len = Mathf::MoveTowards(lc, lt, maxMagnitude);
    if (angle <= maxRadians) return b * len;
    Vector3 axis = glm::cross(a, b);
    // Opposite vectors have no unique turning axis. Any perpendicular one will do: crossing with
    // up, or with right when a is itself nearly vertical.
    if (SqrMagnitude(axis) < 1e-12f) axis = std::fabs(a.y) < 0.99f ? glm::cross(a, up) : glm::cross(a, right);
    Quaternion r = glm::angleAxis(maxRadians, Normalized(axis));
    return (r * a) * len;
}
}  // namespace Vec3

namespace Quat {
Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    if (Vec3::SqrMagnitude(n) == 0.f) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}
Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}
Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
Vector3 EulerAngles(const Quaternion& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm stores columns first, so this swaps the indices to read as row, column.
    auto R = [&](int r, int c) { return m[c][r]; };
    // In the y * x * z order of Euler, row 1, column 2 holds -sin(x).
    float sx = Mathf::Clamp(-R(1, 2), -1.f, 1.f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // With x at plus or minus 90 degrees, y and z turn about the same line and only their
        // combination is known. z is set to 0 and y takes it all: Euler(90, 30, 10) reads back as
        // about (90, 20, 0).
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0.f;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.f);
        if (d < 0) d += 360.f;
        // A tiny negative angle would otherwise come out just under 360.
        if (d >= 359.9999f) d = 0.f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalized(forward);
    if (Vec3::SqrMagnitude(f) == 0.f) return Identity();
    Vector3 r = glm::cross(up, f);
    // When up is parallel to forward, another axis that cannot be parallel to f supplies the
    // sideways direction.
    if (Vec3::SqrMagnitude(r) < 1e-10f) r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3::right : Vec3::forward, f);
    r = Vec3::Normalized(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
    if (Vec3::SqrMagnitude(a) == 0.f || Vec3::SqrMagnitude(b) == 0.f) return Identity();
    return glm::rotation(a, b);
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping the sign blends along the shorter way.
    Quaternion bb = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(a * (1.f - t) + bb * t);
}
float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
    // Rotations closer than about 0.16 degrees count as equal, so RotateTowards snaps to its
    // target there.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // The step as a share of the whole angle: 30 of 90 degrees gives a third, and the cap at 1
    // prevents overshoot.
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
}  // namespace Quat

}  // namespace engine
