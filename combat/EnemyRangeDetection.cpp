#include "combat/EnemyRangeDetection.h"

ENGINE_REGISTER(EnemyRangeDetection);
