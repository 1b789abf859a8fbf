/*
 * Keeps the skill objects in one persistent singleton and finds them by ID.
 */
#include "hero/SkillLibrary.h"

#include "engine/Log.h"

void SkillLibrary::Awake() { AwakePersistent(); }

// Scans in list order and skips empty references; a missing library ends in the same error and
// null as an unknown ID.
Skill* SkillLibrary::GetSkillByID(const std::string& id) {
    if (SkillLibrary* library = Instance())
        for (const auto& skill : library->Skills)
            if (skill && skill->ID() == id) return skill.get();
    engine::Debug::LogError("Couldn't find Skill with ID: " + id);
    return nullptr;
}

void SkillLibrary::Reflect(engine::TypeBuilder<SkillLibrary>& t) { t.field("Skills", &SkillLibrary::Skills); }

ENGINE_REGISTER(SkillLibrary);
