#pragma once
// The aim line of an attack.
#include <cstdint>

#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

class Trajectory : public engine::MonoBehaviour {
    ENGINE_TYPE(Trajectory, engine::MonoBehaviour)
public:
    engine::Ref<engine::LineRenderer> m_lineRenderer;
    int m_steps = 0;
    float m_stepLength = 1.f;
    bool m_bounce = false;
    uint32_t m_hitLayer = 0;

    // Shows or hides the line.
    void SetEnabled(bool enabled);
    // Lays the line out along dir up to the first wall.
    void Project(const engine::Vector3& dir);
    static void Reflect(engine::TypeBuilder<Trajectory>& t);
};
