/*
 * Looks up a skill's texts and point limit in the SkillData sheet by the name of its game object,
 * and ties a projectile skill to its shot.
 */
#include "hero/Skill.h"

#include "combat/Destroyable.h"
#include "foundation/MetaData.h"
#include "hero/Projectile.h"

// Renaming the game object changes the row that Name, Description and MaxCount read.
std::string Skill::ID() const { return gameObject() ? gameObject()->name() : std::string(); }
std::string Skill::Name() const { return MetaData::GetString(ID(), "Name", MetaData::SkillData); }
std::string Skill::Description() const { return MetaData::GetString(ID(), "Description", MetaData::SkillData); }
int Skill::MaxCount() const { return MetaData::GetInt(ID(), "MaxCount", MetaData::SkillData); }

void Skill::Reflect(engine::TypeBuilder<Skill>& t) {
    t.field("Sprite", &Skill::Sprite);
    t.field("Type", &Skill::Type);
    t.field("State", &Skill::State);
}

// The shot is stored first, so an override of Initialize can already use Projectile.
void ProjectileSkill::SetProjectile(::Projectile* projectile) {
    Projectile = projectile;
    Initialize();
}

void ProjectileSkill::Perform(Destroyable* target) { TargetDestroyable = target; }

ENGINE_REGISTER(Skill);
ENGINE_REGISTER(ProjectileSkill);
ENGINE_REGISTER(OnShootSkill);
