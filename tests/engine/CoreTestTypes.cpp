/*
 * Holds the one journal and registers both component types.
 */
#include "CoreTestTypes.h"

namespace coretest {
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}
ENGINE_REGISTER(Recorder);
ENGINE_REGISTER(Holder);
}  // namespace coretest
