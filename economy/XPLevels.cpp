/*
 * Tracks run experience against a curve read from the PlayerLevel sheet. AddXP raises the total,
 * passes the gain on to PermaLevels and raises an event, but does not change the level. OnLevelUp
 * moves up one level through SetCurrentLevel, which recomputes the bounds before its event fires.
 */
#include "economy/XPLevels.h"

#include <cmath>
#include <string>

#include "economy/Attributes.h"
#include "economy/PermaLevels.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/MetaData.h"

float XPLevels::XPExponent() { return MetaData::GetFloat("RunXPExponent", MetaData::PlayerLevelData); }
float XPLevels::XPRequirementAtMaxLevel() {
    return MetaData::GetFloat("RunXPRequirementAtMaxLevel", MetaData::PlayerLevelData);
}
int XPLevels::MaxLevel() { return MetaData::GetInt("RunMaxLevel", MetaData::PlayerLevelData); }

void XPLevels::Awake() {
    // SetCurrentLevel writes to Instance(), so it may run only after this object has become the
    // singleton.
    if (!AwakeSingleton()) return;
    SetCurrentLevel(0);
}

float XPLevels::GetXPRequirementAtLevel(int level) {
    const int maxLevel = MaxLevel();
    const float exponent = XPExponent();
    const float atMax = XPRequirementAtMaxLevel();
    if (maxLevel <= 0 || exponent <= 0.f || atMax < 0.f) {
        engine::Debug::LogError("XPLevels: the PlayerLevel sheet lacks the run experience curve");
        // Without a usable curve, each level costs one point more than the last total.
        return static_cast<float>(level);
    }
    // A negative base with a fractional exponent would make pow return NaN.
    if (level < 0) level = 0;
    const float fraction = static_cast<float>(level) / static_cast<float>(maxLevel);
    // With a maximum level of 10, exponent 2 and 1000 at the maximum, level 5 starts at 0.25 *
    // 1000 + 5 = 255. Adding the level keeps the curve rising even where the power term is flat.
    return std::pow(fraction, exponent) * atMax + static_cast<float>(level);
}

void XPLevels::SetCurrentLevel(int level) {
    XPLevels* self = Instance();
    if (!self) {
        engine::Debug::LogError("XPLevels::SetCurrentLevel: no run experience in this scene");
        return;
    }
    if (level < 0) {
        engine::Debug::LogError("XPLevels::SetCurrentLevel: level " + std::to_string(level) + " taken as 0");
        level = 0;
    }
    self->CurrentLevelIndex = level;
    self->MinValue = GetXPRequirementAtLevel(level);
    self->MaxValue = GetXPRequirementAtLevel(level + 1);
    _OnXPLevelSet.Invoke();
}

bool XPLevels::MaxLevelReached() {
    const XPLevels* self = Instance();
    // Both conditions are needed: with enough experience but level-ups still to come, gains are
    // still accepted.
    return self && self->XP >= XPRequirementAtMaxLevel() && self->CurrentLevelIndex > MaxLevel() - 1;
}

void XPLevels::AddXP(int xp) {
    if (MaxLevelReached()) return;
    const float amount = static_cast<float>(xp);
    // A boost of 10 turns 15 points into 16.5; the run keeps the fraction, while the account gets
    // 16.
    const float gained = (Attributes::XpGainBoost / 100.f) * amount + amount;
    XP += gained;
    PermaLevels::AddXP(static_cast<int>(std::trunc(gained)));
    _OnXPReceived.Invoke();
}

void XPLevels::OnLevelUp() {
    XPLevels* self = Instance();
    if (!self) {
        engine::Debug::LogError("XPLevels::OnLevelUp: no run experience in this scene");
        return;
    }
    // The level is set first, so _OnLevelUp listeners already see the new index and bounds.
    SetCurrentLevel(self->CurrentLevelIndex + 1);
    _OnLevelUp.Invoke();
}

void XPLevels::OnGameStart() { PermaLevels::OnGameStart(); }

ENGINE_REGISTER(XPLevels);

namespace {
// The events are static and outlive any scene, so their subscribers are dropped on an engine
// reset.
const bool kReset = (engine::EngineReset::Register("XPLevels",
                                                   [] {
                                                       XPLevels::_OnLevelUp.Clear();
                                                       XPLevels::_OnXPReceived.Clear();
                                                       XPLevels::_OnXPLevelSet.Clear();
                                                   }),
                     true);
}
