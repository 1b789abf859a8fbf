/*
 * Turns one firing request into projectiles laid out in a pattern. The directional patterns check
 * the request, work out positions and directions, and pass each projectile to Fire, which
 * instantiates it, arms it and lists it. The list stores a flight number beside each projectile,
 * so DestroyProjectiles can tell its own shots from later uses of the same object. Predicted shots
 * take a separate path that does not add them to the list.
 */
#include "hero/ProjectileSpawner.h"

#include <algorithm>

#include "engine/Log.h"
#include "foundation/RandomUtils.h"

using namespace engine;

void ProjectileSpawner::Reflect(TypeBuilder<ProjectileSpawner>& t) {
    t.field("MaxInaccuracyDegrees", &ProjectileSpawner::MaxInaccuracyDegrees);
}
void ProjectileSpawner_SingleShot::Reflect(TypeBuilder<ProjectileSpawner_SingleShot>& t) {
    t.field("m_spawnNode", &ProjectileSpawner_SingleShot::m_spawnNode);
}
ENGINE_REGISTER(ProjectileSpawner);
ENGINE_REGISTER(ProjectileSpawner_SideBySide);
ENGINE_REGISTER(ProjectileSpawner_Diagonal);
ENGINE_REGISTER(ProjectileSpawner_Parallel);
ENGINE_REGISTER(ProjectileSpawner_SingleShot);

// A projectile object can be used again after its flight ends. If it was listed in flight 3 and is
// now in flight 4, the numbers differ and this spawner leaves it alone.
bool ProjectileSpawner::Shot::Out() const {
    const Projectile* p = projectile.get();
    return p && p->Flight() == flight && !p->m_willDestroy;
}

Vector3 ProjectileSpawner::Turn(const Vector3& dir, float degrees) { return Quat::AngleAxis(degrees, Vec3::up) * dir; }

// Works on a clone, so the caller's packet keeps its rolls and each projectile of a volley can
// crit on its own.
AttackData ProjectileSpawner::Reroll(const AttackData& aData) {
    AttackData copy = aData.Clone();
    copy.ReinitializeCritAndHeadshot();
    return copy;
}

// The base class has no pattern and fires nothing; the subclasses supply the layouts.
void ProjectileSpawner::SpawnDirectionalProjectiles(const Projectile*, const Vector3&, const AttackData&, int, Transform*) {}

void ProjectileSpawner::SpawnPredictedProjectile(const Projectile* projectileTemplate, Projectile::PredictedData& pData,
                                                 const AttackData& aData, Transform* spawnPos) {
    if (!projectileTemplate) return;
    Transform* node = spawnPos ? spawnPos : transform();
    if (Projectile* p = projectileTemplate->Instantiate(node->position(), Quat::Identity())) p->Initialize(pData, aData);
}

void ProjectileSpawner::AddInstantiatedProjectile(Projectile* projectile) {
    if (!projectile) return;
    // Shots that ended are dropped now and then, so the list stays as long as what is out.
    if (m_projectiles.size() >= m_pruneAt) {
        std::erase_if(m_projectiles, [](const Shot& s) { return !s.Out(); });
        // The next limit is twice what survived, but at least 32, so a long list is not scanned on
        // every shot. With 20 shots still out it becomes 40, with 10 it stays at 32.
        m_pruneAt = std::max<size_t>(32, m_projectiles.size() * 2);
    }
    m_projectiles.push_back({projectile, projectile->Flight()});
}

// The list must not grow while this loop runs, because an insertion can invalidate the iteration.
void ProjectileSpawner::DestroyProjectiles() {
    for (const Shot& s : m_projectiles)
        if (s.Out()) s.projectile->Destroy();
    m_projectiles.clear();
}

Projectile* ProjectileSpawner::Fire(const Projectile* projectileTemplate, const Vector3& position, const Vector3& dir,
                                    const AttackData& aData) {
    Projectile* p = projectileTemplate->Instantiate(position, Quat::Identity());
    if (!p) return nullptr;
    // Arming comes before listing, so the flight number stored is the one the projectile has once
    // armed. A shot that ends during Initialize is still listed, but Out rejects it.
    p->Initialize(dir, aData, nullptr);
    AddInstantiatedProjectile(p);
    return p;
}

namespace {
bool CheckRequest(const Projectile* projectileTemplate, int count, const Transform* node, const char* pattern) {
    // Tested first because a count of zero is an ordinary request for no shots and ends without an
    // error, even when the template or node is missing.
    if (count <= 0) return false;
    if (!projectileTemplate) {
        Debug::LogError(std::string(pattern) + ": no projectile template");
        return false;
    }
    if (!node) {
        Debug::LogError(std::string(pattern) + ": no spawn node");
        return false;
    }
    return true;
}
}  // namespace

void ProjectileSpawner_SideBySide::SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const Vector3& dir,
                                                               const AttackData& aData, int count, Transform* spawnPos) {
    if (!CheckRequest(projectileTemplate, count, spawnPos, "ProjectileSpawner_SideBySide")) return;
    const Vector3 p = spawnPos->position();
    // The width grows with the count, which keeps neighbours 0.6 apart. For 3 shots w is 0.9 long
    // and the offsets along the right axis are -0.9, -0.3 and 0.3.
    const Vector3 w = transform()->right() * (0.3f * static_cast<float>(count));
    const Vector3 l = count > 1 ? p - w : p;
    const Vector3 r = count > 1 ? p + w : p;
    for (int i = 0; i < count; ++i) {
        const Vector3 pos = Vec3::Lerp(l, r, static_cast<float>(i) / static_cast<float>(count));
        // Drawn inside the loop, so each shot strays by its own angle.
        const float g = RandomUtils::RandomGaussian(0.f, 1.f);
        Fire(projectileTemplate, pos, Turn(dir, g * MaxInaccuracyDegrees), Reroll(aData));
    }
}

void ProjectileSpawner_Diagonal::SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const Vector3& dir,
                                                             const AttackData& aData, int count, Transform* spawnPos) {
    Transform* node = spawnPos ? spawnPos : transform();
    if (!CheckRequest(projectileTemplate, count, node, "ProjectileSpawner_Diagonal")) return;
    const Vector3 p = node->position();
    // Each k gives a mirrored pair, so the volley has twice count projectiles. For a count of 2
    // the angles are 22.5 and 45 degrees to either side. Starting at 1 avoids angle 0, where both
    // shots of a pair would share one line.
    for (int k = 1; k <= count; ++k) {
        const float a = 45.f * static_cast<float>(k) / static_cast<float>(count);
        // One draw serves both shots, so the pair swings together and the angle between them stays
        // 2a.
        const float inaccuracy = RandomUtils::RandomGaussian(0.f, 1.f) * MaxInaccuracyDegrees;
        Fire(projectileTemplate, p, Turn(Turn(dir, a), inaccuracy), Reroll(aData));
        Fire(projectileTemplate, p, Turn(Turn(dir, -a), inaccuracy), Reroll(aData));
    }
}

void ProjectileSpawner_Parallel::SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const Vector3& dir,
                                                             const AttackData& aData, int count, Transform* spawnPos) {
    if (!CheckRequest(projectileTemplate, count, spawnPos, "ProjectileSpawner_Parallel")) return;
    const Vector3 p = spawnPos->position();
    // Start points are strung along the spawner's forward axis, and each sends one shot to either
    // side of dir. A count of 2 gives offsets -0.6 and 0, four projectiles in all, with no
    // inaccuracy added.
    const Vector3 w = transform()->forward() * (0.3f * static_cast<float>(count));
    const Vector3 from = count > 1 ? p - w : p;
    const Vector3 to = count > 1 ? p + w : p;
    for (int i = 0; i < count; ++i) {
        const Vector3 pos = Vec3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(count));
        Fire(projectileTemplate, pos, Turn(dir, 90.f), Reroll(aData));
        Fire(projectileTemplate, pos, Turn(dir, -90.f), Reroll(aData));
    }
}

void ProjectileSpawner_SingleShot::SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const Vector3& dir,
                                                               const AttackData& aData, int, Transform* spawnPos) {
    // The node set on the spawner wins over the caller's, and the spawner's own transform comes
    // last. The count is ignored, and the packet goes out without a reroll, so the rolls made by
    // the caller stand.
    Transform* node = m_spawnNode ? m_spawnNode.get() : (spawnPos ? spawnPos : transform());
    if (!CheckRequest(projectileTemplate, 1, node, "ProjectileSpawner_SingleShot")) return;
    Fire(projectileTemplate, node->position(), dir, aData);
}
