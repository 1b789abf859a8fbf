#pragma once
// A skill: an authored object that changes the hero or its shots for the rest
// of a run. Its identity is the name of its authored object, the row of the
// Skills sheet. ProjectileSkill rides on hero projectiles; OnShootSkill runs
// on every volley.
#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/Reflection.h"

class AttackData;
class Destroyable;
class Projectile;

class Skill : public engine::MonoBehaviour {
    ENGINE_TYPE(Skill, engine::MonoBehaviour)
public:
    enum class TYPE { IngameSkill = 0, CharacterSkill = 1 };

    // Resource path of the icon.
    std::string Sprite;
    TYPE Type = TYPE::IngameSkill;
    // Per-run state, saved with a run in progress.
    std::map<std::string, std::string> State;

    std::string ID() const;
    std::string Name() const;
    std::string Description() const;
    // Read from the sheet on every call; -1 without a row.
    int MaxCount() const;

    // Runs once for every point added.
    virtual void AddPassiveAttributes() {}

    static void Reflect(engine::TypeBuilder<Skill>& t);
};

class ProjectileSkill : public Skill {
    ENGINE_TYPE(ProjectileSkill, Skill)
public:
    engine::Ref<::Projectile> Projectile;
    engine::Ref<Destroyable> TargetDestroyable;

    virtual void SetProjectile(::Projectile* projectile);
    virtual void Perform(Destroyable* target);
    virtual void Initialize() {}
};

class OnShootSkill : public Skill {
    ENGINE_TYPE(OnShootSkill, Skill)
public:
    // May change the volley's damage packet.
    virtual void Perform(AttackData& attackData, Destroyable* target) = 0;
};
