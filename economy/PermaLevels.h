#pragma once
// The account levels.
class PermaLevels {
public:
    static void OnLevelEnd();
};
