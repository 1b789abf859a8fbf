#include "foundation/Placeholder.h"

#include <set>
#include <string>
#include <string_view>

#include "engine/Log.h"

void placeholder::NotBuilt(const char* operation) {
    // Looked up without building a string, so repeated calls do not allocate.
    static std::set<std::string, std::less<>> logged;
    if (logged.find(std::string_view(operation)) != logged.end()) return;
    logged.emplace(operation);
    engine::Debug::Log(std::string(operation) + " is not built yet");
}
