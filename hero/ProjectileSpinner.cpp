/*
 * Keeps a ring of projectiles turning around a followed transform. Initialize places them as
 * children of the spinner, so the rotation in Update carries them along. The spinner subscribes to
 * each projectile's Destroyed event; when one ends, it is removed and the rest are spread evenly
 * again. Projectiles and event tokens sit in two lists that must keep matching indices.
 */
#include "hero/ProjectileSpinner.h"

#include "economy/Attributes.h"
#include "engine/Time.h"

using namespace engine;

void ProjectileSpinner::ProjectileSpinnerData::Reflect(TypeBuilder<ProjectileSpinnerData>& t) {
    t.field("FollowTarget", &ProjectileSpinnerData::FollowTarget)
        .field("Distance", &ProjectileSpinnerData::Distance)
        .field("RotationSpeed", &ProjectileSpinnerData::RotationSpeed)
        .field("Count", &ProjectileSpinnerData::Count)
        .field("ProjectileTemplate", &ProjectileSpinnerData::ProjectileTemplate);
}
void ProjectileSpinner::Reflect(TypeBuilder<ProjectileSpinner>& t) { t.field("m_spinnerData", &ProjectileSpinner::m_spinnerData); }
ENGINE_REGISTER(ProjectileSpinner::ProjectileSpinnerData);
ENGINE_REGISTER(ProjectileSpinner);

// Angles start from world forward, whatever the spinner's current rotation, and the ring lies one
// unit above its centre. With 4 places, index 1 sits at 90 degrees. The divisor must not be 0;
// both callers ask only from inside a loop over that count.
Vector3 ProjectileSpinner::RingPosition(int index, int of) const {
    const float angle = 360.f / static_cast<float>(of) * static_cast<float>(index);
    return transform()->position() + Quat::AngleAxis(angle, Vec3::up) * (Vec3::forward * m_spinnerData.Distance) + Vec3::up;
}

void ProjectileSpinner::Initialize(const ProjectileSpinnerData& spinnerData, int count) {
    m_spinnerData = spinnerData;
    m_hasData = true;
    // Subscriptions go before the lists are cleared, since the tokens are needed to release them.
    // The earlier projectiles are not destroyed here, only no longer tracked.
    for (size_t i = 0; i < m_projectiles.size(); ++i)
        if (Projectile* p = m_projectiles[i].get()) p->Destroyed.Unsubscribe(m_tokens[i]);
    m_projectiles.clear();
    m_tokens.clear();
    const Projectile* tmpl = m_spinnerData.ProjectileTemplate.get();
    if (!tmpl) return;
    for (int i = 0; i < count; ++i) {
        Projectile* p = tmpl->Instantiate(RingPosition(i, count), Quat::Identity());
        if (!p) continue;
        p->transform()->SetParent(transform(), true);
        p->Initialize(Vec3::zero, AttackData::GetData(::Team::Ally, Attributes::Damage, 0.f, DamageSourceType::Ranged), nullptr);
        // The spawn test may have ended it already.
        if (p->m_willDestroy) continue;
        // Token and projectile are added together, after every early continue, so a skipped
        // projectile leaves no gap between the lists.
        m_tokens.push_back(p->Destroyed.Subscribe([this](Projectile* d) { OnProjectileDestroyed(d); }));
        m_projectiles.emplace_back(p);
    }
}

void ProjectileSpinner::OnProjectileDestroyed(Projectile* projectile) {
    for (size_t i = 0; i < m_projectiles.size(); ++i) {
        if (m_projectiles[i].get() != projectile) continue;
        projectile->Destroyed.Unsubscribe(m_tokens[i]);
        m_projectiles.erase(m_projectiles.begin() + static_cast<std::ptrdiff_t>(i));
        m_tokens.erase(m_tokens.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    // Listeners run after the removal but before the ring is spread again, so they see the new
    // count with the old positions.
    ProjectileCountChanged.Invoke();
    const int m = ProjectileCount();
    // A single survivor stays where it is instead of jumping to index 0. From 4 down to 3, the
    // others move to 0, 120 and 240 degrees.
    if (m == 1) return;
    for (int i = 0; i < m; ++i)
        if (Projectile* p = m_projectiles[static_cast<size_t>(i)].get()) p->transform()->set_position(RingPosition(i, m));
}

void ProjectileSpinner::Update() {
    if (!m_hasData) return;
    // Once the target is gone the spinner stays at its last position and goes on turning.
    if (Transform* follow = m_spinnerData.FollowTarget.get()) transform()->set_position(follow->position());
    transform()->Rotate(Vec3::up, m_spinnerData.RotationSpeed * Time::deltaTime(), Space::Self);
}

// The callbacks capture this, so a projectile that outlives the spinner must not keep one.
void ProjectileSpinner::OnDestroy() {
    for (size_t i = 0; i < m_projectiles.size(); ++i)
        if (Projectile* p = m_projectiles[i].get()) p->Destroyed.Unsubscribe(m_tokens[i]);
}
