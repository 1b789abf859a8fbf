/*
 * Declares the assets a gauntlet level is put together from. A common base carries name,
 * description and icon, and the mode, biome, difficulty, skills, weapon and hero modules derive
 * from it. The enemy set and the room sequence derive straight from ScriptableObject and so lack
 * those three fields. A derived module's Reflect lists only the fields that module adds.
 */
#pragma once
// The building blocks of a gauntlet level, as data: mode, biome, difficulty,
// skills, weapon and hero modules, the enemy set and the room sequence. The
// gauntlet strategy builds no level yet, so nothing in the running game reads them.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "levels/LevelRoom.h"

// Forward declarations are enough here because the classes are only named inside Ref; the source
// file with the Reflect bodies includes their headers.
class ItemCharacter;
class ItemGearWeapon;
class Skill;
class WeaponMod;

class GauntletModule : public engine::ScriptableObject {
    ENGINE_TYPE(GauntletModule, engine::ScriptableObject)
public:
    std::string Name;
    std::string Description;
    // Resource path of the icon.
    std::string Icon;

    static void Reflect(engine::TypeBuilder<GauntletModule>& t);
};

class GauntletModule_Enemies : public engine::ScriptableObject {
    ENGINE_TYPE(GauntletModule_Enemies, engine::ScriptableObject)
public:
    std::vector<engine::Ref<engine::GameObject>> Enemies;

    static void Reflect(engine::TypeBuilder<GauntletModule_Enemies>& t);
};

class GauntletRoomSequence : public engine::ScriptableObject {
    ENGINE_TYPE(GauntletRoomSequence, engine::ScriptableObject)
public:
    // Holds room types, not the scene names that LevelCreation::CreateRoom takes.
    std::vector<LevelRoom::TYPE> Sequence;

    static void Reflect(engine::TypeBuilder<GauntletRoomSequence>& t);
};

class GauntletModule_Mode : public GauntletModule {
    ENGINE_TYPE(GauntletModule_Mode, GauntletModule)
public:
    float CoinDropMultiplier = 1.f;

    static void Reflect(engine::TypeBuilder<GauntletModule_Mode>& t);
};

class GauntletModule_Biome : public GauntletModule {
    ENGINE_TYPE(GauntletModule_Biome, GauntletModule)
public:
    bool HealthDropsEnabled = false;
    bool ReviveEnabled = false;
    std::vector<engine::Ref<Skill>> SkillBlacklist;
    // Separate from the Enemies reference that Gauntlet_Level holds itself.
    engine::Ref<GauntletModule_Enemies> DefaultEnemyModule;

    static void Reflect(engine::TypeBuilder<GauntletModule_Biome>& t);
};

class GauntletModule_Difficulty : public GauntletModule {
    ENGINE_TYPE(GauntletModule_Difficulty, GauntletModule)
public:
    // These four multipliers start at 0, whereas CoinDropMultiplier starts at the neutral 1. One
    // left unset here therefore means zero, not "no change".
    float HealthDropMultiplier = 0.f;
    float XPDropMultiplier = 0.f;
    float EnemyHealthRoomMultiplier = 0.f;
    float EnemyDamageRoomMultiplier = 0.f;
    // Stored apart from the biome's ReviveEnabled; neither flag is derived from the other.
    bool ReviveAllowed = false;

    static void Reflect(engine::TypeBuilder<GauntletModule_Difficulty>& t);
};

class GauntletModule_Skills : public GauntletModule {
    ENGINE_TYPE(GauntletModule_Skills, GauntletModule)
public:
    struct StartingSkill {
        ENGINE_RECORD(StartingSkill)
    public:
        // The leading :: is needed because the member bears the same name as the global class.
        engine::Ref<::Skill> Skill;
        int Quantity = 0;

        static void Reflect(engine::TypeBuilder<StartingSkill>& t);
    };

    std::vector<StartingSkill> StartingSkills;
    std::vector<engine::Ref<Skill>> AvailableSkills;

    static void Reflect(engine::TypeBuilder<GauntletModule_Skills>& t);
};

class GauntletModule_Weapon : public GauntletModule {
    ENGINE_TYPE(GauntletModule_Weapon, GauntletModule)
public:
    engine::Ref<ItemGearWeapon> Weapon;
    engine::Ref<::WeaponMod> WeaponMod;

    static void Reflect(engine::TypeBuilder<GauntletModule_Weapon>& t);
};

class GauntletModule_Hero : public GauntletModule {
    ENGINE_TYPE(GauntletModule_Hero, GauntletModule)
public:
    engine::Ref<ItemCharacter> Character;

    static void Reflect(engine::TypeBuilder<GauntletModule_Hero>& t);
};
