/*
 * Places the run canvas in a small level world so that tests can show health bars and damage
 * numbers for targets they set up themselves. SetUp first makes a world and level current, then
 * creates the game manager, camera and hero, and only then instantiates the canvas and reads its
 * singletons. Tests add targets with Actor and describe blows with Hit.
 */
#pragma once
// The run canvas from its template with a game manager, a level camera, a hero at
// the origin and plain actors that carry health-bar settings.
#include "PopupTestSupport.h"
#include "combat/Destroyable.h"
#include "combat/DestroyableHealthBarParams.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "foundation/GameManager.h"
#include "hero/PlayerIngame.h"
#include "levels/LevelTestWorlds.h"
#include "ui/UI_DamageIndicatorManager.h"
#include "ui/UI_HealthBarManager.h"
#include "ui/UI_Ingame.h"

namespace hudtest {

using namespace engine;

class HudFixture : public popuptest::PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        world = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        level = leveltest::AddLevel(world, "Forest_01",
                                    {LevelRoom::TYPE::Battle, LevelRoom::TYPE::Exploration, LevelRoom::TYPE::Battle,
                                     LevelRoom::TYPE::Gate, LevelRoom::TYPE::Battle},
                                    "Forest_Boss_01");
        WorldManager::m_worlds = {world};
        WorldManager::SetWorld(world);
        WorldManager::SetLevel(level);
        game = GameObject::Create("Game")->AddComponent<GameManager>();
        GameObject* cam = GameObject::Create("LevelCamera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0.f, 14.f, -9.f});
        cam->transform()->set_eulerAngles({50.f, 0.f, 0.f});
        cam->AddComponent<engine::Camera>();
        hero = GameObject::Create("Hero")->AddComponent<PlayerIngame>();
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI_Ingame"));
        ui = UI_Ingame::Instance();
        // A fatal assertion in SetUp also keeps the test body from running, so tests can use these
        // pointers without checking them again.
        ASSERT_TRUE(ui);
        bars = UI_HealthBarManager::Instance();
        numbers = UI_DamageIndicatorManager::Instance();
        ASSERT_TRUE(bars && numbers);
        Player::Step();  // managers start: the first bar and the ring exist
        Canvas::ForceUpdateCanvases();
    }

    // An actor of the team with health-bar settings (or none), alive at full health.
    Destroyable* Actor(const std::string& name, ::Team team, const Vector3& at, float health = 100.f,
                       bool withParams = true) {
        GameObject* g = GameObject::Create(name);
        g->transform()->set_position(at);
        auto* d = g->AddComponent<Destroyable>();
        // With withParams false, no settings component is added and HealthBarParams keeps its
        // default, which gives tests an actor without bar settings.
        if (withParams) {
            auto* p = g->AddComponent<DestroyableHealthBarParams>();
            p->HealthBarHeightOffset = 2.f;
            d->HealthBarParams = p;
        }
        d->Team = team;
        // The same number is passed for both arguments, so Actor("A", team, at, 40) starts at 40
        // of 40.
        d->SetHP(health, health);
        d->Alive = true;
        d->Targetable = true;
        return d;
    }

    // The team is fixed to Ally; fields not set here keep the defaults of AttackData.
    static AttackData Hit(float damage, HitType type = HitType::Default, DamageElement element = DamageElement::Neutral) {
        AttackData a;
        a.Team = ::Team::Ally;
        a.Damage = damage;
        a.Type = type;
        a.Element = element;
        return a;
    }

    ::World* world = nullptr;
    Level* level = nullptr;
    GameManager* game = nullptr;
    PlayerIngame* hero = nullptr;
    UI_Ingame* ui = nullptr;
    UI_HealthBarManager* bars = nullptr;
    UI_DamageIndicatorManager* numbers = nullptr;
};

}  // namespace hudtest
