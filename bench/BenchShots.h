/*
 * Builds a gravity-free trigger sphere carrying a straight projectile, with speed and lifetime set
 * by the caller, to serve as the original that pooled shots are made from.
 */
#pragma once
// The inactive straight-shot template the frame benchmarks fire from the pool.
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "foundation/Layers.h"
#include "hero/Projectile_Straight.h"

namespace benchshots {

inline Projectile_Straight* MakeShotTemplate(float speed, float lifetime) {
    auto* g = engine::GameObject::Create("Shot");
    // Switched off before any component is added, so the template itself never takes part in a
    // frame.
    g->SetActive(false);
    g->set_layer(Layers::ProjectileIndex);
    g->AddComponent<engine::Rigidbody>()->set_useGravity(false);
    auto* c = g->AddComponent<engine::SphereCollider>();
    c->set_radius(0.2f);
    c->set_isTrigger(true);
    auto* shot = g->AddComponent<Projectile_Straight>();
    shot->m_speed = speed;
    shot->m_lifetime = lifetime;
    return shot;
}

}  // namespace benchshots
