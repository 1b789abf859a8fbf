#pragma once
// The run's skills: owned points, the skills this run can offer, the
// level-up offer, and the copying of projectile skills onto hero shots.
// One per run scene; the skill objects themselves belong to SkillLibrary.
#include <deque>
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "hero/Skill.h"
#include "hero/SkillData.h"

class Enemy;
class Projectile;

class SkillManager : public SingletonBehaviour<SkillManager> {
    ENGINE_TYPE(SkillManager, engine::MonoBehaviour)
public:
    using SkillData = ::SkillData;

    // In order of first touch; a deque so that handed-out entries stay valid.
    std::deque<SkillData> PlayerSkills;
    std::vector<SkillData> AvailableSkills;
    // One entry per owned point, in order of adding.
    std::vector<ProjectileSkill*> ProjectileSkills;
    std::vector<OnShootSkill*> OnShootSkills;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddSkill(Skill* skill);
    void RemoveSkill(Skill* skill);
    void PopulateAvailableSkills();
    void OnProjectileSpawned(Projectile* projectile);
    void OnEnemyKilled(Enemy* enemy);
    void ResetSkillStates();

    // The owned entry of that skill, created at 0 when missing; none without a manager or skill.
    static SkillData* GetPlayerSkillData(Skill* skill);
    // Up to count distinct eligible skills, in draw order; fewer (or none) when fewer are eligible.
    static std::vector<Skill*> GetRandomSkills(int count);
    // Any skill of the current world; none when the world lists none.
    static Skill* GetRandomSkill();

    template <class T>
    static SkillData* GetPlayerSkillDataByType() {
        SkillManager* manager = Instance();
        if (!manager) return nullptr;
        for (SkillData& data : manager->PlayerSkills)
            if (dynamic_cast<T*>(data.Skill)) return &data;
        return nullptr;
    }
    template <class T>
    static int GetPlayerSkillCount() {
        const SkillData* data = GetPlayerSkillDataByType<T>();
        return data ? data->Quantity : 0;
    }
    // An owned skill's authored number times its owned points; 0 when it is not owned.
    template <class T>
    static float GetPlayerSkillTotal(float T::*perPoint) {
        const SkillData* data = GetPlayerSkillDataByType<T>();
        const T* skill = data ? dynamic_cast<const T*>(data->Skill) : nullptr;
        return skill ? skill->*perPoint * static_cast<float>(data->Quantity) : 0.f;
    }
    // An owned skill's authored number; 0 when it is not owned.
    template <class T>
    static float GetPlayerSkillValue(float T::*value) {
        const SkillData* data = GetPlayerSkillDataByType<T>();
        const T* skill = data ? dynamic_cast<const T*>(data->Skill) : nullptr;
        return skill ? skill->*value : 0.f;
    }

private:
    SkillData& Entry(Skill* skill);
    bool m_registered = false;
    engine::ScopedSubscription<> m_levelCompleted, m_gameAbandoned;
};
