// Loads "Game" headless and meets one enemy of each behaviour variant in the room: it senses the hero,
// closes in or keeps away by its own steps, and its blows deal its sheet damage times the difficulty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CharacterState.h"
#include "combat/CharacterStateController.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviours_Approach.h"
#include "combat/EnemyBehaviours_Thrust.h"
#include "combat/EnemyRangeDetection.h"
#include "economy/Attributes.h"
#include "economy/PlayerGear.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerIngame.h"
#include "levels/DifficultyManager.h"
#include "levels/LevelTestWorlds.h"
#include "menus/LoadingScreen.h"
#include "RunSetup.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using engine::GameObject;
using engine::Player;
using engine::Vector3;
using RT = LevelRoom::TYPE;

namespace {

constexpr double kStep = 0.02;

enum class Keeps { Closes, Home, Flees };

struct Variant {
    const char* tmpl;
    float distance;   // from the hero, straight ahead
    Keeps keeps;
    bool strikes;     // its blows must reach the hero within the run
    float seconds;    // of game time to watch it
    float fieldDamage;  // a second blow not taken from the sheet (the summoner's dash), 0 for none
};

class EnemyVariantsFlow : public testsupport::EngineTest {
protected:
    EnemyVariantsFlow() { Save::Generic::ResetForTests(); }
    ~EnemyVariantsFlow() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NE(runtest::PlaceRoster(), nullptr);
        engine::Random::InitState(5);
        Attributes::ResetState();
        PlayerGear::ResetState();
        forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        level = leveltest::AddLevel(forest, "Forest_01", {RT::Exploration, RT::Exploration, RT::Gate}, "Forest_Boss_01");
        leveltest::PlayCampaign(forest, level);
        PlayerGear::EquippedWeapon = runtest::RegistryBow();
        ASSERT_TRUE(PlayerGear::EquippedWeapon);
    }
    void TearDown() override {
        PlayerGear::ResetState();
        Attributes::ResetState();
        EngineTest::TearDown();
    }

    template <class Fn>
    static bool StepUntil(Fn done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Player::Step(kStep);
        }
        return done();
    }
    static float Flat(const Vector3& a, const Vector3& b) { return glm::length(engine::Vector2(a.x - b.x, a.z - b.z)); }

    testsupport::TempDataDir data;
    ::World* forest = nullptr;
    Level* level = nullptr;
};

TEST_F(EnemyVariantsFlow, EachVariantSensesTheHeroMovesByItsStepsAndStrikesWithItsSheetDamage) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    // The hero stands, cannot be worn down, and barely scratches what it shoots at.
    Attributes::Damage = 0.01f;
    Attributes::Dodge = 0.f;
    Attributes::DamageResistance = 0.f;
    Attributes::MeleeResistance = 0.f;
    Attributes::RangeResistance = 0.f;
    hero->SetHP(1e7f, 1e7f);
    Player::RunFrames(200);  // land; the revive grace runs out
    runtest::RemoveRoomEnemies();  // each variant meets the hero alone
    // Back to the first room's entry: every enemy below stands between the hero and the closed gate.
    for (int i = 0; i < 200 && hero->transform()->position().z > 1.f; ++i) {
        hero->Move({0.f, -1.f});
        Player::Step(kStep);
    }
    hero->Stop();
    Player::RunFrames(5);

    const Variant variants[] = {
        {"Enemy_SlimeSmall", 5.f, Keeps::Closes, true, 8.f, 0.f},          // chaser
        {"Enemy_Archer", 11.f, Keeps::Closes, true, 10.f, 0.f},            // random hops, arrows
        {"Enemy_Mushroom", 9.5f, Keeps::Closes, false, 12.f, 0.f},         // random hops, lobbed spores
        {"Enemy_Yeti", 2.f, Keeps::Home, false, 8.f, 0.f},                 // jumper
        {"Enemy_Wolf", 7.f, Keeps::Closes, true, 8.f, 0.f},                // dasher
        {"Enemy_Sprite", 3.f, Keeps::Flees, false, 6.f, 0.f},              // fleeing target
        {"Enemy_Golem", 2.f, Keeps::Home, true, 12.f, 90.f},               // summon, attack and dash
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.tmpl);
        const Vector3 heroAt = hero->transform()->position();
        GameObject* tmpl = engine::Resources::Load<GameObject>(std::string("Templates/Enemies/") + v.tmpl);
        ASSERT_NE(tmpl, nullptr);
        const Vector3 at = heroAt + Vector3(0.f, 0.f, v.distance);  // ahead, along the level
        GameObject* g = engine::World::Instantiate(tmpl, at, engine::Quat::LookRotation(heroAt - at));
        auto* enemy = g->GetComponent<Enemy>();
        enemy->Initialize(::Team::Enemy, 0.f);
        enemy->SetHP(1e6f, 1e6f);
        engine::Ref<Enemy> alive(enemy);
        EnemyBehaviour* b = enemy->Behaviour();
        auto* sensing = g->GetComponent<EnemyRangeDetection>();
        ASSERT_TRUE(b && sensing);
        const float sheet = static_cast<float>(MetaData::GetInt(enemy->ID, "AttackPrimary", MetaData::DestroyableData));
        const float mul = DifficultyManager::DifficultyMultiplierDamage();
        std::vector<float> hits;
        const auto token = hero->DamageReceived.Subscribe([&](const AttackData& a) { hits.push_back(a.Damage); });
        ASSERT_TRUE(StepUntil([&] { return b->BehaviourEnabled; }, 200));
        const Vector3 home = enemy->transform()->position();
        const float start = Flat(home, heroAt);

        bool sensed = false, inAttackRange = false;
        float nearest = start, farthest = start, farthestFromHome = 0.f;
        for (int i = 0; i < static_cast<int>(v.seconds / kStep) && alive; ++i) {
            hero->transform()->set_position(heroAt);  // knockbacks aside, it stands its ground
            Player::Step(kStep);
            if (!alive) break;
            sensed = sensed || sensing->HasPlayerInAggroRange || sensing->HasPlayerInAttackRange;
            inAttackRange = inAttackRange || sensing->HasPlayerInAttackRange;
            const Vector3 p = alive->transform()->position();
            nearest = std::min(nearest, Flat(p, heroAt));
            farthest = std::max(farthest, Flat(p, heroAt));
            farthestFromHome = std::max(farthestFromHome, Flat(p, home));
        }
        hero->DamageReceived.Unsubscribe(token);

        EXPECT_TRUE(sensed || v.keeps == Keeps::Flees);  // the fleeing target never senses
        EXPECT_TRUE(inAttackRange || v.keeps != Keeps::Closes);
        switch (v.keeps) {
            case Keeps::Closes: EXPECT_LT(nearest, start - 0.1f); break;  // until the hero is in attack range
            case Keeps::Home: EXPECT_LT(farthestFromHome, 4.5f); break;
            case Keeps::Flees: EXPECT_GT(farthest, start + 1.5f); break;
        }
        EXPECT_TRUE(!hits.empty() || !v.strikes);
        for (float h : hits) {
            const bool fromSheet = std::abs(h - sheet * mul) < 1e-3f;
            const bool fromField = v.fieldDamage > 0.f && std::abs(h - v.fieldDamage * mul) < 1e-3f;
            EXPECT_TRUE(fromSheet || fromField) << h << " is neither " << sheet * mul << " nor " << v.fieldDamage * mul;
        }
        if (alive) engine::World::Destroy(alive->gameObject());
        Player::Step(kStep);
    }
    // The summoner's area stands in the open, under no battle arena, so what it reports is left aside.
    std::erase_if(errors, [](const std::string& e) { return e.find("SummonArea") != std::string::npos; });
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EnemyVariantsFlow, TheFleeingSpriteFromItsTemplateWakesAndVanishesAfterItsLifetimeWithoutDying) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    Attributes::Damage = 0.01f;
    Player::RunFrames(60);
    const Vector3 heroAt = hero->transform()->position();
    GameObject* tmpl = engine::Resources::Load<GameObject>("Templates/Enemies/Enemy_Sprite");
    ASSERT_NE(tmpl, nullptr);
    GameObject* g = engine::World::Instantiate(tmpl, heroAt + hero->transform()->forward() * 3.f, engine::Quat::Identity());
    auto* enemy = g->GetComponent<Enemy>();
    enemy->Initialize(::Team::Enemy, 0.f);
    engine::Ref<Enemy> alive(enemy);
    int deaths = 0;
    enemy->Died.Subscribe([&](Destroyable*) { ++deaths; });
    engine::Ref<EnemyBehaviour_AvoidPlayer> b(g->GetComponent<EnemyBehaviour_AvoidPlayer>());
    ASSERT_TRUE(b);
    const float lifetime = b->m_lifetime;
    ASSERT_TRUE(StepUntil([&] { return b->m_awakened; }, 100));
    int steps = 0;
    for (; alive && steps < 400; ++steps) Player::Step(kStep);
    EXPECT_FALSE(alive);
    EXPECT_NEAR(steps * kStep, lifetime, 0.05);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
