#pragma once
// Tints every renderer of a hit actor and later restores its colours.
#include "engine/Reflection.h"

class MeshColorController : public engine::MonoBehaviour {
    ENGINE_TYPE(MeshColorController, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<MeshColorController>& t);
};
