#pragma once
// The player's stats.
class Attributes {
public:
    static void Initialize();
    static void SetImmortality(bool immortal);
};
