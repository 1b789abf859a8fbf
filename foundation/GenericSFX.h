#pragma once
// The scene's table of named sound requests.
#include <vector>

#include "foundation/AudioClipData.h"
#include "foundation/SingletonBehaviour.h"

class GenericSFX : public SingletonBehaviour<GenericSFX> {
public:
    std::vector<AudioClipData> CoinDrops;
    AudioClipData EnemyDeath;
};
