/*
 * Moves a pickup from drop to collection. While enabled it listens for RewardManager's delivery
 * event, and extra downward force speeds its fall until the first collision removes the rigidbody.
 * Delivery then starts Fly, which steers the transform by hand and destroys the object at the end.
 */
#include "economy/Collectible.h"

#include <algorithm>

#include "economy/RewardManager.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "hero/PlayerIngame.h"

void Collectible::Reflect(engine::TypeBuilder<Collectible>& t) {
    t.field("m_flyCurve", &Collectible::m_flyCurve)
        .field("m_destroyTemplate", &Collectible::m_destroyTemplate)
        .field("m_collectAnimTime", &Collectible::m_collectAnimTime);
}
ENGINE_REGISTER(Collectible);
ENGINE_REGISTER(CollectibleCoin);
ENGINE_REGISTER(CollectibleDamage);
ENGINE_REGISTER(CollectibleHealth);
ENGINE_REGISTER(CollectibleXP);

void Collectible::Start() { m_rb = GetComponent<engine::Rigidbody>(); }

void Collectible::Update() {
    if (m_rb) m_rb->AddForce(engine::Vector3(0.f, -kExtraFallForce, 0.f));
}

void Collectible::OnEnable() {
    m_deliverRewards = engine::ScopedSubscription<>(RewardManager::_OnDeliverRewards, [this] { OnDeliverRewards(); });
}

void Collectible::OnDisable() { m_deliverRewards.Reset(); }

void Collectible::OnCollisionEnter(engine::Collision*) {
    if (!m_rb) return;
    engine::World::Destroy(m_rb.get());
    m_rb = nullptr;
}

void Collectible::OnDeliverRewards() {
    // A second delivery event must not start another flight, which would destroy the object twice.
    if (m_collected) return;
    m_collected = true;
    StartRoutine(Fly());
}

engine::Routine Collectible::Fly() {
    // Flown by hand from here on.
    if (m_rb) {
        engine::World::Destroy(m_rb.get());
        m_rb = nullptr;
    }
    const engine::Vector3 start = transform()->position();
    engine::Vector3 target = start;
    float t = 0.f;
    // A time of zero or less skips the flight, which also keeps the division below from hitting
    // zero. At 0.25 s and frames of 0.05 s, t grows by 0.2 per frame.
    while (m_collectAnimTime > 0.f && t <= 1.f) {
        // The target follows a moving hero; if the hero is gone, the last known point is kept.
        if (PlayerIngame* hero = PlayerIngame::Instance())
            target = hero->transform()->position() + engine::Vector3(0.f, 1.f, 0.f);
        const float blend = std::clamp(m_flyCurve.Evaluate(t), 0.f, 1.f);
        transform()->set_position(start + (target - start) * blend);
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime() / m_collectAnimTime;
    }
    if (m_destroyTemplate)
        engine::World::Instantiate(m_destroyTemplate.get(), transform()->position(),
                                   m_destroyTemplate->transform()->rotation());
    engine::World::Destroy(gameObject());
}
