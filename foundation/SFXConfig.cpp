/*
 * Play only logs that it is not built and returns null.
 */
#include "foundation/SFXConfig.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(SFXConfig);

engine::AudioSource* SFXConfig::Play(engine::GameObject*) {
    placeholder::NotBuilt("SFXConfig::Play");
    return nullptr;
}
