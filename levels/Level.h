#pragma once
// One level of a world: its room sequence, theme, music and boss stage.
// Numbers come from the level's row (its object name) in the Worlds sheet.
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "levels/LevelRoom.h"

class ThemeSetup;

// The level's boss stage, on the same object as its Level.
class Quest : public engine::MonoBehaviour {
    ENGINE_TYPE(Quest, engine::MonoBehaviour)
public:
    std::string SceneName;
    std::string Icon;
    static void Reflect(engine::TypeBuilder<Quest>& t);
};

class Level : public engine::MonoBehaviour {
    ENGINE_TYPE(Level, engine::MonoBehaviour)
public:
    struct MusicData {
        ENGINE_RECORD(MusicData)
    public:
        engine::Ref<engine::AudioClip> Clip;
        float Volume = 1.f;
        static void Reflect(engine::TypeBuilder<MusicData>& t);
    };

    engine::Ref<::ThemeSetup> ThemeSetup;
    MusicData Music;
    bool m_usingNewSequencing = false;
    std::vector<LevelRoom::TYPE> Sequence;

    // The object's name: the level's row in the Worlds sheet.
    std::string ID() const;
    // Sheet cells, read on every call (-1 or empty for a missing row).
    int Index() const;
    std::string Name() const;
    float CoinRewardMultiplier() const;
    int ThreatLevelBase() const;
    int ThreatLevelPerRoom() const;
    // Cached once read as greater than 0.
    float EnemyHealthMultiplierBase() const;
    float EnemyHealthMultiplierPerRoom() const;
    float EnemyDamageMultiplierBase() const;
    float EnemyDamageMultiplierPerRoom() const;

    ::Quest* Quest() const { return GetComponent<::Quest>(); }
    // The boss scene for the last entry in the Default game mode, else a scene of the
    // current world for the entry's room type; empty for an index outside the sequence.
    std::string GetSceneBySequenceIndex(int index) const;
    int GetStageCount() const;

    static void Reflect(engine::TypeBuilder<Level>& t);

private:
    float Cached(float& cache, const char* column) const;
    mutable float m_enemyHealthMultiplierBase = 0.f;
    mutable float m_enemyHealthMultiplierPerRoom = 0.f;
    mutable float m_enemyDamageMultiplierBase = 0.f;
    mutable float m_enemyDamageMultiplierPerRoom = 0.f;
};
