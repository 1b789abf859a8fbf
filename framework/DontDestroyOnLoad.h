#pragma once
// Marks its object to survive scene loads when it wakes.
#include "engine/GameObject.h"
#include "engine/Reflection.h"

namespace QMX {

class DontDestroyOnLoad : public engine::MonoBehaviour {
    ENGINE_TYPE(DontDestroyOnLoad, engine::MonoBehaviour)

public:
    void Awake() override;
};

}  // namespace QMX
