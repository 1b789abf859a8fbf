#include "hero/Projectile_Straight.h"

#include <algorithm>
#include <cstring>

#include "combat/Character.h"
#include "combat/Destroyable.h"
#include "engine/Time.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"

using namespace engine;

namespace {
// How far short of the wall a shot that met it is put back.
constexpr float kTerrainSkin = 0.01f;
}  // namespace

void Projectile_Straight::Reflect(TypeBuilder<Projectile_Straight>& t) {
    t.field("m_speed", &Projectile_Straight::m_speed)
        .field("m_guidingStrength", &Projectile_Straight::m_guidingStrength)
        .field("m_bounces", &Projectile_Straight::m_bounces);
}
ENGINE_REGISTER(Projectile_Straight);

void Projectile_Straight::Push(const Vector3& dir) {
    const Vector3 d = Vec3::Normalized(dir);
    if (Rigidbody* rb = RB.get()) rb->AddForce(d * m_speed, ForceMode::Force);
    if (Vec3::SqrMagnitude(d) > 0.f) transform()->set_forward(d);
}

void Projectile_Straight::Initialize(const Vector3& dir, const ::AttackData& aData,
                                     const std::vector<Ref<Destroyable>>* excludeHitsTo) {
    m_origAttackData = aData;
    m_bounceIndex = 0;
    SweepPathForTerrain();
    Arm(aData, excludeHitsTo);
    m_prevPosition = transform()->position();
    // A spawn-test hit may have ended the flight already.
    if (!m_willDestroy) Push(dir);
}

void Projectile_Straight::Update() {
    Projectile::Update();
    if (Rigidbody* rb = RB.get()) {
        const Vector3 v = rb->velocity();
        // A shot flying on as it did faces the same way: the turn is worked out only when either changed.
        Transform* t = transform();
        if (Vec3::Magnitude(v) > 0.1f && (v != m_facedVelocity || t->rotation() != m_facedRotation)) {
            // The physics step hands the turn back through its own basis, a hair off the one set: the
            // same velocity is given the same turn again without working it out.
            if (std::memcmp(&v, &m_facedVelocity, sizeof v) != 0) {
                m_look = Quat::LookRotation(v);
                m_facedVelocity = v;
            }
            t->set_rotation(m_look);
            m_facedRotation = t->rotation();
        }
    }
    m_hitTimer += Time::deltaTime();
}

void Projectile_Straight::FixedUpdate() {
    Rigidbody* rb = RB.get();
    if (!rb || m_willDestroy) return;
    m_prevVelocity = rb->velocity();
    if (MeetTerrain(*rb)) return;
    if (m_guidingStrength <= 0.f) return;
    Vector3 aim{0.f};
    bool found = false;
    if (PlayerIngame* hero = PlayerIngame::Instance()) {
        if (AttackData.Team == ::Team::Enemy) {
            const auto* d = hero->GetComponent<Destroyable>();
            aim = d ? d->HitTarget() : hero->transform()->position();
            found = true;
        } else if (PlayerRangeDetection* detection = hero->Detection.get()) {
            if (Character* target = detection->NearestCharacter.get()) {
                aim = target->HitTarget();
                found = true;
            }
        }
    }
    if (!found) return;
    const Vector3 to = aim - transform()->position();
    if (Vec3::SqrMagnitude(to) <= 0.f) return;
    const Quaternion look = Quat::LookRotation(to);
    transform()->set_rotation(Quat::Slerp(transform()->rotation(), look, m_guidingStrength * Time::deltaTime()));
    rb->set_rotation(transform()->rotation());
    rb->set_velocity(transform()->forward() * m_speed * Time::deltaTime());
}

bool Projectile_Straight::MeetTerrain(Rigidbody& rb) {
    const Vector3 from = m_prevPosition;
    const Vector3 here = transform()->position();
    m_prevPosition = here;
    RaycastHit hit;
    if (!TerrainOnPath(hit)) return false;
    // Back to where the sphere first touched, so a bounce leaves on this side of the wall.
    const Vector3 at = from + Vec3::Normalized(here - from) * std::max(0.f, hit.distance - kTerrainSkin);
    transform()->set_position(at);
    rb.set_position(at);
    m_prevPosition = at;
    Collision contact;
    contact.collider = hit.collider;
    contact.gameObject = hit.collider->gameObject();
    contact.transform = hit.transform;
    contact.contacts.push_back({hit.point, hit.normal, 0.f, Collider.get(), hit.collider});
    OnCollisionEnter(&contact);
    return true;
}

void Projectile_Straight::ChangeDirection(const Vector3& dir) {
    if (Rigidbody* rb = RB.get()) rb->set_velocity(Vec3::zero);
    Push(dir);
    AttackData.Damage = m_origAttackData.Damage * 0.5f;
    // The armed packet is the one halved, so each turn halves again.
    m_origAttackData.Damage = AttackData.Damage;
}

void Projectile_Straight::OnCollisionEnter(Collision* collision) {
    if (m_willDestroy || !collision) return;
    if (m_bounceIndex >= m_bounces) {
        HandleCollision(collision);
        return;
    }
    const bool actor = collision->collider && collision->collider->GetComponentInParent<Destroyable>();
    ++m_bounceIndex;
    if (actor) Destroy();
    else Bounce(collision);
}

void Projectile_Straight::Bounce(Collision* collision) {
    if (m_hitTimer < 0.1f) return;
    m_hitTimer = 0.f;
    const Vector3 normal = collision->contacts.empty() ? -m_prevVelocity : collision->contacts.front().normal;
    Vector3 r = Vec3::Reflect(m_prevVelocity, Vec3::Normalized(normal));
    r.y = 0.f;
    ChangeDirection(r);
}
