#include "hero/SkillManager.h"

void SkillManager::ResetSkillStates() { placeholder::NotBuilt("SkillManager::ResetSkillStates"); }
void SkillManager::OnEnemyKilled(Enemy*) { placeholder::NotBuilt("SkillManager::OnEnemyKilled"); }
void SkillManager::AddSkill(Skill*) { placeholder::NotBuilt("SkillManager::AddSkill"); }
