#pragma once
// Builders for shot tests: a run pool, a projectile template and targets made in code.
#include <memory>
#include <string>

#include "combat/Destroyable.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "hero/Projectile_Straight.h"
#include "support/EngineTest.h"

namespace shotstest {

// Makes a bare world object the current world.
void MakeCurrentWorld();

class ShotsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Attributes::ResetState();
        PlayerGear::ResetState();
        // The run's pool lives on the game manager, whose start also starts a run in the current world.
        MakeCurrentWorld();
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::Player::Step();
        Attributes::Damage = 100.f;
        Attributes::ShotAccuracy = 1.f;
        m_template = MakeTemplate();
    }
    void TearDown() override {
        PlayerGear::ResetState();
        Attributes::ResetState();
        EngineTest::TearDown();
    }

    // An inactive straight projectile flying 15 units per second.
    Projectile_Straight* MakeTemplate(bool trigger = true) {
        auto* g = engine::GameObject::Create("Shot");
        g->SetActive(false);
        g->set_layer(Layers::ProjectileIndex);
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->set_useGravity(false);
        auto* c = g->AddComponent<engine::SphereCollider>();
        c->set_radius(0.2f);
        c->set_isTrigger(trigger);
        auto* p = g->AddComponent<Projectile_Straight>();
        p->m_speed = 750.f;
        p->m_lifetime = 3.f;
        return p;
    }

    // A target of the enemy side with a solid sphere on the enemy layer.
    Destroyable* MakeEnemy(const engine::Vector3& at, float health = 1000.f) {
        auto* g = engine::GameObject::Create("Enemy");
        g->set_layer(Layers::EnemyIndex);
        g->transform()->set_position(at);
        g->AddComponent<engine::SphereCollider>()->set_radius(0.5f);
        auto* d = g->AddComponent<Destroyable>();
        d->MaxHealth = health;
        d->Initialize(Team::Ally, 0.f);
        d->Team = Team::Enemy;
        d->SetHP(health, health);
        return d;
    }

    // A solid box on the default layer.
    engine::GameObject* MakeWall(const engine::Vector3& at, const engine::Vector3& size) {
        auto* g = engine::GameObject::Create("Wall");
        g->transform()->set_position(at);
        g->AddComponent<engine::BoxCollider>()->set_size(size);
        return g;
    }

    static AttackData Packet(float damage) { return AttackData::GetData(Team::Ally, damage, 0.f, DamageSourceType::Ranged); }

    Projectile_Straight* Fire(const engine::Vector3& from, const engine::Vector3& dir, float damage,
                              const std::vector<engine::Ref<Destroyable>>* exclude = nullptr) {
        auto* p = static_cast<Projectile_Straight*>(m_template->Instantiate(from, engine::Quat::Identity()));
        p->Initialize(dir, Packet(damage), exclude);
        return p;
    }

    void RunSeconds(float seconds) {
        const float end = engine::Time::time() + seconds;
        engine::Player::RunUntil([&] { return engine::Time::time() >= end; }, 100000);
    }

    Projectile_Straight* m_template = nullptr;
};

}  // namespace shotstest
