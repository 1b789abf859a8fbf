/*
 * Holds the range settings, the current target and the working buffers for choosing whom the hero
 * aims at. DetectEnemies is the entry point; it may call GetNearestEnemy, which relies on
 * IsCharacterReachable. The outcome is left in NearestCharacter, which is null when a search finds
 * nobody.
 */
#pragma once
// The hero's target finder: keeps the nearest reachable enemy as the target.
#include <array>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Reflection.h"

class Character;
class TargetIndicator;

class PlayerRangeDetection : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerRangeDetection, engine::MonoBehaviour)
public:
    // A single bit, 1 << 10, so the overlap query looks at one layer only.
    static constexpr uint32_t kEnemyMask = 1024;
    static constexpr int kBufferSize = 100;
    static constexpr float kKeepFactor = 0.95f;
    static constexpr float kNoCastDistance = 1.5f;
    static constexpr float kHeightWindow = 3.f;
    static constexpr float kCastRadius = 0.2f;
    static constexpr float kCastExtra = 2.f;

    bool m_disableDetection = false;
    engine::Ref<Character> NearestCharacter;
    float m_targetingRange_OpenWorld = 0.f;
    float m_targetingRange_BattleArena = 0.f;
    float m_targetingRange_QuestArena = 0.f;
    // Overwritten by DetectEnemies with the range of the current scene mode.
    float m_range = 0.f;
    float m_raycastOriginHeight = 0.f;
    uint32_t m_raycastLayer = 0;
    engine::Ref<engine::GameObject> m_targetIndicatorTemplate;
    engine::Ref<TargetIndicator> m_targetIndicator;
    engine::Ref<engine::Transform> m_raycastNode;
    engine::Vector3 m_aimDirection{0.f};
    std::array<engine::Collider*, kBufferSize> m_enemyColliders{};
    // Raw pointers reused between searches to avoid allocation; they mean something only during
    // one GetNearestEnemy call.
    std::vector<Character*> m_enemies;
    std::vector<std::pair<float, Character*>> m_byDistance;

    void Awake() override;
    void Start() override;
    void DetectEnemies();
    Character* GetNearestEnemy();
    bool IsCharacterReachable(Character* character);

    static void Reflect(engine::TypeBuilder<PlayerRangeDetection>& t);

private:
    bool HeroAttacking() const;
};
