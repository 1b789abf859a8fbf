// The skills as part of the content check: every skill object has its
// Skills sheet row, and the library lists every skill object once.
#include <set>
#include <string>

#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "hero/Skill.h"
#include "economy/Item.h"
#include "hero/SkillLibrary.h"
#include "hero/Skill_Combo.h"
#include "hero/Skill_OrbitingProjectiles.h"
#include "hero/Skill_StaffCharge.h"

namespace {
constexpr const char* kSkillFolder = "Templates/Skills";
constexpr const char* kLibrary = "Templates/Managers/SkillLibrary";

// Works on a list of weapon references; an empty list is one error and each null entry another, so
// one skill can add several.
template <class W>
void CheckWeapons(const W& allowed, const std::string& path, std::vector<std::string>& errors) {
    if (allowed.empty()) errors.push_back(path + ": no allowed weapon");
    for (const auto& w : allowed)
        if (!w) errors.push_back(path + ": an allowed weapon is not a weapon");
}

// The authored references a kind cannot work without.
void CheckReferences(const Skill& skill, const std::string& path, std::vector<std::string>& errors) {
    // The concrete kind is found by cast; a skill of another kind passes without reference checks.
    if (const auto* s = dynamic_cast<const Skill_OrbitingProjectiles*>(&skill)) {
        // With this reference null, AddPassiveAttributes only logs an error and builds no ring.
        if (!s->m_spinnerTemplate) errors.push_back(path + ": no ring template");
        if (!s->m_spinnerData.ProjectileTemplate) errors.push_back(path + ": no ring projectile template");
    } else if (const auto* c = dynamic_cast<const Skill_Combo*>(&skill)) {
        CheckWeapons(c->m_allowedWeapons, path, errors);
    } else if (const auto* st = dynamic_cast<const Skill_StaffCharge*>(&skill)) {
        CheckWeapons(st->m_allowedWeapons, path, errors);
        // Easy to miss in play: without the template Skill_StaffCharge still deals its damage and
        // only the blast object is left out.
        if (!st->m_blastTemplate) errors.push_back(path + ": no blast template");
    }
}

// Registration is a side effect of initialising this constant: the comma operator drops the result
// of Add and yields true. The check appends each problem to errors and mostly carries on, so one
// pass can report many.
const bool kRegistered = (engine::ContentCheck::Add("Skills",
    [](std::vector<std::string>& errors) {
        // Has to come before the loop, which looks up rows in MetaData::SkillData.
        MetaData::Initialize();
        std::set<const Skill*> authored;
        for (const std::string& path : engine::Resources::ListFiles(kSkillFolder)) {
            const Skill* skill = engine::Resources::Load<Skill>(path);
            if (!skill) {
                errors.push_back(path + ": has no Skill component");
                continue;
            }
            // Kept by address: the comparison with the library below relies on a loaded skill and
            // its library entry being the same object.
            authored.insert(skill);
            if (!MetaData::SkillData.Rows.contains(skill->ID()))
                errors.push_back(path + ": skill \"" + skill->ID() + "\" has no row in the Skills sheet");
            // Each row's behaviour is the kind of the same name.
            const engine::TypeInfo* kind = skill->GetTypeInfo();
            if (!kind || kind->name != skill->ID())
                errors.push_back(path + ": skill \"" + skill->ID() + "\" is of kind \"" + (kind ? kind->name : "?") +
                                 "\", not its own");
            CheckReferences(*skill, path, errors);
        }
        const auto* library = engine::Resources::Load<SkillLibrary>(kLibrary);
        // Ends the check here, since without a library each authored skill would be reported as
        // missing.
        if (!library) {
            errors.push_back(std::string(kLibrary) + ": no SkillLibrary");
            return;
        }
        std::set<const Skill*> listed;
        // A null entry is reported and kept out of the set. A failed insert means the skill is
        // already there, so one listed three times gives two messages.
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
