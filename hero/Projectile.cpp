/*
 * Runs a pooled shot from spawn to return. Instantiate takes an object from the run's pool and
 * places it; Initialize then arms it through Arm, which resets the state of the previous flight,
 * binds skills and effects and tests what the shot already overlaps. Contacts lead to
 * OnHitDestroyable or OnHitTerrain, which deal damage, perform the effects and decide whether the
 * flight goes on. Destroy ends the flight and gives the object back, so whatever one flight
 * changes has to be reset in Arm before the next.
 */
#include "hero/Projectile.h"

#include <algorithm>
#include <array>
#include <span>

#include "combat/Destroyable.h"
#include "combat/Enemy.h"
#include "economy/Attributes.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "foundation/SFXConfig.h"
#include "foundation/VFX.h"
#include "hero/PlayerIngame.h"
#include "hero/ProjectileEffect.h"
#include "hero/Skill.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Multishot.h"
#include "hero/Skill_Piercing.h"
#include "hero/Skill_Ricochet.h"
#include "hero/Skill_Ricochet_Spread.h"
#include "levels/WorldManager.h"

using namespace engine;

namespace {
// Default, Enemy and Ground.
// Solid terrain a shot in flight meets: Default and Ground.
constexpr uint32_t kTerrainMask = Layers::DefaultMask | Layers::GroundMask;
constexpr uint32_t kSpawnTestMask = Layers::DefaultMask | Layers::EnemyMask | Layers::GroundMask;
// Pins the combined bits: 9217 is 8192 + 1024 + 1. A layer change that alters the sum stops the
// build here.
static_assert(kSpawnTestMask == 9217);
// Colliders the spawn test looks at.
constexpr size_t kSpawnTestBuffer = 64;

bool Contains(const std::vector<Ref<Destroyable>>& list, const Destroyable* d) {
    for (const auto& r : list)
        if (r.get() == d) return true;
    return false;
}
}  // namespace

// The fields listed here are the template's settings. Per-flight state such as m_timer,
// m_hitDestroyables and m_fixedHeightReal is left out and set by Arm.
void Projectile::Reflect(TypeBuilder<Projectile>& t) {
    t.field("m_lifetime", &Projectile::m_lifetime)
        .field("m_delayBeforeDestroy", &Projectile::m_delayBeforeDestroy)
        .field("m_fixedHeight", &Projectile::m_fixedHeight)
        .field("m_raycastHeightToGround", &Projectile::m_raycastHeightToGround)
        .field("m_allowForcedDestroy", &Projectile::m_allowForcedDestroy)
        .field("m_alwaysDestroyOnFirstHit", &Projectile::m_alwaysDestroyOnFirstHit)
        .field("m_damageMultiplier", &Projectile::m_damageMultiplier)
        .field("m_projectileEffects", &Projectile::m_projectileEffects)
        .field("m_flyFX", &Projectile::m_flyFX)
        .field("m_attackVFX", &Projectile::m_attackVFX)
        .field("m_attackSFX", &Projectile::m_attackSFX)
        .field("m_hitDestroyableSFX", &Projectile::m_hitDestroyableSFX)
        .field("m_hitTerrainSFX", &Projectile::m_hitTerrainSFX);
}
ENGINE_REGISTER(Projectile);

// Called on the template, whose game object is the key for the pool. The result is placed and
// active but not armed, so the caller has to follow with Initialize. Returns null without a
// GameManager, when the pool gives nothing, or when the object has no Projectile.
Projectile* Projectile::Instantiate(const Vector3& position, const Quaternion& rotation) const {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        Debug::LogError("Projectile: no run pool to take \"" + gameObject()->name() + "\" from");
        return nullptr;
    }
    GameObject* g = gm->Pool.Alloc(gameObject());
    if (!g) return nullptr;
    // A ring or a holder may have kept it as a child in its last flight.
    if (g->transform()->parent()) g->transform()->SetParent(nullptr, false);
    g->transform()->SetPositionAndRotation(position, rotation);
    // The body gets the pose as well as the transform, so physics does not go on from where the
    // last flight ended.
    if (Rigidbody* rb = g->GetComponent<Rigidbody>()) {
        rb->set_position(position);
        rb->set_rotation(rotation);
    }
    // Activated only once it is placed, so nothing wakes up at the old position.
    g->SetActive(true);
    Projectile* p = g->GetComponent<Projectile>();
    if (!p) {
        Debug::LogError("Projectile: \"" + gameObject()->name() + "\" has no projectile component");
        // The caller gets null and could not return the object itself, so it goes back to the pool
        // here.
        gm->Pool.Free(g);
    }
    return p;
}

void Projectile::Awake() {
    // Room for a few hits, so a pooled shot's first hit does not allocate.
    m_hitDestroyables.reserve(8);
    RB = GetComponent<Rigidbody>();
    Collider = GetComponentInChildren<engine::Collider>(true);
    // Swaps the referenced template for a copy of this shot's own, which Arm can replay without
    // instantiating again. If the copy fails, the reference is null and Arm skips the muzzle
    // effect.
    if (VFX* muzzle = m_attackVFX.get()) {
        GameObject* copy = engine::World::Instantiate(muzzle->gameObject(), transform()->position(), transform()->rotation());
        m_attackVFX = copy ? copy->GetComponent<VFX>() : nullptr;
    }
}

// Returns false as soon as the spawn test reports an actor or solid terrain, before the muzzle and
// trail start. By then the object may already be back in the pool, so a caller should not go on
// setting up the flight.
bool Projectile::Arm(const ::AttackData& aData, const std::vector<Ref<Destroyable>>* excludeHitsTo) {
    ++m_flight;
    m_willDestroy = false;
    m_timer = 0.f;
    m_fixedHeightReal = m_fixedHeight;
    // Destroy leaves the body kinematic with discrete detection; this reverses both and clears any
    // leftover velocity. The body is made dynamic first, since a velocity means nothing to a
    // kinematic one.
    if (Rigidbody* rb = RB.get()) {
        rb->set_isKinematic(false);
        rb->set_velocity(Vec3::zero);
        rb->set_collisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    }
    // A pooled object's last flight says nothing about this one.
    m_hitDestroyables.clear();
    if (excludeHitsTo)
        for (const auto& d : *excludeHitsTo)
            if (d) m_hitDestroyables.push_back(d);
    // The height at arming is the one Update holds while m_fixedHeightReal is set.
    m_height = transform()->position().y;
    AttackData = aData;
    // Scales this shot's own packet, which was just overwritten from aData, so repeated flights do
    // not compound: 20 damage with a multiplier of 1.5 gives 30 every time.
    AttackData.Damage *= m_damageMultiplier;

    // Hero and skill manager are told first, so a skill they attach in these calls is bound by the
    // loop below in the same arming.
    if (AttackData.Team == ::Team::Ally) {
        if (PlayerIngame* hero = PlayerIngame::Instance()) hero->OnProjectileSpawned(this);
        if (SkillManager* skills = SkillManager::Instance()) skills->OnProjectileSpawned(this);
        for (auto& s : m_projectileSkills)
            if (s) s->SetProjectile(this);
    }
    // Has to come before the spawn test: a hit found there performs the effects at once, and the
    // area blast needs its projectile set and its used flag cleared.
    for (auto& e : m_projectileEffects)
        if (e) e->Initialize(this);

    // Deals with what the shot is already inside when it starts. An actor outside the hit list is
    // handled at once; solid terrain is handled only after the whole list has been searched.
    if (engine::Collider* c = Collider.get()) {
        const Bounds b = c->bounds();
        const Vector3 pos = transform()->position();
        bool solid = false;
        std::array<engine::Collider*, kSpawnTestBuffer> touching{};
        // At most kSpawnTestBuffer colliders are written, so count stays within the array that the
        // span covers.
        const int count = Physics::OverlapBoxNonAlloc(b.center, b.extents, touching, c->transform()->rotation(), kSpawnTestMask);
        for (engine::Collider* found : std::span(touching.data(), static_cast<size_t>(count))) {
            if (found == c) continue;
            Destroyable* d = found->GetComponentInParent<Destroyable>();
            if (d && !Contains(m_hitDestroyables, d)) {
                OnHitDestroyable(d, pos);
                return false;
            }
            // Only noted for now, because a later entry may be an actor, and an actor wins over
            // terrain.
            solid = solid || !found->isTrigger();
        }
        if (solid) {
            OnHitTerrain(pos);
            return false;
        }
    }

    WorldManager::DisableShadowReceivanceOnAllChildren(gameObject());
    if (VFX* muzzle = m_attackVFX.get()) muzzle->Play();
    // Destroy detached the trail so that it could outlive the last flight. Switching it off and on
    // restarts it, then it is attached and centred on the shot again.
    if (VFX* trail = m_flyFX.get()) {
        GameObject* g = trail->gameObject();
        g->SetActive(false);
        g->SetActive(true);
        g->transform()->SetParent(transform(), false);
        g->transform()->set_localPosition(Vec3::zero);
        g->transform()->set_localRotation(Quat::Identity());
        trail->Play();
    }
    return true;
}

void Projectile::Initialize(const Vector3&, const ::AttackData& aData, const std::vector<Ref<Destroyable>>* excludeHitsTo) {
    Arm(aData, excludeHitsTo);
}

void Projectile::Initialize(PredictedData&, const ::AttackData& aData) { Arm(aData, nullptr); }

void Projectile::Update() {
    m_timer += Time::deltaTime();
    if (m_timer >= m_lifetime) Destroy();
    if (m_fixedHeightReal) {
        Vector3 p = transform()->position();
        // Follows the ground one unit above it: over ground at y = 2 the shot is held at y = 3.
        // Without the raycast it keeps the height from arming.
        if (m_raycastHeightToGround) m_height = WorldManager::ToGround(p).y + 1.f;
        if (p.y != m_height) {
            p.y = m_height;
            transform()->set_position(p);
        }
    }
}

void Projectile::ChangeDirection(const Vector3&) {}

void Projectile::SweepPathForTerrain() {
    if (engine::Collider* c = Collider.get()) c->set_pathHitMask(kTerrainMask);
}

bool Projectile::TerrainOnPath(RaycastHit& hit) const {
    const engine::Collider* c = Collider.get();
    if (!c || !c->PathHit(hit)) return false;
    // Actors on those layers are met by the trigger contacts.
    return hit.collider && !hit.collider->GetComponentInParent<Destroyable>();
}

// Enemy shots end on their first accepted hit, and one piercing point keeps an ally shot flying
// past any number. Otherwise ricochets set the limit: with 2 of them, hits 1 and 2 pass (1 < 3, 2
// < 3) and the third ends the flight.
bool Projectile::SurvivesHit(bool alwaysDestroyOnFirstHit, ::Team side, int actorsHit, int piercing, int ricochets) {
    if (alwaysDestroyOnFirstHit || side != ::Team::Ally) return false;
    if (piercing >= 1) return true;
    return actorsHit < ricochets + 1;
}

// Multishot shares the push among its shots: Knockback 50 with one Multishot point gives 1.5 / 2 =
// 0.75.
float Projectile::KnockbackMultiplier() const {
    return (1.f + Attributes::Knockback / 100.f) / static_cast<float>(SkillManager::GetPlayerSkillCount<Skill_Multishot>() + 1);
}

// Turns away null, the shooter's own team and actors already in the list, so repeated contacts
// with one actor cost it damage once per flight.
void Projectile::OnHitDestroyable(Destroyable* target, const Vector3& hitPos) {
    if (!target || target->Team == AttackData.Team || Contains(m_hitDestroyables, target)) return;
    // Listed before the damage is dealt, so a contact raised from inside ReceiveDamage finds the
    // actor already handled.
    m_hitDestroyables.emplace_back(target);
    m_delayBeforeDestroy = 0.f;
    // Damage, effects and skills run outside code that may destroy this shot; the reference turns
    // null in that case and the method stops before touching its members.
    Ref<Projectile> self(this);
    target->ReceiveDamage(AttackData, false);
    if (!self) return;
    if (auto* enemy = dynamic_cast<Enemy*>(target)) {
        const Vector3 v = RB ? RB->velocity() : transform()->forward();
        enemy->Knockback(v, KnockbackMultiplier());
    }
    for (auto& e : m_projectileEffects)
        if (e) e->Perform({target, hitPos, AttackData});
    for (auto& s : m_projectileSkills)
        if (s) s->Perform(target);
    if (!self) return;
    if (SFXConfig* sfx = m_hitDestroyableSFX.get()) sfx->Play();

    const bool ally = AttackData.Team == ::Team::Ally;
    const int piercing = ally ? SkillManager::GetPlayerSkillCount<Skill_Piercing>() : 0;
    const int ricochets = ally ? SkillManager::GetPlayerSkillCount<Skill_Ricochet>() +
                                     SkillManager::GetPlayerSkillCount<Skill_Ricochet_Spread>()
                               : 0;
    // The list size includes the actors excluded at arming, so those count towards the ricochet
    // limit too.
    if (SurvivesHit(m_alwaysDestroyOnFirstHit, AttackData.Team, static_cast<int>(m_hitDestroyables.size()), piercing,
                    ricochets)) {
        // A piercing shot is locked to its height from here on, even if the template leaves
        // m_fixedHeight off; the next Arm restores the template's choice.
        if (piercing >= 1) m_fixedHeightReal = true;
        return;
    }
    Destroy();
}

void Projectile::OnHitTerrain(const Vector3& hitPos) {
    if (SFXConfig* sfx = m_hitTerrainSFX.get()) {
        const float volume = sfx->Volume;
        // Terrain hits play at a quarter of the volume, 0.8 becoming 0.2. The config object is
        // only referenced here, so its value is put back straight after playing.
        sfx->Volume = volume * 0.25f;
        sfx->Play();
        sfx->Volume = volume;
    }
    // A null actor is how effects recognise a terrain hit.
    for (auto& e : m_projectileEffects)
        if (e) e->Perform({nullptr, hitPos, AttackData});
    Destroy();
}

// A trigger without a Destroyable gives a null target, which OnHitDestroyable ignores, so trigger
// contacts never count as terrain.
void Projectile::OnTriggerEnter(engine::Collider* other) {
    if (m_willDestroy || !other) return;
    Destroyable* d = other->GetComponentInParent<Destroyable>();
    Vector3 hitPos = transform()->position();
    const auto* mesh = dynamic_cast<const MeshCollider*>(other);
    // Measured from two units behind the shot, so the point lies on the side it came from. Mesh
    // colliders skip this and use the shot's own position.
    if (!mesh) hitPos = other->ClosestPoint(hitPos - transform()->forward() * 2.f);
    OnHitDestroyable(d, hitPos);
}

void Projectile::HandleCollision(Collision* collision) {
    const Vector3 hitPos = collision->contacts.empty() ? transform()->position() : collision->contacts.front().point;
    Destroyable* d = collision->collider ? collision->collider->GetComponentInParent<Destroyable>() : nullptr;
    if (!d) OnHitTerrain(hitPos);
    else OnHitDestroyable(d, hitPos);
    // OnHitDestroyable can turn an actor away without ending the flight, for instance one of the
    // same team. An enemy shot ends on any solid collision, and a second Destroy does nothing.
    if (AttackData.Team == ::Team::Enemy) Destroy();
}

void Projectile::OnCollisionEnter(Collision* collision) {
    if (m_willDestroy || !collision) return;
    HandleCollision(collision);
}

void Projectile::Destroy() {
    if (m_willDestroy) return;
    // Set before anything else, so a contact or a listener of Destroyed that comes back here finds
    // the flight already over.
    m_willDestroy = true;
    if (Rigidbody* rb = RB.get()) {
        rb->set_collisionDetectionMode(CollisionDetectionMode::Discrete);
        rb->set_isKinematic(true);
    }
    if (VFX* trail = m_flyFX.get()) {
        // Detached with its world pose kept, so the trail can fade out where the shot ended
        // instead of vanishing with it.
        trail->transform()->SetParent(nullptr, true);
        trail->Stop();
    }
    // Listeners run while the object is still out of the pool and cannot yet have been handed out
    // for another flight.
    Destroyed.Invoke(this);
    // TryFree refuses an object the pool does not own; such a shot is logged and destroyed
    // outright.
    if (GameManager* gm = GameManager::Instance(); gm && gm->Pool.TryFree(gameObject())) return;
    Debug::LogError("Projectile: \"" + gameObject()->name() + "\" did not come from the run pool");
    engine::World::Destroy(gameObject());
}

// Adds a component of the skill's runtime type and copies the reflected fields by writing them out
// and reading them back; a field missing from Reflect keeps its default. The copy is bound to the
// shot later, by SetProjectile in Arm.
void Projectile::AddProjectileSkill(ProjectileSkill* skill) {
    if (!skill) return;
    const TypeInfo* type = skill->GetTypeInfo();
    Component* added = type ? gameObject()->AddComponent(type) : nullptr;
    auto* copy = dynamic_cast<ProjectileSkill*>(added);
    if (!copy) {
        Debug::LogError("Projectile: cannot copy the skill \"" + skill->name() + "\"");
        return;
    }
    SaveContext save;
    LoadContext load;
    type->ReadFields(copy, type->WriteFields(skill, save), load);
    // References can be resolved only after the fields have been read, so the fixups run last.
    load.RunFixups();
    m_projectileSkills.emplace_back(copy);
}
