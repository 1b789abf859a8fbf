#pragma once
// More coins: each point adds to the coin drop stat.
#include "hero/Skill.h"

class Skill_Greed : public Skill {
    ENGINE_TYPE(Skill_Greed, Skill)
public:
    static constexpr float CoinDropAddition = 100.f;

    void AddPassiveAttributes() override;
};
