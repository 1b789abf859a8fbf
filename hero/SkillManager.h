#pragma once
// The run's owned skills.
#include "foundation/Placeholder.h"
#include "foundation/SingletonBehaviour.h"
#include "hero/SkillData.h"

#include <vector>

#include "hero/OnShootSkill.h"

class Enemy;
class Projectile;

class SkillManager : public SingletonBehaviour<SkillManager> {
public:
    // One entry per owned point of each on-shot skill.
    std::vector<engine::Ref<OnShootSkill>> OnShootSkills;

    void ResetSkillStates();
    // Copies the owned projectile skills onto an armed hero projectile.
    void OnProjectileSpawned(Projectile* projectile);
    void OnEnemyKilled(Enemy* enemy);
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
