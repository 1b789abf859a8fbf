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
#include "hero/Powerup.h"
#include "hero/PowerupManager.h"
#include "levels/Arena.h"
#include "levels/LevelTestWorlds.h"
#include "menus/LoadingScreen.h"
#include "engine/EventSystem.h"
#include "engine/UITestDriver.h"
#include "ui/IngameMarkers.h"
#include "ui/UI_Ingame.h"
#include "RunSetup.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/Joystick.h"
#include "ui/UI_Ingame.h"
#include "engine/Input.h"
#include "engine/UITestDriver.h"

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
        ASSERT_NE(runtest::PlaceRoster(), nullptr);
        engine::Random::InitState(11);
        Attributes::ResetState();
        PlayerGear::ResetState();
        forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        level = leveltest::AddLevel(forest, "Forest_01", {RT::Battle, RT::Exploration, RT::Gate}, "Forest_Boss_01");
        leveltest::PlayCampaign(forest, level);
        PlayerGear::EquippedWeapon = runtest::RegistryBow();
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
    // The ground marker under the target is made at start and hidden while there is none.
    TargetIndicator* marker = hero->Detection->m_targetIndicator.get();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->Content(), nullptr);
    EXPECT_FALSE(marker->Content()->activeSelf());
    // The walk stays in the open world: the battle room's arena is not entered.
    for (auto* trigger : engine::World::FindObjectsOfType<Arena_StartTrigger>(true))
        engine::World::DestroyImmediate(trigger->gameObject());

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
    // The marker stands on the ground under the target.
    EXPECT_TRUE(marker->Content()->activeSelf());
    EXPECT_LT(Flat(marker->transform()->position(), near->transform()->position()), 0.5f);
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
    if (!target) EXPECT_FALSE(marker->Content()->activeSelf());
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

TEST_F(HeroRunFlow, TheHeroTakesABombByTouchAndOnlyATapInTheFieldWithNoPopupFiresIt) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    PowerupManager* manager = PowerupManager::Instance();
    ASSERT_TRUE(hero && manager);
    engine::Screen::SetResolution(1080, 1920, 440);
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/UI_Ingame"));
    UI_Ingame* ui = UI_Ingame::Instance();
    ASSERT_TRUE(ui && ui->PopupManager());
    Attributes::Damage = 100.f;
    Player::RunFrames(60);  // land

    const Vector3 at = hero->transform()->position();
    Enemy* slime = Spawn(at + Vector3(1.5f, 0.f, 5.f), 1000.f);
    GameObject* bombTemplate = engine::Resources::Load<GameObject>("Templates/Powerups/Powerup_BombExplosive");
    ASSERT_NE(bombTemplate, nullptr);
    auto* bomb = engine::World::Instantiate(bombTemplate, at + Vector3(0.f, 0.5f, 3.f), engine::Quat::Identity())
                     ->GetComponent<Powerup_BombExplosive>();
    bomb->m_alwaysExist = true;
    ASSERT_TRUE(StepUntil([&] { return slime->Behaviour() && slime->Behaviour()->BehaviourEnabled; }, 200));

    // Walked into, it is carried with its marker at the hero's carry point.
    ASSERT_TRUE(StepUntil([&] {
        hero->Move({0.f, 1.f});
        return manager->CurrentPowerup.get() == bomb;
    }, 200));
    hero->Stop();
    ASSERT_TRUE(manager->m_carryObject);
    EXPECT_EQ(manager->m_carryObject->transform()->parent(), hero->Carrynode());
    const float before = slime->Health;

    // A tap on the pause button opens the pause popup and fires nothing; nor does a tap while it is up.
    ASSERT_TRUE(engine::UITestDriver::Tap("PauseButton"));
    EXPECT_TRUE(ui->PopupManager()->Active());
    engine::UITestDriver::TapAt({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f});
    EXPECT_EQ(manager->CurrentPowerup.get(), bomb);
    ASSERT_TRUE(StepUntil([&] { return !ui->PopupManager()->PopupActing(); }, 200));
    engine::UITestDriver::TapAt({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f});
    EXPECT_EQ(manager->CurrentPowerup.get(), bomb);
    ui->ClosePausePopup();
    GameManager::UnpauseGame();
    ASSERT_TRUE(StepUntil([&] { return !ui->PopupManager()->Active(); }, 200));
    EXPECT_EQ(manager->CurrentPowerup.get(), bomb);
    EXPECT_FLOAT_EQ(slime->Health, before);

    // A tap in the field fires it: the slime in the blast takes Damage x 1.5.
    engine::UITestDriver::TapAt({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f});
    EXPECT_FALSE(manager->CurrentPowerup);
    EXPECT_FALSE(manager->m_carryObject);
    EXPECT_NEAR(slime->Health, before - 150.f - slime->AddedDamage(), 1e-3f);
}

}  // namespace

// A drag injected through the engine's input steers the hero through the joystick in "Game".
TEST_F(HeroRunFlow, AJoystickDragWalksTheHeroAndTheReleaseStopsIt) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_TRUE(hero && UI_Ingame::Instance());
    Joystick* stick = UI_Ingame::Instance()->Joystick();
    ASSERT_TRUE(stick && stick->Pointer() && stick->Base());
    PlayerCharacterIngame* model = hero->CharacterController.get();
    ASSERT_NE(model, nullptr);
    Player::RunFrames(60);  // land
    // The ground marker under the target is made at start and hidden while there is none.
    TargetIndicator* marker = hero->Detection->m_targetIndicator.get();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->Content(), nullptr);
    EXPECT_FALSE(marker->Content()->activeSelf());
    // The walk stays in the open world: the battle room's arena is not entered.
    for (auto* trigger : engine::World::FindObjectsOfType<Arena_StartTrigger>(true))
        engine::World::DestroyImmediate(trigger->gameObject());
    const Vector3 restKnob = stick->Pointer()->position();

    // A tap without movement past the drag threshold neither grabs the stick nor walks.
    const Vector3 before = hero->transform()->position();
    engine::UITestDriver::TapAt({540, 700});
    EXPECT_FALSE(stick->Active());
    Player::RunFrames(10);
    EXPECT_LT(Flat(before, hero->transform()->position()), 0.05f);

    // Press, drag far up the screen and hold: the knob stays within reach of the base, upwards.
    const Vector3 start = hero->transform()->position();
    engine::UITestDriver::Press({540, 700});
    for (int i = 1; i <= 10; ++i) engine::UITestDriver::MoveTo({540.f + 20.f * i, 700.f + 60.f * i});
    ASSERT_TRUE(stick->Active());
    for (int i = 0; i < 40; ++i) engine::UITestDriver::MoveTo({740, 1300});
    const Vector3 offset = stick->Pointer()->position() - stick->Base()->position();
    EXPECT_LE(glm::length(offset), Joystick::kMaxDistance + 1e-4f);
    EXPECT_NEAR(glm::length(offset), Joystick::kMaxDistance, 1e-3f);
    EXPECT_GT(offset.y, 2.f * offset.x);
    EXPECT_GT(offset.x, 0.f);
    EXPECT_EQ(model->State, STATE::Move);
    const Vector3 walked = hero->transform()->position() - start;
    EXPECT_GT(walked.z, 1.f);
    EXPECT_GT(walked.z, 2.f * walked.x);

    // The release puts the stick back and stands the hero still.
    engine::UITestDriver::Release({740, 1300});
    EXPECT_FALSE(stick->Active());
    EXPECT_LT(glm::length(stick->Pointer()->position() - restKnob), 1e-3f);
    Player::RunFrames(5);
    EXPECT_NE(model->State, STATE::Move);
    const Vector3 stopped = hero->transform()->position();
    Player::RunFrames(20);
    EXPECT_LT(Flat(stopped, hero->transform()->position()), 0.05f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
