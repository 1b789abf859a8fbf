#include "foundation/Placeholder.h"

#include <set>
#include <string>

#include "engine/Log.h"

void placeholder::NotBuilt(const char* operation) {
    static std::set<std::string> logged;
    if (logged.insert(operation).second) engine::Debug::Log(std::string(operation) + " is not built yet");
}
