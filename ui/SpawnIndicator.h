#pragma once
// The ground marker shown where enemies are about to appear.
#include "engine/GameObject.h"

class SpawnIndicator : public engine::MonoBehaviour {};
