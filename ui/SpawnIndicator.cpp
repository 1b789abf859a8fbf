#include "ui/SpawnIndicator.h"

ENGINE_REGISTER(SpawnIndicator);
