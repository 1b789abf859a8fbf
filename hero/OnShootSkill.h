#pragma once
// A skill that works on every volley's damage packet before it is fired.
#include "hero/Skill.h"

class AttackData;
class Destroyable;

class OnShootSkill : public Skill {
public:
    virtual void Perform(AttackData& aData, Destroyable* target);
};
