#pragma once
// The game's analytics session facts.
#include <cstdint>
#include <string>

namespace Analytics {

class Main {
public:
    // Time stamps stored under "FirstLoginTime" and "MostRecentLoginTime".
    static int64_t FirstLoginTime();
    static int64_t MostRecentLoginTime();
    // A new unique identifier, used as the funnel id of an economy event.
    static std::string GetUniqueID();
};

}  // namespace Analytics
