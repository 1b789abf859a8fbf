/*
 * Effects that a shot performs on a hit: an area blast, camera shake, damage over time, freeze and
 * spawned visuals. Projectile::Arm calls Initialize to bind them, and each hit calls Perform with
 * the actor, the point and the damage packet. A null actor means terrain. The blast can pass its
 * own victims on to nested effects, which may have no projectile bound and then fall back on the
 * packet in the arguments. Damage over time and freeze live on as components on the actor, which
 * refresh on repeated hits and remove themselves when they run out.
 */
#include "hero/ProjectileEffect.h"

#include <algorithm>
#include <cmath>

#include "combat/Destroyable.h"
#include "combat/Enemy.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "foundation/EffectColorConfig.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "foundation/MeshColorController.h"
#include "foundation/Tags.h"
#include "hero/PlayerIngame.h"
#include "hero/Projectile.h"
#include "hero/SkillManager.h"
#include "hero/Skill_BlastRadius.h"

using namespace engine;

namespace {
void Tint(Destroyable* actor, const Color& color) {
    if (::MeshColorController* colors = actor ? actor->MeshColorController.get() : nullptr) colors->SetColor(color);
}
}  // namespace

// ---------------------------------------------------------------- base

void ProjectileEffect::Initialize(::Projectile* projectile) { Projectile = projectile; }
void ProjectileEffect::Perform(const ProjectileEffectArgs&) {}

// ---------------------------------------------------------------- area blast

void ProjectileEffect_AreaDamage::Reflect(TypeBuilder<ProjectileEffect_AreaDamage>& t) {
    t.field("m_radius", &ProjectileEffect_AreaDamage::m_radius)
        .field("m_radiusGrowthPerSkillPoint", &ProjectileEffect_AreaDamage::m_radiusGrowthPerSkillPoint)
        .field("m_damageMultiplier", &ProjectileEffect_AreaDamage::m_damageMultiplier)
        .field("m_knockbackMultiplier", &ProjectileEffect_AreaDamage::m_knockbackMultiplier)
        .field("m_canCrit", &ProjectileEffect_AreaDamage::m_canCrit)
        .field("m_vfxTemplates", &ProjectileEffect_AreaDamage::m_vfxTemplates)
        .field("m_projectileEffects", &ProjectileEffect_AreaDamage::m_projectileEffects);
}

// Runs on every arming, so a pooled shot can blast again on its next flight.
void ProjectileEffect_AreaDamage::Initialize(::Projectile* projectile) {
    ProjectileEffect::Initialize(projectile);
    m_used = false;
}

// Growth is a percentage per skill point: 2 points at 15 give 1 + 30 / 100 = 1.3.
float ProjectileEffect_AreaDamage::RadiusFactor() const {
    return 1.f + static_cast<float>(SkillManager::GetPlayerSkillCount<Skill_BlastRadius>()) * m_radiusGrowthPerSkillPoint / 100.f;
}

// Builds a fresh packet for each victim, so InitializeCrit runs once per victim when crits are
// allowed. The shot's damage already includes its own multiplier: 30 with a blast multiplier of
// 0.5 gives 15. The caller must have checked that Projectile is set.
AttackData ProjectileEffect_AreaDamage::BlastPacket() const {
    AttackData copy = Projectile->AttackData.Clone();
    copy.Damage *= m_damageMultiplier;
    // The blast does not inherit the hit type of the shot that caused it.
    copy.Type = HitType::Default;
    if (m_canCrit) copy.InitializeCrit();
    return copy;
}

// One blast per flight: a piercing shot that goes on to hit more actors blasts at the first hit
// only.
void ProjectileEffect_AreaDamage::Perform(const ProjectileEffectArgs& args) {
    if (m_used || !Projectile) return;
    m_used = true;
    const float factor = RadiusFactor();
    const Vector3 center = transform()->position();
    // The visual scales with the blast: radius 3 and factor 1.3 multiply the template's scale by
    // 3.9.
    for (const auto& vfx : m_vfxTemplates)
        if (vfx)
            if (GameObject* g = engine::World::Instantiate(vfx.get(), center, Quat::Identity()))
                g->transform()->set_localScale(g->transform()->localScale() * (m_radius * factor));

    // Further effects see the blast's own victims, not this projectile's hit.
    const auto further = [this](Destroyable* victim, std::optional<Vector3> at, const AttackData& packet) {
        for (const auto& e : m_projectileEffects)
            if (e) e->Perform({victim, at, packet});
    };
    if (Projectile->AttackData.Team == ::Team::Enemy) {
        // Targets are gathered before any damage is dealt, because dealing it can destroy actors.
        // The references show in the next loop which of them are still there.
        std::vector<Ref<PlayerIngame>> heroes;
        for (Collider* c : Physics::OverlapSphere(center, m_radius, Layers::PlayerMask, QueryTriggerInteraction::Collide))
            if (c && c->gameObject()->CompareTag(Tags::Player)) {
                PlayerIngame* hero = c->GetComponentInParent<PlayerIngame>();
                heroes.emplace_back(hero ? hero : PlayerIngame::Instance());
            }
        for (const Ref<PlayerIngame>& hero : heroes) {
            // Checked on every pass, since an earlier victim's damage may have removed this hero
            // or the projectile that BlastPacket reads.
            if (!hero || !Projectile) continue;
            const AttackData copy = BlastPacket();
            hero->ReceiveDamage(copy, false);
            // A hero's position is passed as the hit point, so a nested visual effect has
            // somewhere to appear.
            if (hero) further(hero.get(), hero->transform()->position(), copy);
        }
        return;
    }
    std::vector<Ref<Enemy>> victims;
    // The actor hit directly has already taken the shot's damage and is left out. On a terrain hit
    // args.Destroyable is null, so every enemy in range is a victim.
    for (Collider* c : Physics::OverlapSphere(center, m_radius * factor, Layers::EnemyMask, QueryTriggerInteraction::Collide))
        if (Enemy* e = c ? c->GetComponentInParent<Enemy>() : nullptr)
            if (e != args.Destroyable) victims.emplace_back(e);
    const float knockback = Projectile->KnockbackMultiplier() * m_knockbackMultiplier;
    for (const Ref<Enemy>& e : victims) {
        if (!e || !Projectile) continue;
        const AttackData copy = BlastPacket();
        e->ReceiveDamage(copy, false);
        if (!e) continue;
        e->Knockback(Vec3::Normalized(center - e->transform()->position()), knockback);
        // No hit point is passed for enemies, so a nested ProjectileEffect_SpawnVfx returns
        // without spawning anything.
        further(e.get(), std::nullopt, copy);
    }
}

// ---------------------------------------------------------------- camera shake

void ProjectileEffect_CameraShake::Reflect(TypeBuilder<ProjectileEffect_CameraShake>& t) {
    t.field("m_shakeData", &ProjectileEffect_CameraShake::m_shakeData);
}

void ProjectileEffect_CameraShake::Perform(const ProjectileEffectArgs&) {
    if (IngameCamera* camera = IngameCamera::Instance()) camera->Shake(m_shakeData);
}

// ---------------------------------------------------------------- damage over time

void ProjectileEffect_DoT::Reflect(TypeBuilder<ProjectileEffect_DoT>& t) {
    t.field("m_poolName", &ProjectileEffect_DoT::m_poolName)
        .field("m_damageElement", &ProjectileEffect_DoT::m_damageElement)
        .field("m_damageTransferPercent", &ProjectileEffect_DoT::m_damageTransferPercent)
        .field("m_tickLength", &ProjectileEffect_DoT::m_tickLength)
        .field("m_timeout", &ProjectileEffect_DoT::m_timeout)
        .field("m_colorConfig", &ProjectileEffect_DoT::m_colorConfig)
        .field("m_vfxToAttach", &ProjectileEffect_DoT::m_vfxToAttach);
}

// Terrain hits do nothing. On an actor, a running debuff with the same pool name is reused, while
// different names run side by side.
void ProjectileEffect_DoT::Perform(const ProjectileEffectArgs& args) {
    Destroyable* actor = args.Destroyable;
    if (!actor) return;
    Debuff_DoT* debuff = nullptr;
    // A debuff that has ended stays attached until its destruction goes through; topping it up
    // would lose the damage, so it is skipped.
    for (Debuff_DoT* d : actor->gameObject()->GetComponents<Debuff_DoT>())
        if (!d->destroyPending() && d->m_poolName == m_poolName) debuff = d;
    if (!debuff) debuff = actor->gameObject()->AddComponent<Debuff_DoT>();
    DoTConfig config;
    config.PoolName = m_poolName;
    config.ApplyTime = Time::time();
    config.Destroyable = actor;
    config.TickLength = m_tickLength;
    config.Timeout = m_timeout;
    config.Team = Projectile ? Projectile->AttackData.Team : args.AttackData.Team;
    config.Element = m_damageElement;
    // A percentage of the packet passed in: 40 damage at 25 percent puts 10 into the pool. Inside
    // a blast that packet is the blast's, not the shot's.
    config.Damage = args.AttackData.Damage * m_damageTransferPercent / 100.f;
    config.ColorConfig = m_colorConfig.get();
    config.VfxToAttach = m_vfxToAttach.get();
    debuff->Initialize(config);
}

// Spreads the pool over the ticks that fit into the timeout and rounds to a whole number: 10 over
// 3 seconds at 0.5 is 6 ticks, 1.67 each, rounded to 2. Update caps each payment at what is left,
// so five ticks pay out the 10.
float ProjectileEffect_DoT::Debuff_DoT::DamagePerTick(float pool, float timeout, float tickLength) {
    const float ticks = tickLength > 0.f ? timeout / tickLength : 0.f;
    // With a tick length or timeout of zero or less, or a tick count that is not finite, the whole
    // pool is paid in one tick.
    if (!(ticks > 0.f) || !std::isfinite(ticks)) return pool;
    return std::nearbyint(pool / ticks);
}

// Used for the first hit and for every repeat. A repeat restarts the timeout, adds its damage to
// what is left and spreads the sum anew: 4 left plus 10 new makes 14, or 2 per tick over 6 ticks.
void ProjectileEffect_DoT::Debuff_DoT::Initialize(const DoTConfig& config) {
    m_poolName = config.PoolName;
    m_applyTime = config.ApplyTime;
    m_destroyable = config.Destroyable;
    m_tickLength = config.TickLength;
    m_timeout = config.Timeout;
    m_damagePool += config.Damage;
    m_damagePerTick = DamagePerTick(m_damagePool, m_timeout, m_tickLength);
    // A packet already made marks a repeat. Stopping here keeps a second visual from being
    // attached, and leaves the tick clock alone, so rapid hits cannot keep pushing the next tick
    // back. Team and element stay those of the first hit.
    if (m_attackData) return;
    m_lastTickTime = Time::time();
    if (config.VfxToAttach && config.Destroyable)
        m_vfx = engine::World::Instantiate(config.VfxToAttach, config.Destroyable->transform()->position(), Quat::Identity(),
                                           config.Destroyable->transform());
    // Damage starts at 0 because Update writes the amount before each tick.
    m_attackData = AttackData(config.Team, 0.f, HitType::Default, DamageSourceType::Generic, 0.f, config.Element);
    if (config.ColorConfig) Tint(config.Destroyable, config.ColorConfig->GetElementEffectColor(config.Element));
}

void ProjectileEffect_DoT::Debuff_DoT::End() {
    Tint(m_destroyable.get(), Color(1.f, 1.f, 1.f, 0.f));
    // The visual is a child of the actor, not of this component, so it has to be destroyed
    // separately.
    if (m_vfx) engine::World::Destroy(m_vfx.get());
    engine::World::Destroy(this);
}

void ProjectileEffect_DoT::Debuff_DoT::Update() {
    if (destroyPending()) return;
    const float now = Time::time();
    // Tested before the tick, so a tick that falls due after the timeout is not paid.
    if (now - m_applyTime > m_timeout) {
        End();
        return;
    }
    if (now - m_lastTickTime <= m_tickLength || !m_attackData) return;
    m_lastTickTime = now;
    // A spent pool deals nothing more; the last tick pays only what is left.
    const float damage = std::min(m_damagePerTick, m_damagePool);
    if (damage <= 0.f) return;
    // Taken from the pool before the damage is dealt, so nothing here is touched after a call that
    // may destroy the actor and this component with it.
    m_damagePool -= damage;
    m_attackData->Damage = damage;
    if (Destroyable* actor = m_destroyable.get()) actor->ReceiveDamage(*m_attackData, false);
}

// ---------------------------------------------------------------- freeze

void ProjectileEffect_Freeze::Reflect(TypeBuilder<ProjectileEffect_Freeze>& t) {
    t.field("m_colorConfig", &ProjectileEffect_Freeze::m_colorConfig).field("m_vfxToAttach", &ProjectileEffect_Freeze::m_vfxToAttach);
}

// The share of remaining health that the hit took, in seconds: 20 damage leaving 40 health freezes
// for 0.5. With no health left the result is 0, which also avoids dividing by zero.
float ProjectileEffect_Freeze::FreezeTime(float damage, float healthAfterHit) {
    if (!(healthAfterHit > 0.f)) return 0.f;
    return damage / healthAfterHit;
}

void ProjectileEffect_Freeze::Perform(const ProjectileEffectArgs& args) {
    auto* enemy = dynamic_cast<Enemy*>(args.Destroyable);
    if (!enemy) return;
    Debuff_Freeze* debuff = enemy->GetComponent<Debuff_Freeze>();
    if (debuff && debuff->destroyPending()) debuff = nullptr;
    if (!debuff) {
        // The visual is attached only along with a new debuff, so repeated hits do not stack
        // copies.
        debuff = enemy->gameObject()->AddComponent<Debuff_Freeze>();
        if (GameObject* vfx = m_vfxToAttach.get())
            if (GameObject* attached = engine::World::Instantiate(vfx, enemy->transform()->position(), Quat::Identity(), enemy->transform())) {
                Ref<GameObject> held(attached);
                // Subscribed before Initialize, which can end the debuff at once for a very short
                // freeze; a later subscription would miss Ended and leave the visual on the enemy.
                // The captured reference covers a visual that is already gone.
                debuff->Ended.Subscribe([held] {
                    if (held) engine::World::Destroy(held.get());
                });
            }
    }
    const float damage = Projectile ? Projectile->AttackData.Damage : args.AttackData.Damage;
    // Health is already the value after the hit, because the projectile deals its damage before it
    // performs effects.
    debuff->Initialize(enemy, FreezeTime(damage, enemy->Health), 0.f, m_colorConfig.get());
}

void Debuff_Freeze::Initialize(::Enemy* e, float freezeTime, float speedMultiplier, const EffectColorConfig* colorConfig) {
    // Stored before the early exit, since End needs the enemy to reset its colour.
    m_enemy = e;
    if (!e || freezeTime < MinFreezeTime) {
        End();
        return;
    }
    // Replaces the remaining time and does not add to it: 0.5 seconds applied at time 10 ends at
    // 10.5, whatever was left before.
    m_timeToUnfreeze = Time::time() + freezeTime;
    e->OnFreeze(freezeTime, speedMultiplier);
    if (colorConfig) Tint(e, colorConfig->m_freezeColor);
}

// The flag makes Ended fire once, even if a listener calls back into this method or Update runs
// again before the component is gone. Speed is not restored here: OnFreeze was given the duration
// along with the multiplier.
void Debuff_Freeze::End() {
    if (m_ended) return;
    m_ended = true;
    Ended.Invoke();
    if (Enemy* e = m_enemy.get())
        if (::MeshColorController* colors = e->MeshColorController.get()) colors->ResetColor();
    engine::World::Destroy(this);
}

void Debuff_Freeze::Update() {
    if (m_ended) return;
    const Enemy* e = m_enemy.get();
    // The enemy's death ends the freeze early, so the tint and visual do not stay for the rest of
    // the time.
    if (!e || Time::time() >= m_timeToUnfreeze || e->Health <= 0.f) End();
}

// ---------------------------------------------------------------- spawned hit effects

void ProjectileEffect_SpawnVfx::Reflect(TypeBuilder<ProjectileEffect_SpawnVfx>& t) {
    t.field("m_hitTypesToSpawnOn", &ProjectileEffect_SpawnVfx::m_hitTypesToSpawnOn)
        .field("m_vfxTemplates", &ProjectileEffect_SpawnVfx::m_vfxTemplates)
        .field("m_spawnOnTerrainHit", &ProjectileEffect_SpawnVfx::m_spawnOnTerrainHit);
}

void ProjectileEffect_SpawnVfx::Perform(const ProjectileEffectArgs& args) {
    const int type = static_cast<int>(Projectile ? Projectile->AttackData.Type : args.AttackData.Type);
    // Every bit of the hit type must be in the mask: type 2 passes mask 6, but not mask 4.
    if ((type & m_hitTypesToSpawnOn) != type) return;
    if (!args.Destroyable && !m_spawnOnTerrainHit) return;
    if (!args.HitPos) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    for (const auto& vfx : m_vfxTemplates) {
        if (!vfx) continue;
        GameObject* g = gm->Pool.Alloc(vfx.get());
        if (!g) continue;
        // Placed before activation, so a pooled visual does not start at the spot where it was
        // last used.
        g->transform()->SetPositionAndRotation(*args.HitPos, Quat::Identity());
        g->SetActive(true);
    }
}

ENGINE_REGISTER(ProjectileEffect);
ENGINE_REGISTER(ProjectileEffect_AreaDamage);
ENGINE_REGISTER(ProjectileEffect_CameraShake);
ENGINE_REGISTER(ProjectileEffect_DoT);
ENGINE_REGISTER(ProjectileEffect_Freeze);
ENGINE_REGISTER(ProjectileEffect_SpawnVfx);
