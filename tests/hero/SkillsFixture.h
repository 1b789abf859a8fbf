#pragma once
// Skill tests: a run with a skill manager, owned points of skill kinds, trigger-collider enemies and a hero.
#include <string>

#include "ShotsFixture.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"
#include "engine/Resources.h"
#include "hero/SkillManager.h"

namespace skillstest {

class SkillsTest : public shotstest::ShotsTest {
protected:
    void SetUp() override {
        ShotsTest::SetUp();
        manager = engine::GameObject::Create("SkillManager")->AddComponent<SkillManager>();
        // The template's object is what the weapon fires.
        weapon = engine::GameObject::Create("Weapon_Bow")->AddComponent<ItemGearWeapon>();
        weapon->m_defaultProjectile = m_template->gameObject();
        PlayerGear::EquippedWeapon = weapon;
    }

    // The skill object of kind T (one per kind, named as its sheet row; the shipped template's when there is
    // one, so its authored numbers hold), given n more points.
    template <class T>
    T* Give(int n = 1) {
        T* skill = nullptr;
        for (SkillData& d : manager->PlayerSkills)
            if (auto* s = dynamic_cast<T*>(d.Skill)) skill = s;
        if (!skill) skill = engine::Resources::Load<T>(std::string("Templates/Skills/") + T::StaticTypeName());
        if (!skill) skill = engine::GameObject::Create(T::StaticTypeName())->template AddComponent<T>();
        for (int i = 0; i < n; ++i) manager->AddSkill(skill);
        return skill;
    }

    // An enemy with a trigger collider on the enemy layer, a switched-on behaviour and a body.
    Enemy* MakeTriggerEnemy(const engine::Vector3& at, float health = 1000.f) {
        auto* g = engine::GameObject::Create("Enemy");
        g->set_tag("Enemy");
        g->set_layer(Layers::EnemyIndex);
        g->transform()->set_position(at);
        auto* c = g->AddComponent<engine::SphereCollider>();
        c->set_radius(0.5f);
        c->set_isTrigger(true);
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->set_useGravity(false);
        g->AddComponent<EnemyBehaviour>()->BehaviourEnabled = true;
        auto* e = g->AddComponent<Enemy>();
        e->Team = Team::Enemy;
        e->Alive = e->Targetable = true;
        e->SetHP(health, health);
        e->RB = rb;
        return e;
    }

    PlayerIngame* MakeHero(float health = 100.f) {
        auto* g = engine::GameObject::Create("Hero");
        g->set_tag("Player");
        g->set_layer(Layers::PlayerIndex);
        g->AddComponent<engine::Rigidbody>()->set_useGravity(false);
        g->AddComponent<engine::CapsuleCollider>();
        PlayerIngame* hero = g->AddComponent<PlayerIngame>();
        hero->Initialize();
        hero->CharacterController = engine::GameObject::Create("Model")->AddComponent<PlayerCharacterIngame>();
        hero->SetHP(health, health);
        hero->m_reviveTimer = 10.f;
        hero->m_damageTimer = 10.f;
        return hero;
    }

    SkillManager* manager = nullptr;
    ItemGearWeapon* weapon = nullptr;
};

}  // namespace skillstest
