#include "FoundationTestTypes.h"

namespace foundationtest {
ENGINE_REGISTER(SingletonProbe);
ENGINE_REGISTER(TimeScaleProbe);
}  // namespace foundationtest
