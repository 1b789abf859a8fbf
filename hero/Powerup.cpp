/*
 * Implements pickups that the hero collects, carries one at a time and later sets off. The base
 * class draws whether a pickup exists, hands it to the PowerupManager on contact and marks it
 * Used; Activate is a separate, later step that each kind extends. Bombs act on colliders around
 * the hero, the missile launches a projectile, and the orbiting blades strike on contact until
 * their time runs out. Damage goes through BoostedDamage, so it follows the hero's Attributes at
 * that moment. Each kind destroys its own object once its effect is done.
 */
#include "hero/Powerup.h"

#include "combat/DestroyableBlock.h"
#include "combat/Enemy.h"
#include "combat/TriggerOnEnemyContact.h"
#include "economy/Attributes.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "foundation/EffectColorConfig.h"
#include "hero/ProjectileEffect.h"
#include "foundation/Extensions.h"
#include "foundation/RandomUtils.h"
#include "foundation/SFX.h"
#include "foundation/SFXConfig.h"
#include "foundation/Tags.h"
#include "foundation/VFX.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"
#include "hero/PowerupManager.h"
#include "hero/Projectile_Straight.h"
#include "levels/HarvestableArea.h"

namespace {
// Delay in seconds before a spent bomb object is destroyed, which leaves its activation effects
// time to play.
constexpr float kBombLifetime = 5.f;

// Hits dealt by the powerups below are built here, so they share the Ally team and the Neutral
// element and differ only in amount and source.
AttackData Packet(float damage, DamageSourceType source) {
    return AttackData(::Team::Ally, damage, HitType::Default, source, 0.f, DamageElement::Neutral);
}

// Without a hero this yields the world origin, so an effect activated then would be centred there.
engine::Vector3 HeroPosition() {
    const PlayerIngame* hero = PlayerIngame::Instance();
    return hero ? hero->transform()->position() : engine::Vector3(0.f);
}

// A boss: an actor of the enemy side that is not an ordinary enemy.
Destroyable* BossOf(engine::Collider* c) {
    // Ordinary enemies are passed over because the caller damages them itself. The first match up
    // the hierarchy wins.
    for (Destroyable* d : c->gameObject()->GetComponentsInParent<Destroyable>(true))
        if (d->Team == ::Team::Enemy && !dynamic_cast<Enemy*>(d)) return d;
    return nullptr;
}

void Shake(float power, float time) {
    if (IngameCamera* camera = IngameCamera::Instance()) camera->Shake(power, time);
}
}  // namespace

void Powerup::Reflect(engine::TypeBuilder<Powerup>& t) {
    t.field("m_content", &Powerup::m_content)
        .field("m_playerCarryObject", &Powerup::m_playerCarryObject)
        .field("m_alwaysExist", &Powerup::m_alwaysExist)
        .field("m_chanceOfExist", &Powerup::m_chanceOfExist)
        .field("m_sfxPickup", &Powerup::m_sfxPickup)
        .field("m_sfxActivate", &Powerup::m_sfxActivate);
}
ENGINE_REGISTER(Powerup);

bool Powerup::Exists(bool alwaysExist, float chanceOfExist, float pickupDrop, float draw) {
    // The bonus is added to the chance: 0.3 with a bonus of 0.1 lets a draw of 0.35 pass and a
    // draw of 0.5 fail. The draw is a parameter, so the rule itself holds no randomness.
    return alwaysExist || draw < chanceOfExist + pickupDrop;
}

float Powerup::BoostedDamage(float multiplier) {
    // Damage 50 with multiplier 2 and a boost of 20 percent gives 50 * 2 * 1.2 = 120.
    return Attributes::Damage * multiplier * (1.f + Extensions::FromPercentToDecimals(Attributes::PowerupBoost));
}

void Powerup::Start() {
    const float draw = RandomUtils::Range(0.f, 1.f);
    // A pickup that loses the draw is switched off, not destroyed.
    if (!Exists(m_alwaysExist, m_chanceOfExist, Attributes::PickupDrop, draw)) gameObject()->SetActive(false);
}

void Powerup::Activate() {
    if (m_sfxActivate) m_sfxActivate->Play(nullptr);
}

bool Powerup::HeroMayTake(engine::Collider* other) const {
    const PowerupManager* manager = PowerupManager::Instance();
    // Accepts a collider anywhere below the hero. A missing manager passes on purpose of the
    // condition's shape: OnContact then gets to log the error.
    return other && other->GetComponentInParent<PlayerIngame>(true) && !Used && !(manager && manager->CurrentPowerup);
}

void Powerup::OnContact(engine::Collider* other) {
    PowerupManager* manager = PowerupManager::Instance();
    // The tag is tested before the manager, so the error below is logged only when the player
    // touches the pickup.
    if (Used || !other || !other->CompareTag(Tags::Player)) return;
    if (!manager) {
        engine::Debug::LogError("Powerup " + gameObject()->name() + ": no PowerupManager in the scene to carry it");
        return;
    }
    // Used stays false here, so the pickup remains in the level and can be taken once the hero's
    // hands are free.
    if (manager->CurrentPowerup) return;
    if (m_sfxPickup) m_sfxPickup->Play(nullptr);
    // Only the visible content is hidden. The object itself has to live on, because the manager
    // carries it and Activate runs on it later.
    if (m_content) m_content->SetActive(false);
    manager->OnObjectPicked(this);
    Used = true;
}

void Powerup::MoveToHero() { transform()->set_position(HeroPosition()); }

void Powerup::PlayEffects(SFX* sfx, VFX* vfx, float radius) {
    if (sfx) sfx->Play();
    if (vfx) {
        // The radius becomes a uniform scale, so the visual grows with the area: radius 4 gives
        // scale 4.
        vfx->transform()->set_localScale(engine::Vector3(radius));
        vfx->Play();
    }
}

void Powerup_BombExplosive::Reflect(engine::TypeBuilder<Powerup_BombExplosive>& t) {
    t.field("m_explosionRadius", &Powerup_BombExplosive::m_explosionRadius)
        .field("m_activationVFX", &Powerup_BombExplosive::m_activationVFX)
        .field("m_activationSFX", &Powerup_BombExplosive::m_activationSFX);
}
ENGINE_REGISTER(Powerup_BombExplosive);

void Powerup_BombExplosive::OnContact(engine::Collider* other) {
    if (HeroMayTake(other)) Powerup::OnContact(other);
}

void Powerup_BombExplosive::Activate() {
    Powerup::Activate();
    // The bomb was picked up somewhere else, so it moves to the hero before its position is read
    // as the centre of the knockback.
    MoveToHero();
    const float damage = BoostedDamage(kDamageFactor);
    const engine::Vector3 centre = transform()->position();
    // One hit per collider in range.
    for (engine::Collider* c : engine::Physics::OverlapSphere(HeroPosition(), m_explosionRadius)) {
        if (!c) continue;
        if (Enemy* enemy = c->GetComponentInParent<Enemy>(true)) {
            enemy->ReceiveDamage(Packet(damage, DamageSourceType::Generic), false);
            // Pushes the enemy away from the blast centre, along the line from the bomb to the
            // enemy.
            enemy->Knockback(engine::Vec3::Normalized(enemy->transform()->position() - centre), kKnockback);
        }
        // BossOf does not return an Enemy, so the one damaged just above is not hit again through
        // this branch.
        if (Destroyable* boss = BossOf(c)) boss->ReceiveDamage(Packet(damage, DamageSourceType::Generic), false);
        if (HarvestableArea* area = c->GetComponentInParent<HarvestableArea>(true)) area->Harvest();
        if (DestroyableBlock* block = c->GetComponentInParent<DestroyableBlock>(true)) block->Demolish();
    }
    Shake(0.35f, 0.75f);
    PlayEffects(m_activationSFX.get(), m_activationVFX.get(), m_explosionRadius);
    engine::World::Destroy(gameObject(), kBombLifetime);
}

void Powerup_BombFreeze::Reflect(engine::TypeBuilder<Powerup_BombFreeze>& t) {
    t.field("m_radius", &Powerup_BombFreeze::m_radius)
        .field("m_activationVFX", &Powerup_BombFreeze::m_activationVFX)
        .field("m_activationSFX", &Powerup_BombFreeze::m_activationSFX)
        .field("m_freezeTime", &Powerup_BombFreeze::m_freezeTime)
        .field("m_freezeSpeedMultiplier", &Powerup_BombFreeze::m_freezeSpeedMultiplier)
        .field("m_enemyFreezeVFXTemplate", &Powerup_BombFreeze::m_enemyFreezeVFXTemplate)
        .field("m_colorConfig", &Powerup_BombFreeze::m_colorConfig);
}
ENGINE_REGISTER(Powerup_BombFreeze);

void Powerup_BombFreeze::OnContact(engine::Collider* other) {
    if (HeroMayTake(other)) Powerup::OnContact(other);
}

void Powerup_BombFreeze::Activate() {
    Powerup::Activate();
    MoveToHero();
    // The boost lengthens the freeze, 3 seconds at 20 percent becoming 3.6, but leaves the radius
    // and the slowdown unchanged.
    const float time = m_freezeTime * (1.f + Extensions::FromPercentToDecimals(Attributes::PowerupBoost));
    for (engine::Collider* c : engine::Physics::OverlapSphere(HeroPosition(), m_radius)) {
        Enemy* enemy = c ? c->GetComponentInParent<Enemy>(true) : nullptr;
        if (!enemy) continue;
        // An enemy already carrying the debuff has it initialised again instead of gaining a
        // second one. This also covers enemies met through several colliders.
        Extensions::AddOrGetComponent<Debuff_Freeze>(enemy->gameObject())
            ->Initialize(enemy, time, m_freezeSpeedMultiplier, m_colorConfig.get());
        if (m_enemyFreezeVFXTemplate) m_enemyFreezeVFXTemplate->InstantiateAndPlay(enemy->transform()->position());
    }
    Shake(0.15f, 0.5f);
    PlayEffects(m_activationSFX.get(), m_activationVFX.get(), m_radius);
    engine::World::Destroy(gameObject(), kBombLifetime);
}

void Powerup_Missile::Reflect(engine::TypeBuilder<Powerup_Missile>& t) {
    t.field("m_damageMultiplier", &Powerup_Missile::m_damageMultiplier).field("m_projectile", &Powerup_Missile::m_projectile);
}
ENGINE_REGISTER(Powerup_Missile);

void Powerup_Missile::Activate() {
    Powerup::Activate();
    PlayerIngame* hero = PlayerIngame::Instance();
    // With no hero or no projectile nothing is fired, yet the powerup is still used up below.
    if (hero && m_projectile) {
        engine::Vector3 from = hero->transform()->position();
        // The weapon's spawn point is preferred; the hero's own position serves when the model,
        // its parameters or that point is absent.
        if (const PlayerCharacterIngame* model = hero->CharacterController.get())
            if (const auto* params = model->WeaponParams(); params && params->ProjectileSpawnPos)
                from = params->ProjectileSpawnPos->position();
        if (Projectile* shot = m_projectile->Instantiate(from, hero->transform()->rotation()))
            shot->Initialize(hero->transform()->forward(), Packet(BoostedDamage(m_damageMultiplier), DamageSourceType::Ranged));
    }
    // No delay is needed, as the shot is an object of its own and already has its damage packet.
    engine::World::Destroy(gameObject());
}

void Powerup_OrbitingObjects::Reflect(engine::TypeBuilder<Powerup_OrbitingObjects>& t) {
    t.field("m_damageMultiplier", &Powerup_OrbitingObjects::m_damageMultiplier)
        .field("m_duration", &Powerup_OrbitingObjects::m_duration)
        .field("m_rotationSpeed", &Powerup_OrbitingObjects::m_rotationSpeed)
        .field("m_enemyHitSFX", &Powerup_OrbitingObjects::m_enemyHitSFX)
        .field("m_swordsParent", &Powerup_OrbitingObjects::m_swordsParent);
}
ENGINE_REGISTER(Powerup_OrbitingObjects);

// Keeps the blades hidden until Activate. The base Start is not called, so this kind takes no
// existence draw.
void Powerup_OrbitingObjects::Start() {
    if (m_swordsParent) m_swordsParent->gameObject()->SetActive(false);
}

void Powerup_OrbitingObjects::OnEnable() {
    m_triggers.clear();
    m_tokens.clear();
    // Inactive children are included because the blades may be hidden at this point. Triggers and
    // tokens are filled in step, so the same index belongs to the same subscription.
    for (TriggerOnEnemyContact* trigger : GetComponentsInChildren<TriggerOnEnemyContact>(true)) {
        m_triggers.emplace_back(trigger);
        m_tokens.push_back(trigger->EnemyContact.Subscribe([this](Enemy* e) { OnEnemyContact(e); }));
    }
}

void Powerup_OrbitingObjects::OnDisable() {
    // Walks the stored list instead of searching the children again, since Activate detaches the
    // blades from this object. A trigger destroyed in the meantime reads as null and is skipped.
    for (size_t i = 0; i < m_triggers.size(); ++i)
        if (TriggerOnEnemyContact* trigger = m_triggers[i].get()) trigger->EnemyContact.Unsubscribe(m_tokens[i]);
    m_tokens.clear();
}

void Powerup_OrbitingObjects::Activate() {
    Powerup::Activate();
    if (m_swordsParent) {
        m_swordsParent->gameObject()->SetActive(true);
        // Once detached, the blades no longer inherit this object's transform, and Update places
        // them at the hero each frame.
        m_swordsParent->SetParent(nullptr);
    }
    m_active = true;
}

void Powerup_OrbitingObjects::Update() {
    if (!m_active) return;
    if (engine::Transform* blades = m_swordsParent.get()) {
        blades->set_position(HeroPosition());
        blades->Rotate(engine::Vec3::up, m_rotationSpeed * engine::Time::deltaTime());
    }
    m_timer += engine::Time::deltaTime();
    if (m_timer > m_duration) {
        m_active = false;
        // Detached blades are no longer children, so destroying this object alone would leave them
        // in the scene.
        if (m_swordsParent) engine::World::Destroy(m_swordsParent->gameObject());
        engine::World::Destroy(gameObject());
    }
}

void Powerup_OrbitingObjects::OnEnemyContact(Enemy* enemy) {
    if (!enemy) return;
    if (m_enemyHitSFX) m_enemyHitSFX->Play(nullptr);
    // Damage is computed anew for each contact, so an attribute change during the effect counts
    // from the next hit. There is no cooldown here: each contact event deals damage.
    enemy->ReceiveDamage(Packet(BoostedDamage(m_damageMultiplier), DamageSourceType::Melee), false);
}
