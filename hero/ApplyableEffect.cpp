#include "hero/ApplyableEffect.h"

ENGINE_REGISTER(ApplyableEffect);
