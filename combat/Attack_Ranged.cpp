/*
 * Turns Perform calls into projectile spawns. Awake gathers the spawners, and Perform takes the
 * team directly or as the side opposite to the target's. The volley and the lob then run a routine
 * that fires one shot per interval, with its handle serving as the busy flag; the fan spawns all
 * its directions within the call. Awake must have run first, since without spawners nothing is
 * fired.
 */
#include "combat/Attack_Ranged.h"

#include "combat/AttackData.h"
#include "combat/Destroyable.h"
#include "engine/Log.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"
#include "hero/Projectile.h"
#include "hero/ProjectileSpawner.h"
#include "levels/WorldManager.h"

using engine::Vector3;

namespace {
// The projectile component of an authored template; logs when the template has none.
const Projectile* ProjectileOf(const engine::GameObject* tmpl, const engine::Component* attack) {
    const Projectile* p = tmpl ? tmpl->GetComponent<Projectile>() : nullptr;
    // A null template and a template without the component end the same way: an error and a null
    // result, which callers must test.
    if (!p)
        engine::Debug::LogError("attack on '" + attack->gameObject()->name() + "' has no projectile template");
    return p;
}

Vector3 TurnAboutUp(const Vector3& v, float degrees) { return engine::Quat::AngleAxis(degrees, engine::Vec3::up) * v; }

// The spawners are held as Refs, so one destroyed after Awake reads as null and the firing loops
// skip it.
std::vector<engine::Ref<ProjectileSpawner>> SpawnersUnder(engine::Component* c) {
    std::vector<engine::Ref<ProjectileSpawner>> out;
    for (ProjectileSpawner* s : c->GetComponentsInChildren<ProjectileSpawner>(true)) out.emplace_back(s);
    return out;
}
}  // namespace

// ---------------------------------------------------------------- volley

void Attack_Ranged::Reflect(engine::TypeBuilder<Attack_Ranged>& t) {
    t.field("m_projectileTemplate", &Attack_Ranged::m_projectileTemplate)
        .field("m_projectileCount", &Attack_Ranged::m_projectileCount)
        .field("m_simultaneousProjectileCount", &Attack_Ranged::m_simultaneousProjectileCount)
        .field("m_spawnInterval", &Attack_Ranged::m_spawnInterval)
        .field("m_spread", &Attack_Ranged::m_spread);
}
ENGINE_REGISTER(Attack_Ranged);

void Attack_Ranged::Awake() { m_projectileSpawners = SpawnersUnder(this); }

void Attack_Ranged::Perform(Team team) {
    // A call during a running volley is dropped, not queued.
    if (m_attackSequence) return;
    m_attackSequence = StartRoutine(AttackSequence(transform()->forward(), team));
}

void Attack_Ranged::Perform(Destroyable* target, const Vector3& dir) {
    if (m_attackSequence || !target) return;
    m_attackSequence = StartRoutine(AttackSequence(dir, OppositeTeam(target->Team)));
}

void Attack_Ranged::StopAttackSequence() {
    if (m_attackSequence) StopRoutine(m_attackSequence);
    // A stopped routine doesn't reach its own last line, so the handle has to be cleared here.
    m_attackSequence = {};
}

// The base direction is fixed for the whole volley; only the spread is rolled again for each shot.
// Without a projectile the loop still waits its intervals, so the attack stays busy as long as a
// real volley would.
engine::Routine Attack_Ranged::AttackSequence(Vector3 dir, Team team) {
    const Projectile* projectile = ProjectileOf(m_projectileTemplate.get(), this);
    for (int i = 0; i < m_projectileCount; ++i) {
        // Up to m_spread degrees to either side: with m_spread 10, a roll of 0.5 turns the shot by
        // 5 degrees.
        const Vector3 shotDir = TurnAboutUp(dir, RandomUtils::Range(-1.f, 1.f) * m_spread);
        const AttackData packet = AttackData::GetData(team, Damage, 0.f, DamageSourceType);
        if (projectile)
            for (auto& spawner : m_projectileSpawners)
                if (spawner)
                    spawner->SpawnDirectionalProjectiles(projectile, shotDir, packet, m_simultaneousProjectileCount,
                                                         nullptr);
        co_await engine::WaitForSeconds(m_spawnInterval);
    }
    // Frees the attack for the next Perform. The wait after the last shot comes first, so 3 shots
    // at 0.5 s block it for about 1.5 s.
    m_attackSequence = {};
}

// ---------------------------------------------------------------- fans

void Attack_Ranged_Multiway::Reflect(engine::TypeBuilder<Attack_Ranged_Multiway>& t) {
    t.field("m_rotatedAlongTransform", &Attack_Ranged_Multiway::m_rotatedAlongTransform)
        .field("m_projectileTemplate", &Attack_Ranged_Multiway::m_projectileTemplate)
        .field("m_mode", &Attack_Ranged_Multiway::m_mode)
        .field("m_projectileCount", &Attack_Ranged_Multiway::m_projectileCount);
}
ENGINE_REGISTER(Attack_Ranged_Multiway);

void Attack_Ranged_Multiway::Awake() { m_projectileSpawner = GetComponentInChildren<ProjectileSpawner>(true); }

void Attack_Ranged_Multiway::Perform(Team team) { Spawn(team); }

void Attack_Ranged_Multiway::Perform(Destroyable* target, const Vector3&) {
    if (target) Spawn(OppositeTeam(target->Team));
}

std::vector<Vector3> Attack_Ranged_Multiway::Directions() const {
    // Without m_rotatedAlongTransform the fan keeps to the world axes, however the attack is
    // turned.
    const Vector3 f = m_rotatedAlongTransform ? transform()->forward() : engine::Vec3::forward;
    const Vector3 r = m_rotatedAlongTransform ? transform()->right() : engine::Vec3::right;
    const std::vector<Vector3> quad{f, -f, -r, r};
    std::vector<Vector3> diagonal;
    // Turning the four axes by 45 degrees puts each one halfway between two neighbours, so
    // OctoDirectional gets eight directions 45 degrees apart.
    for (const Vector3& v : {f, -f, r, -r}) diagonal.push_back(TurnAboutUp(v, -45.f));
    switch (m_mode) {
        case Mode::QuadDirectional: return quad;
        case Mode::QuadDirectionalDiagonal: return diagonal;
        case Mode::OctoDirectional: {
            std::vector<Vector3> all = quad;
            all.insert(all.end(), diagonal.begin(), diagonal.end());
            return all;
        }
    }
    return {};
}

// There is no busy flag: a call spawns at once. m_projectileCount applies to each direction, so
// OctoDirectional with 2 makes eight spawner calls asking for 2 each.
void Attack_Ranged_Multiway::Spawn(Team team) {
    const std::vector<Vector3> dirs = Directions();
    if (dirs.empty() || !m_projectileSpawner) return;
    const Projectile* projectile = ProjectileOf(m_projectileTemplate.get(), this);
    if (!projectile) return;
    const AttackData packet = AttackData::GetData(team, Damage, 0.f, DamageSourceType);
    for (const Vector3& dir : dirs)
        m_projectileSpawner->SpawnDirectionalProjectiles(projectile, dir, packet, m_projectileCount, nullptr);
}

// ---------------------------------------------------------------- lobs

void Attack_Ranged_Predicted::Reflect(engine::TypeBuilder<Attack_Ranged_Predicted>& t) {
    t.field("m_projectileTemplate", &Attack_Ranged_Predicted::m_projectileTemplate)
        .field("m_projectileCount", &Attack_Ranged_Predicted::m_projectileCount)
        .field("m_spawnInterval", &Attack_Ranged_Predicted::m_spawnInterval)
        .field("m_heightCurve", &Attack_Ranged_Predicted::m_heightCurve)
        .field("m_height", &Attack_Ranged_Predicted::m_height)
        .field("m_aimRadiusRandom", &Attack_Ranged_Predicted::m_aimRadiusRandom);
}
ENGINE_REGISTER(Attack_Ranged_Predicted);

void Attack_Ranged_Predicted::Awake() { m_projectileSpawners = SpawnersUnder(this); }

void Attack_Ranged_Predicted::Perform(Team team) {
    if (m_attackSequence) return;
    // Given only a team, the lob aims at the hero; with no hero nothing starts and the attack
    // stays free.
    if (PlayerIngame* hero = PlayerIngame::Instance()) m_attackSequence = StartRoutine(AttackSequence(hero, team));
}

void Attack_Ranged_Predicted::Perform(Destroyable* target, const Vector3&) {
    if (m_attackSequence || !target) return;
    m_attackSequence = StartRoutine(AttackSequence(target, OppositeTeam(target->Team)));
}

void Attack_Ranged_Predicted::StopAttackSequence() {
    if (m_attackSequence) StopRoutine(m_attackSequence);
    m_attackSequence = {};
}

// The target is a Ref because it can be destroyed during a wait; the loop tests it before each
// shot and ends the volley early.
engine::Routine Attack_Ranged_Predicted::AttackSequence(engine::Ref<Destroyable> target, Team team) {
    const Projectile* projectile = ProjectileOf(m_projectileTemplate.get(), this);
    for (int i = 0; i < m_projectileCount && target; ++i) {
        // Aimed afresh for each shot, so a moving target is followed between shots but not led.
        // The random point around it is then put on the ground.
        const Vector3 landing =
            WorldManager::ToGround(RandomUtils::GetPositionInCircle(target->transform()->position(), m_aimRadiusRandom));
        const AttackData packet = AttackData::GetData(team, Damage, 0.f, DamageSourceType);
        Projectile::PredictedData flight(transform()->position(), landing, m_heightCurve, m_height);
        if (projectile)
            for (auto& spawner : m_projectileSpawners)
                if (spawner) spawner->SpawnPredictedProjectile(projectile, flight, packet, nullptr);
        co_await engine::WaitForSeconds(m_spawnInterval);
    }
    m_attackSequence = {};
}
