/*
 * Two switchable effects, one on the hero's damage and one on the weapon. The damage ramp listens
 * to the hero level model's state changes: entering Attack starts a routine that raises one
 * damage-percent contribution frame by frame, and a change to another state stops it and takes the
 * contribution back. The projectile effect stores the equipped weapon's projectile on Apply and
 * puts it back on UnApply.
 */
#include "hero/ApplyableEffect.h"

#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"

using AttrType = Attributes::AttrType;

ENGINE_REGISTER(ApplyableEffect);

// ---------------------------------------------------------------- StaffDamageChargeUp

void StaffDamageChargeUp::Reflect(engine::TypeBuilder<StaffDamageChargeUp>& t) {
    t.field("m_amountToAdd", &StaffDamageChargeUp::m_amountToAdd).field("m_chargeUpTime", &StaffDamageChargeUp::m_chargeUpTime);
}
ENGINE_REGISTER(StaffDamageChargeUp);

void StaffDamageChargeUp::Apply() {
    // Dropping the old subscription first keeps a repeated Apply from handling each state change
    // twice.
    if (PlayerCharacterIngame* old = m_model.get()) old->StateChanged.Unsubscribe(m_token);
    m_model = nullptr;
    PlayerIngame* hero = PlayerIngame::Instance();
    PlayerCharacterIngame* model = hero ? hero->CharacterController.get() : nullptr;
    if (!model) {
        engine::Debug::LogWarning("StaffDamageChargeUp: no hero level model to follow");
        return;
    }
    // A new level model is a new run, whose stats were recomputed without the last run's ramp.
    if (model != m_lastModel.get()) {
        StopRamp();
        m_addedAmount = 0.f;
    }
    m_lastModel = model;
    m_model = model;
    m_token = model->StateChanged.Subscribe([this](PlayerCharacterIngame*, const PlayerCharacterIngame::StateChangedEventArgs& e) {
        if (e.NewState == PlayerCharacterIngame::STATE::Attack) StartAttacking();
        else StopAttacking();
    });
}

void StaffDamageChargeUp::OnDestroy() {
    if (PlayerCharacterIngame* model = m_model.get()) model->StateChanged.Unsubscribe(m_token);
    StopRamp();
}

// The routine runs on the hero, so it is stopped through that same object; if the host is gone,
// only the handle is cleared.
void StaffDamageChargeUp::StopRamp() {
    if (engine::MonoBehaviour* host = m_routineHost.get(); host && m_attackingRoutine) host->StopRoutine(m_attackingRoutine);
    m_attackingRoutine = {};
    m_routineHost = nullptr;
}

void StaffDamageChargeUp::StartAttacking() {
    StopRamp();
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return;
    m_routineHost = hero;
    m_attackingRoutine = hero->StartRoutine(Ramp());
}

void StaffDamageChargeUp::StopAttacking() {
    StopRamp();
    // Takes back what Ramp last added, so m_addedAmount must match the share now in the attribute.
    Attributes::RemoveAttribute(AttrType::DamagePercent, m_addedAmount);
    m_addedAmount = 0.f;
}

engine::Routine StaffDamageChargeUp::Ramp() {
    // The routine runs on the hero and can outlive this component, so self is tested after each
    // wait before a member is touched.
    engine::Ref<StaffDamageChargeUp> self(this);
    const float rate = m_chargeUpTime > 0.f ? m_amountToAdd / m_chargeUpTime : m_amountToAdd;
    while (self && m_addedAmount < m_amountToAdd) {
        co_await engine::NextFrame{};
        if (!self) co_return;
        // The old share is swapped for the larger one, so the attribute holds a single
        // contribution. For 20 over 2 seconds the rate is 10, and a 0.1 second frame moves the
        // share from 3 to 4.
        Attributes::RemoveAttribute(AttrType::DamagePercent, m_addedAmount);
        // Without a ramp time the whole amount arrives in one frame.
        m_addedAmount += m_chargeUpTime > 0.f ? rate * engine::Time::deltaTime() : m_amountToAdd;
        Attributes::AddAttribute(AttrType::DamagePercent, m_addedAmount);
    }
}

// ---------------------------------------------------------------- Effect_SetProjectile

void Effect_SetProjectile::Reflect(engine::TypeBuilder<Effect_SetProjectile>& t) {
    t.field("m_projectile", &Effect_SetProjectile::m_projectile);
}
ENGINE_REGISTER(Effect_SetProjectile);

void Effect_SetProjectile::Apply() {
    ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get();
    if (!weapon) {
        engine::Debug::LogWarning("Effect_SetProjectile: no equipped weapon");
        return;
    }
    // UnApply restores this, so the calls must pair: a second Apply in a row would store the
    // effect's own projectile as the previous one.
    m_prevProjectile = weapon->Projectile();
    weapon->SetProjectile(m_projectile.get());
}

void Effect_SetProjectile::UnApply() {
    if (ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get()) weapon->SetProjectile(m_prevProjectile.get());
}
