/*
 * Runs the attacks of a boss. Initialize hands over the boss, Attack starts one use, and OnDeath,
 * in the attacks that define it, ends what is still in progress. Most of the work happens in
 * routines that push a timer from 0 to 1 by Step and place the boss or a projectile by it; either
 * can vanish during a wait, so the frame loops test for that on each pass. Projectiles launched
 * here are listed as BossShots, which pair a projectile with its flight number, so that cleanup
 * leaves alone an object that has moved on to another flight.
 */
#include "combat/BossAttack.h"

#include <algorithm>

#include "combat/Attack.h"
#include "combat/AttackData.h"
#include "combat/DestroyableHealthBarParams.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/QuestBoss.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/MiscUtils.h"
#include "foundation/RandomUtils.h"
#include "foundation/VFX.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "hero/Projectile.h"
#include "levels/QuestArena.h"
#include "levels/WorldManager.h"

using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
namespace Quat = engine::Quat;
namespace Vec3 = engine::Vec3;

namespace {

// Timer step of a per-frame blend; a non-positive length finishes at once.
float Step(float length) { return length > 0.f ? engine::Time::deltaTime() / length : 2.f; }

void Spawn(const engine::GameObject* tmpl, const Vector3& at) {
    if (tmpl) engine::World::Instantiate(tmpl, at, Quat::Identity());
}

void ShakeCamera(float power, float time) {
    if (IngameCamera* camera = IngameCamera::Instance()) camera->Shake(power, time);
}

template <class T>
const T* RandomEntry(const std::vector<Ref<T>>& list) {
    if (list.empty()) return nullptr;
    // Relies on the integer Range leaving out its upper bound: 3 entries must give 0, 1 or 2. The
    // drawn entry can itself be an empty Ref, so callers test the result.
    return list[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(list.size())))].get();
}

// Fills in only the projectile. The caller reads Flight() after Initialize and stores it, since
// Exists() compares against that number; an empty shot means no template or no instance.
BossShot TakeShot(const Projectile* tmpl, const Vector3& at) {
    BossShot shot;
    if (!tmpl) return shot;
    if (Projectile* p = tmpl->Instantiate(at, Quat::Identity())) shot.projectile = p;
    return shot;
}

// Exists() keeps shots that are already gone, or reused for another flight, from being destroyed.
// The list itself is left as it is.
void DestroyShots(std::vector<BossShot>& shots) {
    for (BossShot& s : shots)
        if (s.Exists()) s.projectile->Destroy();
}

void StopAll(engine::MonoBehaviour* owner, std::vector<engine::RoutineHandle>& handles) {
    for (engine::RoutineHandle h : handles)
        if (h) owner->StopRoutine(h);
    handles.clear();
}

// Keeps the list of routine handles from growing with ended ones.
void Prune(std::vector<engine::RoutineHandle>& handles) {
    std::erase_if(handles, [](engine::RoutineHandle h) { return !h.IsRunning(); });
}

std::string Name(const engine::Component* c) { return c->gameObject() ? c->gameObject()->name() : "?"; }

}  // namespace

// Tells whether this very launch is still going on. The object can outlive the shot, so a changed
// flight number, a pending destroy or an inactive object each count as gone.
bool BossShot::Exists() const {
    Projectile* p = projectile.get();
    return p && p->Flight() == flight && !p->m_willDestroy && p->gameObject()->activeInHierarchy();
}

// ---------------------------------------------------------------- base

void BossAttack::Reflect(engine::TypeBuilder<BossAttack>& t) {
    t.field("DamageSourceType", &BossAttack::DamageSourceType).op("Attack", &BossAttack::Attack);
}
ENGINE_REGISTER(BossAttack);

// Must come before the first Attack: until then BossAlive() is false, and attacks that test it
// return silently.
void BossAttack::Initialize(QuestBoss* boss) { Boss = boss; }

bool BossAttack::BossAlive() const { return Boss && Boss->Alive; }

// ---------------------------------------------------------------- move

void BossAttack_MoveTo::Reflect(engine::TypeBuilder<BossAttack_MoveTo>& t) {
    t.field("m_positionNodes", &BossAttack_MoveTo::m_positionNodes)
        .field("m_posIndex", &BossAttack_MoveTo::m_posIndex)
        .field("m_moveTime", &BossAttack_MoveTo::m_moveTime);
}
ENGINE_REGISTER(BossAttack_MoveTo);

void BossAttack_MoveTo::Attack() {
    if (!BossAlive()) return;
    if (m_positionNodes.empty()) {
        engine::Debug::LogError("BossAttack_MoveTo " + Name(this) + " has no position nodes");
        return;
    }
    StartRoutine(Move());
}

engine::Routine BossAttack_MoveTo::Move() {
    const int count = static_cast<int>(m_positionNodes.size());
    // The index is an authored field and may be out of range or negative: -1 with 3 nodes gives
    // -1, then 2, then 2.
    m_posIndex = ((m_posIndex % count) + count) % count;
    engine::Transform* node = m_positionNodes[static_cast<size_t>(m_posIndex)].get();
    // Advanced before the null test, so an empty node costs one attack but the next call goes on
    // to the following node.
    m_posIndex = (m_posIndex + 1) % count;
    if (!node) co_return;
    engine::Transform* boss = Boss->transform();
    const Vector3 start = boss->position();
    const Vector3 end = node->position();
    const Vector3 dir = Vec3::Normalized(end - start);
    float timer = 0.f;
    // Step adds frame time over m_moveTime: 0.1 s frames and a time of 0.5 s give 0.2 a frame. A
    // time of 0 adds 2, so the body runs once and the line after the loop finishes the move.
    while (timer <= 1.f) {
        if (!BossAlive()) co_return;
        boss->set_position(Vec3::Lerp(start, end, timer));
        const Vector3 forward = Vec3::Lerp(boss->forward(), dir, timer);
        // Opposite directions cancel out at timer 0.5, and a zero vector can't be faced.
        if (Vec3::SqrMagnitude(forward) > 1e-8f) boss->set_forward(forward);
        timer += Step(m_moveTime);
        co_await engine::NextFrame{};
    }
    if (!BossAlive()) co_return;
    // The loop may end short of the goal: with a step of 0.3 the last blend is at 0.9, and this
    // closes the gap.
    boss->set_position(end);
    const Quaternion from = boss->rotation();
    // Taken once on arrival; a player who moves during the turn isn't followed.
    const Quaternion to = MiscUtils::GetRotationFacingPlayer(boss->position());
    timer = 0.f;
    while (timer <= 1.f) {
        if (!BossAlive()) co_return;
        boss->set_rotation(Quat::Slerp(from, to, timer));
        timer += Step(kTurnTime);
        co_await engine::NextFrame{};
    }
    if (BossAlive()) boss->set_rotation(to);
}

// ---------------------------------------------------------------- predicted

void BossAttack_PredictedProjectiles::Reflect(engine::TypeBuilder<BossAttack_PredictedProjectiles>& t) {
    using T = BossAttack_PredictedProjectiles;
    t.field("m_flyTime", &T::m_flyTime)
        .field("m_height", &T::m_height)
        .field("m_heightCurve", &T::m_heightCurve)
        .field("m_damage", &T::m_damage)
        .field("m_summonTime", &T::m_summonTime)
        .field("m_projectileCount", &T::m_projectileCount)
        .field("m_spawnInterval", &T::m_spawnInterval)
        .field("m_spawnArea", &T::m_spawnArea)
        .field("m_destinationAreaPivot", &T::m_destinationAreaPivot)
        .field("m_destinationArea", &T::m_destinationArea)
        .field("m_projectileTemplates", &T::m_projectileTemplates)
        .field("m_summonFXTemplate", &T::m_summonFXTemplate)
        .field("m_predictionFXTemplate", &T::m_predictionFXTemplate)
        .field("m_hitFXTemplate", &T::m_hitFXTemplate);
}
ENGINE_REGISTER(BossAttack_PredictedProjectiles);

void BossAttack_PredictedProjectiles::Attack() {
    Prune(m_projectileSequences);
    m_sequence = StartRoutine(Volley());
}

engine::Routine BossAttack_PredictedProjectiles::Volley() {
    if (m_projectileCount <= 0) co_return;
    // Index of the one shot aimed at the hero: with 5 shots, a draw of 2 picks the third. The
    // early return above keeps this range from being empty.
    const int aimed = RandomUtils::Range(0, m_projectileCount);
    const Vector3 centre = transform()->position();
    for (int i = 0; i < m_projectileCount; ++i) {
        PredictedData data;
        data.StartPos = RandomUtils::GetPositionInBox(centre, m_spawnArea);
        data.EndPos = RandomUtils::GetPositionInBox(centre + m_destinationAreaPivot, m_destinationArea);
        if (i == aimed)
            if (PlayerIngame* hero = PlayerIngame::Instance()) {
                // Only x and z follow the hero; the height stays the one drawn from the area box.
                data.EndPos.x = hero->transform()->position().x;
                data.EndPos.z = hero->transform()->position().z;
            }
        // Started without waiting for it to finish, so shots can overlap and m_spawnInterval
        // counts from start to start.
        m_projectileSequences.push_back(StartRoutine(Shot(data)));
        co_await engine::WaitForSeconds(m_spawnInterval);
    }
}

// One shot from warning to landing: effects at both ends, the summon delay, then a flight this
// routine steers itself. The data is taken by value, so it lives in the routine across the waits.
engine::Routine BossAttack_PredictedProjectiles::Shot(PredictedData data) {
    Spawn(m_summonFXTemplate.get(), data.StartPos);
    Spawn(m_predictionFXTemplate.get(), data.EndPos);
    co_await engine::WaitForSeconds(m_summonTime);
    const ::Projectile* tmpl = RandomEntry(m_projectileTemplates);
    if (!tmpl) {
        engine::Debug::LogError("BossAttack_PredictedProjectiles " + Name(this) + " has no projectile templates");
        co_return;
    }
    data.Projectile = TakeShot(tmpl, data.StartPos);
    ::Projectile* p = data.Projectile.projectile.get();
    if (!p) co_return;
    p->Initialize(Vec3::zero, AttackData::GetData(::Team::Enemy, m_damage, 0.f, DamageSourceType), nullptr);
    // Stored before the copy goes into the list; otherwise the listed shot could fail to match its
    // flight and OnDeath would pass it over.
    data.Projectile.flight = p->Flight();
    m_projectiles.push_back(data.Projectile);
    // One unit behind the projectile, so the first direction worked out below isn't zero and keeps
    // the present heading when the curve starts at 0.
    data.PrevPos = p->transform()->position() - p->transform()->forward();
    float timer = 0.f;
    while (true) {
        // Tested before each use of p, because the projectile may have been destroyed during the
        // wait. The shot then ends without landing effect or shake.
        if (!data.Projectile.Exists()) co_return;
        if (timer > 1.f) {
            Spawn(m_hitFXTemplate.get(), data.EndPos);
            p->Destroy();
            ShakeCamera(kLandShakePower, kLandShakeTime);
            co_return;
        }
        // A straight line plus a lift: at timer 0.5, a curve value of 1 and m_height 4 put the
        // shot 4 units above the midpoint.
        const Vector3 pos =
            Vec3::Lerp(data.StartPos, data.EndPos, timer) + Vec3::up * (m_heightCurve.Evaluate(timer) * m_height);
        p->transform()->set_position(pos);
        const Vector3 forward = Vec3::Normalized(pos - data.PrevPos);
        if (Vec3::SqrMagnitude(forward) > 0.f) p->transform()->set_forward(forward);
        data.PrevPos = pos;
        timer += Step(m_flyTime);
        co_await engine::NextFrame{};
    }
}

// Stopped routines no longer move or remove their projectiles, so the ones in flight are destroyed
// here too.
void BossAttack_PredictedProjectiles::OnDeath() {
    if (m_sequence) StopRoutine(m_sequence);
    StopAll(this, m_projectileSequences);
    DestroyShots(m_projectiles);
}

// ---------------------------------------------------------------- rush

void BossAttack_RushToPlayer::Reflect(engine::TypeBuilder<BossAttack_RushToPlayer>& t) {
    using T = BossAttack_RushToPlayer;
    t.field("m_damage", &T::m_damage)
        .field("m_damageRadius", &T::m_damageRadius)
        .field("m_duration", &T::m_duration)
        .field("m_jumpHeight", &T::m_jumpHeight)
        .field("m_jumpCurve", &T::m_jumpCurve)
        .field("m_disableTargetingDuringRush", &T::m_disableTargetingDuringRush)
        .field("m_faceRushDirection", &T::m_faceRushDirection)
        .field("m_predictionFXTemplate", &T::m_predictionFXTemplate);
}
ENGINE_REGISTER(BossAttack_RushToPlayer);

void BossAttack_RushToPlayer::Attack() {
    if (!Boss) return;
    m_sequence = StartRoutine(Rush());
}

// A dead boss is left untouched, so a late call from a rush doesn't make it targetable again.
void BossAttack_RushToPlayer::SetBossTargetable(bool targetable) {
    if (Boss && Boss->Alive) Boss->SetTargetable(targetable);
}

engine::Routine BossAttack_RushToPlayer::Turn(Quaternion from, Quaternion to, float time) {
    float timer = 0.f;
    while (timer <= 1.f) {
        if (!Boss) co_return;
        Boss->transform()->set_rotation(Quat::Slerp(from, to, timer));
        timer += Step(time);
        co_await engine::NextFrame{};
    }
    if (Boss) Boss->transform()->set_rotation(to);
}

// Awaited by Rush, which sets the exact end point afterwards, as the last step here can fall short
// of it.
engine::Routine BossAttack_RushToPlayer::Leg(Vector3 from, Vector3 to) {
    float timer = 0.f;
    while (timer <= 1.f) {
        if (!Boss) co_return;
        Boss->transform()->set_position(Vec3::Lerp(from, to, timer) +
                                        Vec3::up * (m_jumpCurve.Evaluate(timer) * m_jumpHeight));
        timer += Step(m_duration);
        co_await engine::NextFrame{};
    }
}

// Leaps to where the hero stood at the start, pauses, leaps back and turns to the old rotation.
// DamageLoop runs beside it from the first leg to the end of the second, pause included.
engine::Routine BossAttack_RushToPlayer::Rush() {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) co_return;
    // Must be set before DamageLoop starts, because that loop ends as soon as it reads false.
    m_active = true;
    if (m_damageSequence) StopRoutine(m_damageSequence);
    m_damageSequence = StartRoutine(DamageLoop());
    engine::Transform* boss = Boss->transform();
    const Quaternion rememberedRotation = boss->rotation();
    const Vector3 start = boss->position();
    // Fixed here, so the hero can walk away from the landing spot, which is also where the
    // indicator stands.
    const Vector3 end = hero->transform()->position();
    if (m_predictionFXTemplate)
        m_predictionIndicator = engine::World::Instantiate(m_predictionFXTemplate.get(), end, Quat::Identity());
    // Capturing by reference works because the lambda is called only inside this routine, whose
    // locals survive the waits. Height isn't removed from the direction, so a slope between the
    // ends tilts the boss; a zero distance starts no turn.
    const auto face = [&](const Vector3& along, float time) {
        const Vector3 flat = Vec3::Normalized(along);
        if (Vec3::SqrMagnitude(flat) > 0.f)
            m_turns.push_back(StartRoutine(Turn(boss->rotation(), Quat::LookRotation(flat, Vec3::up), time)));
    };
    if (m_faceRushDirection) face(end - start, kTurnTime);
    if (m_disableTargetingDuringRush) SetBossTargetable(false);
    co_await Leg(start, end);

    // The boss can be targeted during the pause between the two legs.
    SetBossTargetable(true);
    boss->set_position(end);
    if (m_predictionIndicator) engine::World::Destroy(m_predictionIndicator.get());
    m_predictionIndicator = nullptr;
    ShakeCamera(0.35f, 0.7f);
    co_await engine::WaitForSeconds(kPause);

    if (m_faceRushDirection) face(start - end, kTurnTime);
    if (m_disableTargetingDuringRush) SetBossTargetable(false);
    co_await Leg(end, start);

    m_active = false;
    if (m_damageSequence) StopRoutine(m_damageSequence);
    SetBossTargetable(true);
    Prune(m_turns);
    // Not awaited: the rush is over while the boss is still turning back.
    m_turns.push_back(StartRoutine(Turn(boss->rotation(), rememberedRotation, kReturnTurnTime)));
    boss->set_position(start);
    ShakeCamera(0.1f, 0.7f);
}

// Sends a fresh packet in every frame in which the hero is closer than m_damageRadius; the loop
// has no cooldown of its own.
engine::Routine BossAttack_RushToPlayer::DamageLoop() {
    while (m_active) {
        PlayerIngame* hero = PlayerIngame::Instance();
        if (hero && Boss && Boss->Alive &&
            Vec3::Distance(Boss->transform()->position(), hero->transform()->position()) < m_damageRadius)
            hero->ReceiveDamage(AttackData(::Team::Enemy, m_damage, HitType::Default, DamageSourceType, 0.f,
                                           DamageElement::Neutral),
                                false);
        co_await engine::NextFrame{};
    }
}

void BossAttack_RushToPlayer::OnDeath() {
    m_active = false;
    // This ends the rush, the damage loop and the turns together. The rush then no longer reaches
    // its own removal of the indicator, so that is done here.
    StopAllRoutines();
    m_turns.clear();
    if (m_predictionIndicator) engine::World::Destroy(m_predictionIndicator.get());
    m_predictionIndicator = nullptr;
}

// ---------------------------------------------------------------- shoot

void BossAttack_Shoot::Reflect(engine::TypeBuilder<BossAttack_Shoot>& t) {
    t.field("m_attack", &BossAttack_Shoot::m_attack);
}
ENGINE_REGISTER(BossAttack_Shoot);

void BossAttack_Shoot::Attack() {
    if (!BossAlive()) return;
    if (!m_attack) {
        engine::Debug::LogError("BossAttack_Shoot " + Name(this) + " has no attack");
        return;
    }
    // Only the team is passed on, so damage and source type have to be set on the attack itself.
    m_attack->Perform(::Team::Enemy);
}

// ---------------------------------------------------------------- area

void BossAttack_ShootToArea::Reflect(engine::TypeBuilder<BossAttack_ShootToArea>& t) {
    using T = BossAttack_ShootToArea;
    t.field("m_projectileOrigin", &T::m_projectileOrigin)
        .field("m_damage", &T::m_damage)
        .field("m_projectileTemplate", &T::m_projectileTemplate)
        .field("m_predictionVFX", &T::m_predictionVFX)
        .field("m_projectileCount", &T::m_projectileCount)
        .field("m_areaRadius", &T::m_areaRadius)
        .field("m_flyTime", &T::m_flyTime)
        .field("m_flyCurve", &T::m_flyCurve)
        .field("m_height", &T::m_height);
}
ENGINE_REGISTER(BossAttack_ShootToArea);

void BossAttack_ShootToArea::Attack() {
    if (!m_projectileTemplate) {
        engine::Debug::LogError("BossAttack_ShootToArea " + Name(this) + " has no projectile template");
        return;
    }
    m_active = true;
    // All shots start in the same call; the random landing point, height and fly time in Shot are
    // what set them apart.
    for (int i = 0; i < m_projectileCount; ++i) StartRoutine(Shot());
}

engine::Routine BossAttack_ShootToArea::Shot() {
    const Vector3 start = m_projectileOrigin ? m_projectileOrigin->position() : transform()->position();
    // The circle lies around this attack, not around the hero.
    const Vector3 end =
        WorldManager::ToGround(RandomUtils::GetPositionInCircle(transform()->position(), m_areaRadius));
    Vector3 previous = start;
    Ref<engine::GameObject> marker;
    if (m_predictionVFX)
        if (VFX* fx = m_predictionVFX->InstantiateAndPlay(end)) marker = fx->gameObject();
    const auto dropMarker = [&marker] {
        if (marker) engine::World::Destroy(marker.get());
        marker = nullptr;
    };
    // Both vary by a fifth either way: an m_flyTime of 2 gives 1.6 to 2.4 seconds, so shots fired
    // together land apart.
    const float height = RandomUtils::Range(0.8f * m_height, 1.2f * m_height);
    const float flyTime = RandomUtils::Range(0.8f * m_flyTime, 1.2f * m_flyTime);
    BossShot shot = TakeShot(m_projectileTemplate.get(), start);
    Projectile* p = shot.projectile.get();
    if (!p) {
        dropMarker();
        co_return;
    }
    m_projectiles.push_back(shot);
    p->Initialize(Vec3::zero,
                  AttackData(::Team::Enemy, m_damage, HitType::Default, DamageSourceType, 0.f, DamageElement::Neutral),
                  nullptr);
    // Exists() compares flight numbers, so both the listed copy and the local one need it. No wait
    // lies between the push and this line, so back() is still this shot.
    m_projectiles.back().flight = shot.flight = p->Flight();
    float timer = 0.f;
    while (timer <= 1.f) {
        if (!shot.Exists()) {
            dropMarker();
            co_return;
        }
        if (!m_active) co_return;
        const Vector3 pos = Vec3::Lerp(start, end, timer) + Vec3::up * (m_flyCurve.Evaluate(timer) * height);
        p->transform()->set_position(pos);
        const Vector3 forward = Vec3::Normalized(pos - previous);
        if (Vec3::SqrMagnitude(forward) > 0.f) p->transform()->set_forward(forward);
        previous = pos;
        timer += Step(flyTime);
        co_await engine::NextFrame{};
    }
    if (shot.Exists()) p->transform()->set_position(end);
    dropMarker();
}

// The routines aren't stopped here: on their next pass they find their shot gone, take away the
// marker and end by themselves.
void BossAttack_ShootToArea::OnDeath() {
    m_active = false;
    DestroyShots(m_projectiles);
}

// ---------------------------------------------------------------- summon

void BossAttack_SpawnEnemies::Reflect(engine::TypeBuilder<BossAttack_SpawnEnemies>& t) {
    using T = BossAttack_SpawnEnemies;
    t.field("m_enemyTemplate", &T::m_enemyTemplate)
        .field("m_spawnStyle", &T::m_spawnStyle)
        .field("m_spawnFXTemplate", &T::m_spawnFXTemplate)
        .field("m_spawnTime", &T::m_spawnTime)
        .field("m_enemyInitTime", &T::m_enemyInitTime)
        .field("m_maxEnemyCountAtOnce", &T::m_maxEnemyCountAtOnce)
        .field("m_spawnNodes", &T::m_spawnNodes)
        .field("m_spawnIndex", &T::m_spawnIndex);
}
ENGINE_REGISTER(BossAttack_SpawnEnemies);

void BossAttack_SpawnEnemies::Start() { m_questArena = GetComponentInParent<QuestArena>(true); }

void BossAttack_SpawnEnemies::Attack() {
    m_active = true;
    // Empty Refs of minions that are gone would otherwise count towards the limit.
    std::erase_if(m_enemies, [](const Ref<Enemy>& e) { return !e; });
    // The limit decides whether the call summons, not how many: with a limit of 3, two living
    // minions and AllAtOnce on 4 nodes, there can be 6. Minions still in their spawn delay aren't
    // in the list yet.
    if (static_cast<int>(m_enemies.size()) >= m_maxEnemyCountAtOnce) return;
    if (!m_enemyTemplate || m_spawnNodes.empty()) {
        engine::Debug::LogError("BossAttack_SpawnEnemies " + Name(this) + " has no enemy template or spawn nodes");
        return;
    }
    Prune(m_spawnSequences);
    const int count = static_cast<int>(m_spawnNodes.size());
    switch (m_spawnStyle) {
        case SpawnStyle::SequencedSingle:
            m_spawnIndex = ((m_spawnIndex % count) + count) % count;
            Summon(m_spawnNodes[static_cast<size_t>(m_spawnIndex)].get());
            m_spawnIndex = (m_spawnIndex + 1) % count;
            break;
        case SpawnStyle::AllAtOnce:
            for (const auto& node : m_spawnNodes) Summon(node.get());
            break;
        case SpawnStyle::RandomizedSingle:
            Summon(m_spawnNodes[static_cast<size_t>(RandomUtils::Range(0, count))].get());
            break;
    }
}

void BossAttack_SpawnEnemies::Summon(const engine::Transform* node) {
    if (node) m_spawnSequences.push_back(StartRoutine(SummonRoutine(node->position())));
}

engine::Routine BossAttack_SpawnEnemies::SummonRoutine(Vector3 at) {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero || !hero->Alive) co_return;
    Spawn(m_spawnFXTemplate.get(), at);
    co_await engine::WaitForSeconds(m_spawnTime);
    // A summon still waiting when the boss dies must not bring out a minion.
    if (!m_active) co_return;
    Quaternion facing = Quat::Identity();
    if (PlayerIngame* target = PlayerIngame::Instance()) {
        // Height is dropped so the minion stands upright; with the hero right at or above the spot
        // there is no direction left, and it keeps the identity rotation.
        Vector3 toHero = target->transform()->position() - at;
        toHero.y = 0.f;
        if (Vec3::SqrMagnitude(toHero) > 1e-8f) facing = Quat::LookRotation(Vec3::Normalized(toHero), Vec3::up);
    }
    Enemy* minion = engine::World::Instantiate(m_enemyTemplate.get(), at, facing);
    if (!minion) co_return;
    minion->Initialize(::Team::Enemy, kMinionInitDelay);
    // The minion can outlive this attack, so the handler holds a Ref and touches this object only
    // while that is set.
    minion->Died.Subscribe([this, self = Ref<BossAttack_SpawnEnemies>(this)](Destroyable* d) {
        if (self) OnMinionDied(d);
    });
    m_enemies.emplace_back(minion);
    if (m_questArena) m_questArena->AddEnemy(minion);
    if (minion->HealthBarParams) minion->HealthBarParams->ShowHealthBarAlways = true;
    if (EnemyBehaviour* behaviour = minion->Behaviour()) behaviour->SetQuestArena(m_questArena.get());
}

void BossAttack_SpawnEnemies::OnMinionDied(Destroyable* minion) {
    std::erase_if(m_enemies, [minion](const Ref<Enemy>& e) { return !e || e.get() == minion; });
}

// Cancels the summons still waiting; minions already out are not touched here.
void BossAttack_SpawnEnemies::OnDeath() {
    m_active = false;
    StopAll(this, m_spawnSequences);
}

// ---------------------------------------------------------------- straight

void BossAttack_StraightProjectiles::Reflect(engine::TypeBuilder<BossAttack_StraightProjectiles>& t) {
    using T = BossAttack_StraightProjectiles;
    t.field("m_damage", &T::m_damage)
        .field("m_summonTime", &T::m_summonTime)
        .field("m_projectileCount", &T::m_projectileCount)
        .field("m_spawnInterval", &T::m_spawnInterval)
        .field("m_spawnStyle", &T::m_spawnStyle)
        .field("m_spawnArea", &T::m_spawnArea)
        .field("m_projectileTemplates", &T::m_projectileTemplates)
        .field("m_summonFXTemplate", &T::m_summonFXTemplate);
}
ENGINE_REGISTER(BossAttack_StraightProjectiles);

std::vector<Vector3> BossAttack_StraightProjectiles::RowPositions() const {
    std::vector<Vector3> positions;
    const Vector3 centre = transform()->position();
    for (int j = 0; j < m_projectileCount; ++j) {
        if (m_spawnStyle == SpawnStyle::Even) {
            // Evenly spaced along the box diagonal from a towards b, without reaching b: 4 shots
            // over a width of 8 stand at -4, -2, 0 and 2 from the centre.
            const Vector3 a = centre - m_spawnArea / 2.f;
            const Vector3 b = centre + m_spawnArea / 2.f;
            positions.push_back(a + (b - a) * (static_cast<float>(j) / static_cast<float>(m_projectileCount)));
        } else {
            positions.push_back(RandomUtils::GetPositionInBox(centre, m_spawnArea));
        }
    }
    return positions;
}

void BossAttack_StraightProjectiles::Attack() {
    Prune(m_projectileSequences);
    m_sequence = StartRoutine(Row());
}

engine::Routine BossAttack_StraightProjectiles::Row() {
    // The positions are worked out once, so an attack that moves during the row doesn't shift the
    // later ones.
    for (const Vector3& at : RowPositions()) {
        m_projectileSequences.push_back(StartRoutine(Shot(at)));
        co_await engine::WaitForSeconds(m_spawnInterval);
    }
}

// Waits at the chosen spot, launches and ends; unlike the steered shots, no routine here moves the
// projectile afterwards.
engine::Routine BossAttack_StraightProjectiles::Shot(Vector3 at) {
    Spawn(m_summonFXTemplate.get(), at);
    co_await engine::WaitForSeconds(m_summonTime);
    // Attack doesn't test the boss, so this is where a dead or missing one stops the launch.
    if (!BossAlive()) co_return;
    const Projectile* tmpl = RandomEntry(m_projectileTemplates);
    if (!tmpl) {
        engine::Debug::LogError("BossAttack_StraightProjectiles " + Name(this) + " has no projectile templates");
        co_return;
    }
    BossShot shot = TakeShot(tmpl, at);
    Projectile* p = shot.projectile.get();
    if (!p) co_return;
    m_projectiles.push_back(shot);
    // Forward is read at launch, so shots of one row differ in direction if the transform turns in
    // between.
    p->Initialize(transform()->forward(), AttackData::GetData(::Team::Enemy, m_damage, 0.f, DamageSourceType), nullptr);
    m_projectiles.back().flight = p->Flight();
}

// Three stages are covered: the row still being started, shots waiting to launch, and projectiles
// in flight.
void BossAttack_StraightProjectiles::OnDeath() {
    if (m_sequence) StopRoutine(m_sequence);
    StopAll(this, m_projectileSequences);
    DestroyShots(m_projectiles);
}
