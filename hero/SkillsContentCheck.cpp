// The skills as part of the content check: every skill object has its
// Skills sheet row, and the library lists every skill object once.
#include <set>
#include <string>

#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "hero/Skill.h"
#include "hero/SkillLibrary.h"

namespace {
constexpr const char* kSkillFolder = "Templates/Skills";
constexpr const char* kLibrary = "Templates/Managers/SkillLibrary";

const bool kRegistered = (engine::ContentCheck::Add("Skills",
    [](std::vector<std::string>& errors) {
        MetaData::Initialize();
        std::set<const Skill*> authored;
        for (const std::string& path : engine::Resources::ListFiles(kSkillFolder)) {
            const Skill* skill = engine::Resources::Load<Skill>(path);
            if (!skill) {
                errors.push_back(path + ": has no Skill component");
                continue;
            }
            authored.insert(skill);
            if (!MetaData::SkillData.Rows.contains(skill->ID()))
                errors.push_back(path + ": skill \"" + skill->ID() + "\" has no row in the Skills sheet");
        }
        const auto* library = engine::Resources::Load<SkillLibrary>(kLibrary);
        if (!library) {
            errors.push_back(std::string(kLibrary) + ": no SkillLibrary");
            return;
        }
        std::set<const Skill*> listed;
        for (const auto& entry : library->Skills) {
            const Skill* skill = entry.get();
            if (!skill) errors.push_back(std::string(kLibrary) + ": a Skills entry is not a skill");
            else if (!listed.insert(skill).second)
                errors.push_back(std::string(kLibrary) + ": skill \"" + skill->ID() + "\" is listed twice");
        }
        for (const Skill* skill : authored)
            if (!listed.contains(skill))
                errors.push_back(std::string(kLibrary) + ": skill \"" + skill->ID() + "\" is missing from Skills");
    }), true);
}  // namespace
