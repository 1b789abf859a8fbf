/*
 * Lays out a line renderer's points step by step from the object's position, lifting them slightly
 * above the ground, and cuts the line at the first obstacle ahead.
 */
#include "hero/Trajectory.h"

#include "engine/Physics.h"

using namespace engine;

void Trajectory::Reflect(TypeBuilder<Trajectory>& t) {
    t.field("m_lineRenderer", &Trajectory::m_lineRenderer)
        .field("m_steps", &Trajectory::m_steps)
        .field("m_stepLength", &Trajectory::m_stepLength)
        .field("m_bounce", &Trajectory::m_bounce)
        .field("m_hitLayer", &Trajectory::m_hitLayer);
}
ENGINE_REGISTER(Trajectory);

void Trajectory::SetEnabled(bool enabled) {
    if (LineRenderer* line = m_lineRenderer.get()) line->set_enabled(enabled);
}

void Trajectory::Project(const Vector3& dir) {
    LineRenderer* line = m_lineRenderer.get();
    if (!line) return;
    line->set_positionCount(m_steps > 0 ? m_steps : 0);
    if (m_steps <= 0) return;
    Vector3 current = transform()->position();
    Vector3 drawn = current;
    for (int index = 0; index < m_steps; ++index) {
        const Vector3 next = current + dir * m_stepLength;
        // Without ground within 1 unit below, drawn keeps its last value and the point repeats the
        // previous one.
        if (Physics::Raycast(next, Vec3::down, 1.f, m_hitLayer, QueryTriggerInteraction::Ignore))
            drawn = next + Vec3::up * 0.12f;
        const Vector3 to = next - current;
        // A zero step has no direction to normalise, so the forward ray is skipped.
        if (Vec3::SqrMagnitude(to) > 0.f &&
            Physics::Raycast(current, Vec3::Normalized(to), 1.f, m_hitLayer, QueryTriggerInteraction::Ignore)) {
            // Only the points set so far stay: an obstacle met at index 3 leaves points 0 to 2,
            // one at index 0 leaves none.
            line->set_positionCount(index);
            return;
        }
        line->SetPosition(index, drawn);
        current = next;
    }
}
