#pragma once
// A sound played from a scene object.
#include "engine/GameObject.h"

class SFX : public engine::MonoBehaviour {
public:
    void Play();
};
