/*
 * Implements the shared health model: setup, hits, healing, death and revival, with listeners told
 * through events. Awake secures the colour controller and Initialize fills health, colliders and
 * flags; until then Alive is clear, so hits and heals are ignored. A hit lowers Health, raises
 * DamageReceived and, at 0 or below, ends in the virtual OnDeath, which raises Died.
 */
#include "combat/Destroyable.h"

#include "combat/DestroyableHealthBarParams.h"
#include "economy/Attributes.h"
#include "foundation/MeshColorController.h"
#include "foundation/MetaData.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "levels/DifficultyManager.h"

namespace {
constexpr float kHitShakePower = 0.13f;
constexpr float kHitShakeTime = 0.3f;

void ShakeCamera() {
    if (IngameCamera* camera = IngameCamera::Instance()) camera->Shake(kHitShakePower, kHitShakeTime);
}
}  // namespace

void DestroyableHealthBarParams::Reflect(engine::TypeBuilder<DestroyableHealthBarParams>& t) {
    t.field("ShowHealthBar", &DestroyableHealthBarParams::ShowHealthBar)
        .field("ShowHealthBarAlways", &DestroyableHealthBarParams::ShowHealthBarAlways)
        .field("HealthBarHeightOffset", &DestroyableHealthBarParams::HealthBarHeightOffset);
}
ENGINE_REGISTER(DestroyableHealthBarParams);

void Destroyable::Reflect(engine::TypeBuilder<Destroyable>& t) {
    t.field("ID", &Destroyable::ID)
        .field("Team", &Destroyable::Team)
        .field("MaxHealth", &Destroyable::MaxHealth)
        .field("m_allowHeadshot", &Destroyable::m_allowHeadshot)
        .field("m_hitTargetHeight", &Destroyable::m_hitTargetHeight);
}
ENGINE_REGISTER(Destroyable);

void Destroyable::Awake() {
    ::MeshColorController* colors = GetComponent<::MeshColorController>();
    if (!colors) colors = gameObject()->AddComponent<::MeshColorController>();
    MeshColorController = colors;
}

void Destroyable::Initialize(::Team, float) {
    if (Initialized) return;
    // Tests the member, since the team argument is unnamed and unread. Enemies take HP from their
    // sheet row, so 50 HP at a multiplier of 1.5 gives 75; other teams keep the MaxHealth they
    // already have.
    if (Team == ::Team::Enemy) {
        MetaData::RequireRow(ID, MetaData::DestroyableData, gameObject()->name(), {"HP"});
        MaxHealth = static_cast<float>(MetaData::GetInt(ID, "HP", MetaData::DestroyableData)) *
                    DifficultyManager::DifficultyMultiplierHealth();
    }
    IsPlayer = GetComponent<PlayerIngame>() != nullptr;
    // Emptied first, so a repeated initialisation does not list the same colliders twice.
    m_myColliders.clear();
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) m_myColliders.emplace_back(c);
    Targetable = true;
    HealthBarParams = GetComponent<DestroyableHealthBarParams>();
    Alive = true;
    Initialized = true;
    Health = MaxHealth;
}

void Destroyable::ReceiveDamage(const AttackData& aData, bool) {
    if (!Alive || aData.Team == Team) return;
    // The hit is adjusted on a copy, which leaves the caller's packet unchanged.
    AttackData data = aData.Clone();
    if (data.Type == HitType::Critical) {
        data.Damage *= Attributes::CritDamage;
        ShakeCamera();
    } else if (data.Type == HitType::Headshot) {
        if (m_allowHeadshot) {
            // Damage equal to the remaining health brings it to exactly 0, so the check below
            // kills.
            data.Damage = Health;
            ShakeCamera();
        } else {
            // Without headshots the hit keeps its damage, and listeners see it as an ordinary one.
            data.Type = HitType::Default;
        }
    }
    Health -= data.Damage;
    DamageReceived.Invoke(data);
    // Alive is tested again because a DamageReceived listener may already have killed the actor.
    if (Health <= 0.f && Alive) OnDeath();
}

void Destroyable::Heal(float health) {
    if (!Alive) return;
    Health = engine::Mathf::Clamp(Health + health, 0.f, MaxHealth);
    Healed.Invoke(health);
}

void Destroyable::AddMaxHealth(float maxHealth) {
    // Only the ceiling moves: 80 of 100 plus 20 becomes 80 of 120.
    MaxHealth += maxHealth;
    MaxHealthChanged.Invoke();
}

void Destroyable::OnAppear() {}

void Destroyable::OnDeath() {
    if (!Alive) return;
    // Cleared before the event, so a listener that hits or kills this actor again is turned away.
    Alive = false;
    Died.Invoke(this);
}

void Destroyable::OnRevive() {
    Alive = true;
    Health = MaxHealth;
}

void Destroyable::SystemKill() {
    if (!Alive) return;
    Health = -1.f;
    OnDeath();
}

void Destroyable::SetHP(float health, float maxHealth) {
    Health = health;
    MaxHealth = maxHealth;
    MaxHealthChanged.Invoke();
}

void Destroyable::SetTargetable(bool targetable) {
    Targetable = targetable;
    // Entries can be empty once a collider has been destroyed, as Enemy::OnDeath does.
    for (auto& c : m_myColliders)
        if (c) c->set_enabled(targetable);
}

engine::Vector3 Destroyable::HitTarget() const {
    if (!Alive || !alive() || !gameObject() || gameObject()->destroyPending()) return engine::Vec3::zero;
    return transform()->position() + engine::Vector3(0.f, m_hitTargetHeight, 0.f);
}
