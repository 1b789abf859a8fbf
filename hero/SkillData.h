#pragma once
// A skill and a number of points: owned points in the run's owned list, the
// skill's MaxCount at fill time in the available list.
#include <cstdint>

class Skill;

struct SkillData {
    // A library skill: it lives for the whole process.
    ::Skill* Skill = nullptr;
    int32_t Quantity = 0;
};
