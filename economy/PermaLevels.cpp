/*
 * Follows the account's experience through a run and keeps it, with the account level, in the save
 * store. OnGameStart loads the stored value, AddXP changes only the copy in memory, and OnLevelEnd
 * writes it back. The level is stored separately and moves only through OnLevelUp; AddXP does not
 * raise it.
 */
#include "economy/PermaLevels.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "ui/UI_Generic.h"

namespace {
constexpr const char* kLevelKey = Save::Keys::PermaLevel;
constexpr const char* kXPKey = Save::Keys::PermaXP;

const bool kReset = (engine::EngineReset::Register("PermaLevels",
                                                   [] { PermaLevels::ResetForTests(); }),
                     true);
}  // namespace

// A save without these keys reads as level 1 with 0 experience.
int PermaLevels::PermaLevel() { return Save::Generic::Get<int>(kLevelKey, 1); }
int PermaLevels::PermaXP() { return Save::Generic::Get<int>(kXPKey, 0); }

bool PermaLevels::MaxLevelReached() { return PermaLevel() >= MetaData::PermaLevelCap(); }

float PermaLevels::GetXPRequirementAtLevel(int level) {
    // Level 1 gives 0 steps and needs 1 experience. Level 11 gives 0.1, whose square times
    // 10,000,000 is 100,000, plus 11 makes 100,011.
    const float steps = static_cast<float>(level - 1) / 100.0f;
    return std::pow(steps, XPExponent) * XPRequirementAtMaxLevel + static_cast<float>(level);
}

void PermaLevels::OnGameStart() {
    GameStartXP = PermaXP();
    m_currentXP = GameStartXP;
    m_tracking = true;
}

void PermaLevels::AddXP(int xp) {
    // At the level cap further gains are dropped, not banked.
    if (MaxLevelReached()) return;
    // Saturate instead of wrapping past the 32-bit range.
    const long long sum = static_cast<long long>(m_currentXP) + xp;
    m_currentXP = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void PermaLevels::OnLevelEnd() {
    // Without a run start the in-memory value is not the account's: keep the stored one.
    if (!m_tracking) {
        engine::Debug::LogWarning("PermaLevels: a level end without a run start keeps the stored experience");
        return;
    }
    Save::Generic::Set<int>(kXPKey, m_currentXP);
}

void PermaLevels::OnLevelUp() {
    // Stored before the overlay and the listeners run, so they read the new level.
    Save::Generic::Set<int>(kLevelKey, PermaLevel() + 1);
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnPermaLevelUp();
    _OnLevelUp.Invoke();
}

void PermaLevels::ResetForTests() {
    _OnLevelUp.Clear();
    GameStartXP = 0;
    m_currentXP = 0;
    m_tracking = false;
}
