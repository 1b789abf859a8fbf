// Loads "Game" headless, walks the hero, then lets it aim and shoot at two plain enemies until both die.
#include <gtest/gtest.h>

#include <set>

#include "combat/CharacterState.h"
#include "combat/CharacterStateController.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "ui/UI_DamageIndicator.h"
#include "ui/UI_DamageIndicatorManager.h"
#include "ui/UI_HealthBar.h"
#include "ui/UI_HealthBarManager.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/SaveGeneric.h"
#include "hero/Attack_Player.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "hero/Projectile.h"
#include "hero/ProjectileSpawner.h"
#include "levels/LevelTestWorlds.h"
#include "menus/LoadingScreen.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using engine::GameObject; using engine::Player; using engine::Ref; using engine::Vector2; using engine::Vector3;
using RT = LevelRoom::TYPE;
using STATE = PlayerCharacterIngame::STATE;

namespace {

constexpr double kStep = 0.02;

class HeroRunFlow : public testsupport::EngineTest {
protected:
    HeroRunFlow() { Save::Generic::ResetForTests(); }
    ~HeroRunFlow() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        // The roster, whose first hero is the current one.
        GameObject* roster = engine::Resources::Load<GameObject>("Templates/Managers/PlayerCharacterLibrary");
        ASSERT_NE(roster, nullptr);
        engine::World::Instantiate(roster);
        engine::Random::InitState(11);
        Attributes::ResetState();
        PlayerGear::ResetState();
        forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        level = leveltest::AddLevel(forest, "Forest_01", {RT::Battle, RT::Exploration, RT::Gate}, "Forest_Boss_01");
        WorldManager::m_worlds = {forest};
        WorldManager::SetWorld(forest);
        WorldManager::SetLevel(level);
        GameManager::SetGameMode(GameManager::GAMEMODE::Default);
        // The bow from the item registry: the hero's weapon parameters name it.
        GameObject* items = engine::Resources::Load<GameObject>("Templates/Items");
        ASSERT_NE(items, nullptr);
        engine::Transform* bow = items->transform()->Find("Weapons/Weapon_Bow");
        ASSERT_NE(bow, nullptr);
        PlayerGear::EquippedWeapon = bow->gameObject()->GetComponent<ItemGearWeapon>();
        ASSERT_TRUE(PlayerGear::EquippedWeapon);
    }
    void TearDown() override {
        PlayerGear::ResetState();
        Attributes::ResetState();
        EngineTest::TearDown();
    }

    // A plain enemy from its template, put down and brought to life with the given health.
    Enemy* Spawn(const Vector3& at, float health) {
        GameObject* tmpl = engine::Resources::Load<GameObject>("Templates/Enemies/Enemy_Slime");
        EXPECT_NE(tmpl, nullptr);
        GameObject* g = engine::World::Instantiate(tmpl, at, engine::Quat::Identity());
        auto* e = g->GetComponent<Enemy>();
        e->Initialize(::Team::Enemy, 0.f);
        e->SetHP(health, health);
        return e;
    }

    template <class Fn>
    bool StepUntil(Fn done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Player::Step(kStep);
        }
        return done();
    }

    static float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

    testsupport::TempDataDir data;
    ::World* forest = nullptr;
    Level* level = nullptr;
};

// In "Game" the hero carries its bar; a damaged enemy near it gets one that goes when the enemy does.
TEST_F(HeroRunFlow, ADamagedEnemyShowsABarAndNumbersThatLeaveWithIt) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    UI_HealthBarManager* bars = UI_HealthBarManager::Instance();
    ASSERT_TRUE(hero && bars && UI_DamageIndicatorManager::Instance());
    Player::RunFrames(30);
    UI_HealthBar* heroBar = bars->GetHealthBar(hero);
    ASSERT_NE(heroBar, nullptr);
    EXPECT_TRUE(heroBar->Visual()->activeSelf());
    EXPECT_TRUE(heroBar->HealthText()->gameObject()->activeSelf());

    Enemy* enemy = Spawn(hero->transform()->position() + Vector3(3.f, 0.f, 6.f), 300.f);
    ASSERT_TRUE(StepUntil([&] { return enemy->Behaviour() && enemy->Behaviour()->BehaviourEnabled; }, 200));
    UI_HealthBar* bar = bars->GetHealthBar(enemy);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visual()->activeSelf());
    enemy->ReceiveDamage(AttackData::GetData(::Team::Ally, 40.f, 0.f, DamageSourceType::Ranged), false);
    EXPECT_EQ(bar->Slider()->value(), std::ceil(enemy->Health));
    UI_DamageIndicator* number = nullptr;
    for (const auto& n : UI_DamageIndicatorManager::Instance()->Indicators())
        if (n && n->Source() == bar) number = n.get();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->TextDamage()->text().front(), '-');

    // Killed: the bar is released at once; the body goes and nothing refers to it.
    Ref<Enemy> gone(enemy);
    enemy->ReceiveDamage(AttackData::GetData(::Team::Ally, 1000.f, 0.f, DamageSourceType::Ranged), false);
    EXPECT_EQ(bar->Destroyable(), nullptr);
    EXPECT_FALSE(bar->Visual()->activeSelf());
    engine::World::Destroy(enemy->gameObject());
    Player::RunFrames(5);
    EXPECT_FALSE(gone);
    EXPECT_EQ(bars->GetHealthBar(hero), heroBar);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HeroRunFlow, TheHeroWalksStopsAimsAtTheNearestEnemyAndShootsBothDead) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    PlayerCharacterIngame* model = hero->CharacterController.get();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->WeaponParams(), nullptr);
    auto* attack = model->GetComponentInChildren<Attack_Player>(true);
    ASSERT_NE(attack, nullptr);
    ProjectileSpawner* side = attack->m_projectileSpawnerSideBySide.get();
    ASSERT_NE(side, nullptr);
    // A fixed stat set: one straight shot per volley, no skills, no criticals, no spread.
    Attributes::Damage = 100.f;
    Attributes::CritChance = 0.f;
    Attributes::ShotAccuracy = 1.f;
    Player::RunFrames(60);  // land

    // Walk: the hero goes along the joystick.
    const Vector3 start = hero->transform()->position();
    for (int i = 0; i < 40; ++i) {
        hero->Move({0.f, 1.f});
        Player::Step(kStep);
    }
    EXPECT_EQ(model->State, STATE::Move);
    const Vector3 walked = hero->transform()->position();
    EXPECT_GT(Flat(start, walked), 1.f);

    // Two enemies ahead, the nearer one a little to the side.
    Enemy* near = Spawn(walked + Vector3(2.f, 0.f, 6.f), 150.f);
    Enemy* far = Spawn(walked + Vector3(-2.f, 0.f, 10.f), 150.f);
    int nearDeaths = 0, farDeaths = 0;
    near->Died.Subscribe([&](Destroyable*) { ++nearDeaths; });
    far->Died.Subscribe([&](Destroyable*) { ++farDeaths; });
    std::vector<float> nearHits;
    near->DamageReceived.Subscribe([&](const AttackData& d) { nearHits.push_back(d.Damage); });
    // Wait until both have appeared and take hits.
    ASSERT_TRUE(StepUntil([&] { return near->Behaviour() && near->Behaviour()->BehaviourEnabled &&
                                       far->Behaviour() && far->Behaviour()->BehaviourEnabled; }, 200));

    hero->Stop();
    ASSERT_TRUE(StepUntil([&] { return model->State == STATE::Attack; }, 20));
    EXPECT_EQ(hero->Detection->NearestCharacter.get(), near);
    ASSERT_TRUE(StepUntil([&] { return !side->m_projectiles.empty(); }, 100));
    // Turned toward the nearer enemy.
    Vector3 to = near->transform()->position() - hero->transform()->position();
    to.y = 0.f;
    EXPECT_GT(glm::dot(glm::normalize(to), hero->transform()->forward()), 0.99f);
    // The volley's packet follows the damage formula for m = 0, n = 1.
    Projectile* first = side->m_projectiles.front().projectile.get();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->AttackData.Damage, Attack_Player::ProjectileDamage(0, 1, 100.f, 0.f), 1e-3f);
    EXPECT_EQ(first->AttackData.Team, ::Team::Ally);

    // Shots fly, hit once each and go back to the pool until the nearer enemy dies.
    std::set<GameObject*> shots;
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& s : side->m_projectiles)
            if (Projectile* p = s.projectile.get()) {
                shots.insert(p->gameObject());
                int times = 0;
                for (const auto& d : p->m_hitDestroyables) times += d.get() == near;
                EXPECT_LE(times, 1);
            }
        return !near->Alive;
    }, 400));
    EXPECT_EQ(nearHits.size(), 2u);
    for (float h : nearHits) EXPECT_NEAR(h, 100.f + near->AddedDamage(), 1e-3f);
    EXPECT_EQ(nearDeaths, 1);
    // It plays its death, keeps no colliders and is no longer the target.
    ASSERT_TRUE(near->States);
    EXPECT_EQ(near->States->GetStateEnum(near->States->CurrentState.get()), CharacterStateController::STATE::Die);
    Player::Step(kStep);
    EXPECT_TRUE(near->GetComponentsInChildren<engine::Collider>(true).empty());
    ASSERT_TRUE(StepUntil([&] { return hero->Detection->NearestCharacter.get() == far; }, 50));

    // The farther one dies the same way; then nothing is left to aim at and the hero idles.
    ASSERT_TRUE(StepUntil([&] { return !far->Alive; }, 600));
    EXPECT_EQ(farDeaths, 1);
    ASSERT_TRUE(StepUntil([&] { return model->State == STATE::Idle; }, 50));
    Player::RunFrames(200);  // every shot ends
    EXPECT_EQ(nearDeaths, 1);
    EXPECT_EQ(farDeaths, 1);
    EXPECT_EQ(nearHits.size(), 2u);
    const Character* target = hero->Detection->NearestCharacter.get();
    EXPECT_TRUE(target == nullptr || target->Alive);
    // Every shot is back on the pool's stack; a freed one is not freed twice.
    GameManager* gm = GameManager::Instance();
    ASSERT_FALSE(shots.empty());
    for (GameObject* g : shots) {
        ASSERT_TRUE(engine::IsAlive(g));
        EXPECT_FALSE(g->activeSelf());
        EXPECT_TRUE(gm->Pool.TryFree(g));
    }
    // The pool hands a used shot out again, its exclusions cleared when it is armed.
    const auto* tmpl = PlayerGear::EquippedWeapon->Projectile()->GetComponent<Projectile>();
    Projectile* again = tmpl->Instantiate(Vector3(0, 50, 0), engine::Quat::Identity());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(shots.count(again->gameObject()));
    again->Initialize(Vector3(0, 1, 0), AttackData::GetData(::Team::Ally, 1.f, 0.f, DamageSourceType::Ranged));
    EXPECT_TRUE(again->m_hitDestroyables.empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
