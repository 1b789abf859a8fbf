#include "levels/Level.h"

#include <algorithm>

#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/MetaData.h"
#include "levels/ThemeSetup.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

void Quest::Reflect(engine::TypeBuilder<Quest>& t) { t.field("SceneName", &Quest::SceneName).field("Icon", &Quest::Icon); }

void Level::MusicData::Reflect(engine::TypeBuilder<MusicData>& t) {
    t.field("Clip", &MusicData::Clip).field("Volume", &MusicData::Volume);
}

void Level::Reflect(engine::TypeBuilder<Level>& t) {
    t.field("ThemeSetup", &Level::ThemeSetup)
        .field("Music", &Level::Music)
        .field("m_usingNewSequencing", &Level::m_usingNewSequencing)
        .field("Sequence", &Level::Sequence);
}

std::string Level::ID() const { return gameObject() ? gameObject()->name() : std::string(); }
int Level::Index() const { return MetaData::GetInt(ID(), "Index", MetaData::WorldData); }
std::string Level::Name() const { return MetaData::GetString(ID(), "Name", MetaData::WorldData); }
float Level::CoinRewardMultiplier() const { return MetaData::GetFloat(ID(), "CoinRewardMultiplier", MetaData::WorldData); }
int Level::ThreatLevelBase() const { return MetaData::GetInt(ID(), "ThreatCapBase", MetaData::WorldData); }
int Level::ThreatLevelPerRoom() const { return MetaData::GetInt(ID(), "ThreatCapPerRoom", MetaData::WorldData); }

float Level::Cached(float& cache, const char* column) const {
    if (cache > 0.f) return cache;
    cache = MetaData::GetFloat(ID(), column, MetaData::WorldData);
    return cache;
}
float Level::EnemyHealthMultiplierBase() const { return Cached(m_enemyHealthMultiplierBase, "EnemyHealthMultiplierBase"); }
float Level::EnemyHealthMultiplierPerRoom() const {
    return Cached(m_enemyHealthMultiplierPerRoom, "EnemyHealthMultiplierPerRoom");
}
float Level::EnemyDamageMultiplierBase() const { return Cached(m_enemyDamageMultiplierBase, "EnemyDamageMultiplierBase"); }
float Level::EnemyDamageMultiplierPerRoom() const {
    return Cached(m_enemyDamageMultiplierPerRoom, "EnemyDamageMultiplierPerRoom");
}

std::string Level::GetSceneBySequenceIndex(int index) const {
    const int count = static_cast<int>(Sequence.size());
    if (index < 0 || index >= count) {
        engine::Debug::LogError("Level " + ID() + ": no sequence entry at index " + std::to_string(index));
        return {};
    }
    if (GameManager::GameMode() == GameManager::GAMEMODE::Default && index == count - 1) {
        if (const ::Quest* quest = Quest()) return quest->SceneName;
        engine::Debug::LogError("Level " + ID() + " has no Quest for its boss stage");
        return {};
    }
    ::World* world = WorldManager::World();
    if (!world) {
        engine::Debug::LogError("Level " + ID() + ": no current world to draw a scene from");
        return {};
    }
    return world->GetSceneByRoomType(Sequence[static_cast<size_t>(index)]);
}

int Level::GetStageCount() const {
    if (!m_usingNewSequencing) return static_cast<int>(Sequence.size());
    return static_cast<int>(std::count_if(Sequence.begin(), Sequence.end(), [](LevelRoom::TYPE t) {
        return t == LevelRoom::TYPE::Gate || t == LevelRoom::TYPE::Quest;
    }));
}

ENGINE_REGISTER(Quest);
ENGINE_REGISTER(Level::MusicData);
ENGINE_REGISTER(Level);
