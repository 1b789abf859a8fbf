#pragma once
// The equipped gear loadout.
class PlayerGear {
public:
    static void ClearGear();
    static void SaveEquippedGear();
};
