#pragma once
// The run's owned skills.
#include "foundation/Placeholder.h"
#include "foundation/SingletonBehaviour.h"
#include "hero/SkillData.h"

class Enemy;
class Skill;

class SkillManager : public SingletonBehaviour<SkillManager> {
public:
    void ResetSkillStates();
    void OnEnemyKilled(Enemy* enemy);
    void AddSkill(Skill* skill);
    template <class T>
    static int GetPlayerSkillCount() {
        placeholder::NotBuilt("SkillManager::GetPlayerSkillCount");
        return 0;
    }
    template <class T>
    static SkillData* GetPlayerSkillDataByType() {
        placeholder::NotBuilt("SkillManager::GetPlayerSkillDataByType");
        return nullptr;
    }
};
