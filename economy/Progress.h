#pragma once
// Campaign progress.
#include <vector>

class Level;

class Progress {
public:
    static std::vector<Level*> GetAllUnlockedLevels();
};
