#pragma once
// The analytics facade of the game.
#include <string>

namespace Analytics {

class Main {
public:
    static std::string GetUniqueID();
};

}  // namespace Analytics
