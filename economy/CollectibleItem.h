#pragma once
// An item pickup of a run.
#include "engine/GameObject.h"

class CollectibleItem : public engine::MonoBehaviour {};
