#pragma once
// One owned skill of the run.
class Skill;

struct SkillData {
    ::Skill* Skill = nullptr;
};
