// The resume record's values, read from the running game's owners.
#include <cmath>
#include <limits>

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerGear.h"
#include "economy/WeaponMod.h"
#include "economy/WeaponModLibrary.h"
#include "economy/XPLevels.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/PlayerIngame.h"
#include "hero/SkillLibrary.h"
#include "hero/SkillManager.h"
#include "levels/Arena.h"
#include "levels/ArenaManager.h"
#include "levels/DifficultyManager.h"
#include "levels/Level.h"
#include "levels/LevelCreation.h"
#include "levels/LevelManager.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

namespace Save {

namespace {

// Rounds down; a value beyond the int range is clamped, a NaN reads as 0.
int FloorToInt(float v) {
    // A NaN compares false with both limits below, so without this test it would reach the cast,
    // whose result would be undefined.
    if (std::isnan(v)) return 0;
    // A double holds both int limits exactly, which a float can't do for 2147483647. Flooring
    // before the cast matters below zero: -0.5 gives -1, where a plain cast would give 0.
    const double f = std::floor(static_cast<double>(v));
    if (f <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    // Converting an out-of-range value to int is undefined, so the limits are applied first: 3e9
    // comes back as 2147483647.
    if (f >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

// Null when there is no LevelManager, no strategy, or a strategy of another type; Capture then
// keeps the room values the record already has.
const LevelCreation_Default* DefaultStrategy() {
    const LevelManager* levels = LevelManager::Instance();
    return levels ? dynamic_cast<const LevelCreation_Default*>(levels->m_levelCreation.get()) : nullptr;
}

std::vector<LevelInProgress::Data::LootItem> LootBag() {
    std::vector<LevelInProgress::Data::LootItem> out;
    // Entries already in the inventory stay out, so a resumed run does not grant them again.
    for (size_t i = 0; i < Loot::Current.size(); ++i)
        if (const ItemData& entry = Loot::Current[i]; entry.Item && !Loot::AlreadyGranted(i))
            out.push_back({entry.Item->ID(), entry.Quantity});
    return out;
}

// Tells three cases apart: with no weapon equipped the caller's value stands, a weapon without a
// mod gives none, and a weapon with a mod gives the mod's ID.
std::optional<std::string> EquippedWeaponMod(const std::optional<std::string>& otherwise) {
    const ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get();
    if (!weapon) return otherwise;
    const ::WeaponMod* mod = weapon->WeaponMod.get();
    return mod ? std::optional<std::string>(mod->ID()) : std::nullopt;
}

glm::ivec3 ArenaCoordinates(const glm::ivec3& otherwise) {
    const ArenaManager* arenas = ArenaManager::Instance();
    const Arena* arena = arenas ? arenas->CurrentArena.get() : nullptr;
    if (!arena) return otherwise;
    // Each axis is floored on its own, so an arena at (12.7, 0, -3.2) is recorded as (12, 0, -4).
    const engine::Vector3 p = arena->transform()->position();
    return {FloorToInt(p.x), FloorToInt(p.y), FloorToInt(p.z)};
}

}  // namespace

// The new Data is built completely before it is assigned to d, so the fallbacks on the right still
// read the old values. Loot and DifficultyRoomIndex have no fallback and are taken as they are
// now.
void LevelInProgress::Capture(Data& d) {
    const ::World* world = WorldManager::World();
    const ::Level* level = WorldManager::Level();
    const LevelCreation_Default* strategy = DefaultStrategy();
    const GameManager* game = GameManager::Instance();
    const PlayerIngame* hero = PlayerIngame::Instance();
    // Every field named: a new field without a source shows here.
    d = Data{
        .WorldIndex = world ? world->Index() : d.WorldIndex,
        .LevelIndex = level ? level->Index() : d.LevelIndex,
        .RoomSequence = strategy ? strategy->PredefinedRoomSequence : d.RoomSequence,
        .DifficultyRoomIndex = DifficultyManager::DifficultyRoomIndex,
        .LevelCreationRoomIndex = strategy ? strategy->LevelCreationRoomIndex : d.LevelCreationRoomIndex,
        .Stage = game ? game->Stage : d.Stage,
        .Revived = game ? game->Revived : d.Revived,
        .PlayerXPLevel = d.PlayerXPLevel,
        .PlayerXP = d.PlayerXP,
        .PlayerHealth = hero ? hero->Health : d.PlayerHealth,
        .PlayerMaxHealth = hero ? hero->MaxHealth : d.PlayerMaxHealth,
        .PlayerPosition = hero ? hero->transform()->position() : d.PlayerPosition,
        .Loot = LootBag(),
        .Skills = d.Skills,
        .WeaponMod = EquippedWeaponMod(d.WeaponMod),
        .BattleArenaCoordinates = ArenaCoordinates(d.BattleArenaCoordinates),
    };
    // The new record carries the run's experience so far, so a resume before
    // the next reward delivery does not restart the run at no experience.
    CaptureXP(d);
    // Replaces the skill list carried over above, unless there is no SkillManager.
    CaptureSkills(d);
}

void LevelInProgress::CaptureXP(Data& d) {
    if (const XPLevels* xp = XPLevels::Instance()) {
        d.PlayerXPLevel = xp->CurrentLevelIndex;
        d.PlayerXP = xp->XP;
    }
}

void LevelInProgress::CaptureSkills(Data& d) {
    const SkillManager* skills = SkillManager::Instance();
    if (!skills) return;
    // Cleared only once the manager is known to exist, so a missing manager leaves the earlier
    // list in place.
    d.Skills.clear();
    for (const SkillData& data : skills->PlayerSkills)
        if (data.Skill) d.Skills.push_back({data.Skill->ID(), data.Quantity, data.Skill->State});
}

void LevelInProgress::CaptureHealth(Data& d) {
    // PlayerMaxHealth is not touched here and stays as the last full Capture took it.
    if (const PlayerIngame* hero = PlayerIngame::Instance()) d.PlayerHealth = hero->Health;
}

// Puts back the difficulty index, stage, revive flag, experience, skill states, loot and weapon
// mod. World, level, room sequence, hero position and arena coordinates are not applied here, and
// health waits for RestoreHero.
void LevelInProgress::Restore(const Data& record) {
    // Points left from an earlier Restore that no RestoreHero consumed would otherwise be given on
    // top of this record's.
    s_pendingSkillPoints.clear();
    DifficultyManager::DifficultyRoomIndex = record.DifficultyRoomIndex;
    if (GameManager* game = GameManager::Instance()) {
        game->Stage = record.Stage;
        game->Revived = record.Revived;
    }
    if (XPLevels* xp = XPLevels::Instance()) {
        xp->XP = record.PlayerXP;
        XPLevels::SetCurrentLevel(record.PlayerXPLevel);
    }
    for (const auto& saved : record.Skills) {
        ::Skill* skill = SkillLibrary::GetSkillByID(saved.ID);
        if (!skill) {
            engine::Debug::LogWarning("Resume: saved skill " + saved.ID + " no longer exists; skipped");
            continue;
        }
        // Set before the type test below, so a character skill gets its saved state back too.
        skill->State = saved.State;
        // CaptureSkills records skills of all types, but a character skill is given no points on
        // resume.
        if (skill->Type == ::Skill::TYPE::CharacterSkill) continue;
        // One entry per point: a saved Quantity of 3 queues the skill three times, and RestoreHero
        // calls AddSkill once for each. A Quantity of 0 queues nothing.
        for (int i = 0; i < saved.Quantity; ++i) s_pendingSkillPoints.emplace_back(skill);
    }
    for (const auto& saved : record.Loot) {
        Item* item = Items::GetItemWithID(saved.ID, true);
        if (!item) {
            engine::Debug::LogWarning("Resume: saved loot item " + saved.ID + " no longer exists; skipped");
            continue;
        }
        Loot::AddItem(ItemData(item, saved.Quantity));
    }
    // A record without a mod applies nothing and logs nothing; a missing library is reported the
    // same way as an unknown ID.
    if (record.WeaponMod) {
        WeaponModLibrary* mods = WeaponModLibrary::Instance();
        ::WeaponMod* mod = mods ? mods->GetWeaponModByID(*record.WeaponMod) : nullptr;
        if (mod) mod->Apply();
        else engine::Debug::LogWarning("Resume: saved weapon mod " + *record.WeaponMod + " no longer exists; none applied");
    }
}

void LevelInProgress::RestoreHero(const Data& record) {
    // Taking the list out first leaves the shared one empty before AddSkill runs, so a second
    // RestoreHero gives no points again. Without a SkillManager the points are dropped.
    const std::vector<engine::Ref<::Skill>> points = std::move(s_pendingSkillPoints);
    s_pendingSkillPoints.clear();
    if (SkillManager* skills = SkillManager::Instance())
        for (const auto& skill : points)
            if (skill) skills->AddSkill(skill.get());
    // Comes after the skills so that the saved health and maximum are the last values set here,
    // whatever adding a skill did to them.
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->SetHP(record.PlayerHealth, record.PlayerMaxHealth);
}

}  // namespace Save
