#pragma once
// The scene's table of named sound requests.
#include "foundation/AudioClipData.h"
#include "foundation/SingletonBehaviour.h"

class GenericSFX : public SingletonBehaviour<GenericSFX> {
public:
    AudioClipData Error;
};
