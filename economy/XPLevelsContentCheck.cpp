// The run experience curve as part of the content check.
#include <string>

#include "economy/XPLevels.h"
#include "engine/ContentCheck.h"
#include "foundation/MetaData.h"

namespace {
const bool kRegistered = (engine::ContentCheck::Add("XPLevels",
    [](std::vector<std::string>& errors) {
        // The three curve getters read the PlayerLevel sheet, so it has to be loaded first.
        MetaData::Initialize();
        if (XPLevels::MaxLevel() <= 0) errors.push_back("PlayerLevel sheet: RunMaxLevel must be positive");
        if (XPLevels::XPExponent() <= 0.f) errors.push_back("PlayerLevel sheet: RunXPExponent must be positive");
        // Stricter than GetXPRequirementAtLevel, which accepts 0 and then yields just the level
        // number as the requirement.
        if (XPLevels::XPRequirementAtMaxLevel() <= 0.f)
            errors.push_back("PlayerLevel sheet: RunXPRequirementAtMaxLevel must be positive");
    }), true);
}  // namespace
