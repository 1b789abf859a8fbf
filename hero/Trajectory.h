#pragma once
// The aim line of an attack.
#include "engine/Math.h"
#include "engine/Reflection.h"

class Trajectory : public engine::MonoBehaviour {
    ENGINE_TYPE(Trajectory, engine::MonoBehaviour)
public:
    void SetEnabled(bool enabled);
    void Project(const engine::Vector3& dir);
    static void Reflect(engine::TypeBuilder<Trajectory>&) {}
};
