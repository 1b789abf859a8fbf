#pragma once
// One level of the gauntlet mode: its modules, and a difficulty record derived
// from the level's "DifficultyIndex" in the GauntletLevels sheet.
#include <string>

#include "engine/Object.h"
#include "engine/Reflection.h"
#include "levels/GauntletModule.h"

class Gauntlet_Level : public engine::ScriptableObject {
    ENGINE_TYPE(Gauntlet_Level, engine::ScriptableObject)
public:
    struct DifficultyData {
        ENGINE_RECORD(DifficultyData)
    public:
        float EnemyHPMulBase = 0.f;
        float EnemyHPMulRoom = 0.f;
        float EnemyDmgMulBase = 0.f;
        float EnemyDmgMulRoom = 0.f;
        float ThreatCapBase = 0.f;
        float ThreatCapRoom = 0.f;
        float CoinMul = 0.f;

        static void Reflect(engine::TypeBuilder<DifficultyData>&) {}
    };

    DifficultyData BaseDifficulty;
    int m_index = 0;
    int m_difficultyIndex = 0;
    std::string ID;
    engine::Ref<GauntletModule_Mode> Mode;
    engine::Ref<GauntletModule_Biome> Biome;
    engine::Ref<GauntletRoomSequence> RoomSequence;
    engine::Ref<GauntletModule_Difficulty> Difficulty;
    engine::Ref<GauntletModule_Skills> Skills;
    engine::Ref<GauntletModule_Weapon> Weapon;
    engine::Ref<GauntletModule_Hero> Hero;
    engine::Ref<GauntletModule_Enemies> Enemies;

    // The row's cells, read once they are above 0 and cached.
    int Index();
    int DifficultyIndex();
    // Builds BaseDifficulty from DifficultyIndex.
    void Initialize();
    static DifficultyData DifficultyFor(float d);

    static void Reflect(engine::TypeBuilder<Gauntlet_Level>& t);
};
