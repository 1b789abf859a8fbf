#pragma once
// A tap target of the first-time guidance, known by its ID.
#include <string>

#include "engine/GameObject.h"
#include "engine/Reflection.h"

class FTUEObject : public engine::MonoBehaviour {
    ENGINE_TYPE(FTUEObject, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<FTUEObject>& t);
    std::string ID;
};
