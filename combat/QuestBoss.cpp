/*
 * Runs a boss from setup to death. Initialize binds the sequence and prepares the reward, Activate
 * starts the Cycle routine, and Cycle shows the boss, makes it targetable and then runs one phase
 * routine after another. Phases act on the game through their authored events and share nothing
 * with the cycle but their completion. Death goes the other way: QuestBoss::OnDeath tells the
 * sequence to stop its routines and clean up, then reports to the arena. Initialize must come
 * before Activate, because the cycle reaches the boss through the pointer bound there.
 */
#include "combat/QuestBoss.h"

#include "combat/BossAttack.h"
#include "combat/Enemy.h"
#include "economy/Progress.h"
#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/CustomEventManager.h"
#include "hero/Projectile.h"
#include "levels/ArenaManager.h"
#include "levels/QuestArena.h"
#include "levels/WorldManager.h"

namespace {
constexpr float kSystemKillDamage = 100000.f;

// Accepts a null component or one without a game object and gives "?", so an error message can be
// built in either case. Called from the sequence, it gives the name of the sequence's own object.
std::string BossName(const engine::Component* c) { return c && c->gameObject() ? c->gameObject()->name() : "?"; }
}  // namespace

// With a delay of zero or less the listeners run inside this call, so whatever they change is
// already visible to the caller's next line. Sequence depends on knowing this when it rechecks its
// list.
void FireBossEvent(engine::PersistentEvent& event, float delay) {
    if (delay <= 0.f)
        event.Invoke();
    else
        CustomEventManager::DoEvent(event, delay);
}

// Clips are matched by name: if the component already has a clip of that name, that one plays and
// the given clip is not added. A missing animator or clip returns false, so callers may pass
// optional references unchecked.
bool PlayBossClip(engine::Animation* animator, engine::AnimationClip* clip, float crossFade) {
    if (!animator || !clip) return false;
    if (!animator->GetClip(clip->name())) animator->AddClip(clip);
    return crossFade > 0.f ? animator->CrossFade(clip->name(), crossFade) : animator->Play(clip->name());
}

// ---------------------------------------------------------------- QuestBoss

void QuestBoss::Reflect(engine::TypeBuilder<QuestBoss>& t) {
    t.field("BehaviourSequence", &QuestBoss::BehaviourSequence)
        .field("m_rewardOnDeathTemplate", &QuestBoss::m_rewardOnDeathTemplate);
}
ENGINE_REGISTER(QuestBoss);

// The delay argument is ignored and the base class gets 0. Once Initialized is set, further calls
// return before touching the reward or the sequence.
void QuestBoss::Initialize(::Team team, float) {
    if (Initialized) return;
    Destroyable::Initialize(team, 0.f);
    if (BehaviourSequence)
        BehaviourSequence->Initialize(this);
    else
        engine::Debug::LogError("QuestBoss " + BossName(this) + " has no BehaviourSequence");
    // The reward is made now and kept, so OnDeath only has to hand it over. An instance that is
    // already assigned is not replaced.
    if (!m_rewardOnDeathTemplate)
        engine::Debug::LogError("QuestBoss " + BossName(this) + " has no death reward template");
    else if (!m_rewardOnDeath)
        m_rewardOnDeath = RewardManager::InstantiateReward(m_rewardOnDeathTemplate.get(), transform());
    // Cycle lifts this once the awakening is over; a boss that is never activated stays
    // untargetable by this flag.
    SetTargetable(false);
}

void QuestBoss::Activate() {
    if (BehaviourSequence) BehaviourSequence->Activate();
}

// The cast also rejects a current arena of another type, in which case the search falls back to
// the boss's parents. Returns null when neither way finds one.
QuestArena* QuestBoss::FindArena() {
    if (ArenaManager* arenas = ArenaManager::Instance())
        if (auto* current = dynamic_cast<QuestArena*>(arenas->CurrentArena.get())) return current;
    // Without a running arena manager the boss reports to the boss arena it stands in.
    return GetComponentInParent<QuestArena>(true);
}

void QuestBoss::OnDeath() {
    // Tested before the base call, so a call on a boss that is no longer alive neither adds the
    // reward nor reports to the arena again.
    if (!Alive) return;
    Destroyable::OnDeath();
    // The reward is added only while the current level is not yet completed; a replayed level
    // gives none here.
    if (!Progress::IsLevelCompleted(WorldManager::World(), WorldManager::Level()) && m_rewardOnDeath)
        m_rewardOnDeath->AddPendingReward(true);
    if (BehaviourSequence) BehaviourSequence->OnDeath();
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) engine::World::Destroy(c);
    // The list would otherwise keep entries for colliders that the loop above has just handed over
    // for destruction.
    m_myColliders.clear();
    if (QuestArena* arena = FindArena())
        arena->RemoveBoss(this);
    else
        engine::Debug::LogError("QuestBoss " + BossName(this) + " died outside a boss arena");
}

// ---------------------------------------------------------------- phase

void QuestBossBehaviourSequence_State::AnimationSequence::Reflect(engine::TypeBuilder<AnimationSequence>& t) {
    t.field("Duration", &AnimationSequence::Duration)
        .field("Clip", &AnimationSequence::Clip)
        .field("Event", &AnimationSequence::Event);
}
ENGINE_REGISTER(QuestBossBehaviourSequence_State::AnimationSequence);

void QuestBossBehaviourSequence_State::Reflect(engine::TypeBuilder<QuestBossBehaviourSequence_State>& t) {
    t.field("m_animator", &QuestBossBehaviourSequence_State::m_animator)
        .field("m_animationSequence", &QuestBossBehaviourSequence_State::m_animationSequence)
        .field("m_eventFireTime", &QuestBossBehaviourSequence_State::m_eventFireTime)
        .field("m_event", &QuestBossBehaviourSequence_State::m_event)
        .field("m_onSequenceEnd", &QuestBossBehaviourSequence_State::m_onSequenceEnd);
}
ENGINE_REGISTER(QuestBossBehaviourSequence_State);

// A positive m_eventFireTime does not hold up the steps: the event goes to the event manager and
// the first step starts at once. The end event follows the last wait, so steps of 1 and 2 seconds
// put it about 3 seconds after the start.
engine::Routine QuestBossBehaviourSequence_State::Sequence() {
    FireBossEvent(m_event, m_eventFireTime);
    for (size_t i = 0; i < m_animationSequence.size(); ++i) {
        // An event may reshape the list; index it afresh each step.
        FireBossEvent(m_animationSequence[i].Event, 0.f);
        // The event just fired may have shortened the list, so the index is checked again before
        // the clip and duration are read.
        if (i >= m_animationSequence.size()) break;
        if (m_animator && m_animationSequence[i].Clip)
            PlayBossClip(m_animator.get(), m_animationSequence[i].Clip.get(), kCrossFade);
        // The authored duration sets the length of the step, not the clip, and a step without a
        // clip still waits.
        co_await engine::WaitForSeconds(m_animationSequence[i].Duration);
    }
    FireBossEvent(m_onSequenceEnd, 0.f);
}

// ---------------------------------------------------------------- cycle

void QuestBossBehaviourSequence::Reflect(engine::TypeBuilder<QuestBossBehaviourSequence>& t) {
    t.field("m_hideBossAtStart", &QuestBossBehaviourSequence::m_hideBossAtStart)
        .field("m_content", &QuestBossBehaviourSequence::m_content)
        .field("m_animator", &QuestBossBehaviourSequence::m_animator)
        .field("m_clipAwake", &QuestBossBehaviourSequence::m_clipAwake)
        .field("m_clipDie", &QuestBossBehaviourSequence::m_clipDie)
        .field("m_sequence", &QuestBossBehaviourSequence::m_sequence)
        .field("m_sequenceIndex", &QuestBossBehaviourSequence::m_sequenceIndex)
        .field("m_eventOnAwake", &QuestBossBehaviourSequence::m_eventOnAwake)
        .field("m_eventOnDeath", &QuestBossBehaviourSequence::m_eventOnDeath);
}
ENGINE_REGISTER(QuestBossBehaviourSequence);

void QuestBossBehaviourSequence::Awake() {
    if (m_hideBossAtStart && m_content) m_content->SetActive(false);
}

void QuestBossBehaviourSequence::Initialize(QuestBoss* boss) {
    m_boss = boss;
    // Emptied first so that a repeated call does not list an attack twice. OnDeath later walks
    // this same list.
    m_bossAttacks.clear();
    for (BossAttack* attack : GetComponentsInChildren<BossAttack>(false)) {
        m_bossAttacks.emplace_back(attack);
        attack->Initialize(boss);
    }
    // Both problems are only logged, because Cycle copes with them: it ends early on an empty list
    // and passes over a null phase.
    if (m_sequence.empty()) engine::Debug::LogError("QuestBoss " + BossName(this) + " has no phases");
    for (const auto& phase : m_sequence)
        if (!phase) engine::Debug::LogError("QuestBoss " + BossName(this) + " has a missing phase");
}

// The flag is set before the routine starts because the phase loop runs only while it holds. An
// earlier cycle is stopped first so that two never advance the index together. The index itself is
// kept, so a restart continues from the phase it had reached.
void QuestBossBehaviourSequence::Activate() {
    m_active = true;
    if (m_behaviourSequence) StopRoutine(m_behaviourSequence);
    m_behaviourSequence = StartRoutine(Cycle());
}

engine::Routine QuestBossBehaviourSequence::Cycle() {
    FireBossEvent(m_eventOnAwake, 0.f);
    // Three frames pass between the awake event and showing the content, even when there is no
    // awake clip.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (m_content) m_content->SetActive(true);
    if (m_clipAwake && m_animator) {
        PlayBossClip(m_animator.get(), m_clipAwake.get());
        co_await engine::WaitForSeconds(m_clipAwake->length());
    }
    // Comes after the awake clip, so the boss cannot be targeted while it plays, and before the
    // phase checks, so a boss without phases still becomes targetable.
    if (m_boss) m_boss->SetTargetable(true);

    // Taken once for the whole loop, so m_sequence must keep its size while the cycle runs.
    const int count = static_cast<int>(m_sequence.size());
    if (count == 0) co_return;
    if (m_sequenceIndex < 0 || m_sequenceIndex >= count) {
        engine::Debug::LogError("QuestBoss " + BossName(this) + ": phase index " + std::to_string(m_sequenceIndex) +
                                " is out of range");
        m_sequenceIndex = 0;
    }
    while (m_active) {
        QuestBossBehaviourSequence_State* phase = m_sequence[static_cast<size_t>(m_sequenceIndex)].get();
        const int64_t startFrame = engine::Time::frameCount();
        if (phase) {
            m_activeStateSequence = StartRoutine(phase->Sequence());
            co_await m_activeStateSequence;
        }
        // A phase without time still yields, so the cycle never spins inside one frame.
        if (engine::Time::frameCount() == startFrame) co_await engine::NextFrame{};
        // The boss may have died during the phase or the extra frame; leaving here keeps the index
        // where it was and starts no new phase.
        if (!m_active) co_return;
        // Wraps to the start: with three phases the index runs 0, 1, 2, 0.
        m_sequenceIndex = (m_sequenceIndex + 1) % count;
    }
}

// Clears the flag first, so a cycle that resumes during the cleanup leaves its loop. The
// projectile and enemy searches cover the world, not just what this boss created.
void QuestBossBehaviourSequence::OnDeath() {
    m_active = false;
    for (Projectile* p : engine::World::FindObjectsOfType<Projectile>()) p->Destroy();
    for (auto& attack : m_bossAttacks)
        if (attack) attack->OnDeath();
    const AttackData kill(::Team::Ally, kSystemKillDamage, HitType::SystemKill, DamageSourceType::System, 0.f,
                          DamageElement::Neutral);
    for (Enemy* enemy : engine::World::FindObjectsOfType<Enemy>()) enemy->ReceiveDamage(kill, true);
    // The cycle and its current phase were started as separate routines, so each is stopped by its
    // own handle. This comes before the death event and clip, so no later phase step plays over
    // them.
    if (m_behaviourSequence) StopRoutine(m_behaviourSequence);
    if (m_activeStateSequence) StopRoutine(m_activeStateSequence);
    FireBossEvent(m_eventOnDeath, 0.f);
    PlayBossClip(m_animator.get(), m_clipDie.get());
}
