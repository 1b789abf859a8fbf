#pragma once
// Every skill object of the game, kept for the whole process.
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "hero/Skill.h"

class SkillLibrary : public SingletonBehaviour<SkillLibrary> {
    ENGINE_TYPE(SkillLibrary, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<Skill>> Skills;

    void Awake() override;

    // The first skill with that ID; none (and an error) when there is none.
    static Skill* GetSkillByID(const std::string& id);

    static void Reflect(engine::TypeBuilder<SkillLibrary>& t);
};
