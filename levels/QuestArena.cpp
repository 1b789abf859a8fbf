/*
 * Runs a boss arena from entry to completion. OnArenaStart shows the bosses and starts the music,
 * ActivateBattle starts the routine that initializes them, and each boss removal or reported
 * minion death restarts a delayed end check. When that check finds no living boss and no listed
 * minion alive, OnArenaEnd switches the music, reports completion and swaps the scene objects.
 * One-way flags make each stage run once, however often it is called.
 */
#include "levels/QuestArena.h"

#include <algorithm>

#include "combat/Enemy.h"
#include "combat/QuestBoss.h"
#include "engine/Log.h"
#include "foundation/AudioManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/GenericSFX.h"
#include "hero/PlayerIngame.h"
#include "levels/ArenaManager.h"
#include "levels/QuestEndPedestal.h"
#include "ui/UI_Ingame.h"

namespace {
void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& g : objects)
        if (g) g->SetActive(active);
}
}  // namespace

void QuestArena::Reflect(engine::TypeBuilder<QuestArena>& t) {
    t.field("NonBattleCameraParams", &QuestArena::NonBattleCameraParams)
        .field("BattleCameraParams", &QuestArena::BattleCameraParams)
        .field("m_completeAnimation", &QuestArena::m_completeAnimation)
        .field("m_hiddenContent", &QuestArena::m_hiddenContent)
        .field("m_hideObjectsOnBossStart", &QuestArena::m_hideObjectsOnBossStart)
        .field("m_hideObjectsOnBossDefeat", &QuestArena::m_hideObjectsOnBossDefeat)
        .field("m_showObjectsOnBossDefeat", &QuestArena::m_showObjectsOnBossDefeat)
        .op("OnArenaStart", &QuestArena::OnArenaStart)
        .op("ActivateBattle", &QuestArena::ActivateBattle);
}
ENGINE_REGISTER(QuestArena);

// Collects bosses and the pedestal even from inactive children. Missing ones are logged and the
// arena carries on; hidden content waits for the battle.
void QuestArena::Initialize(STATE state) {
    Arena::Initialize(state);
    m_bosses.clear();
    for (QuestBoss* boss : GetComponentsInChildren<QuestBoss>(true)) m_bosses.emplace_back(boss);
    if (m_bosses.empty()) engine::Debug::LogError("QuestArena " + gameObject()->name() + " holds no boss");
    const auto pedestals = GetComponentsInChildren<QuestEndPedestal>(true);
    m_questEndPedestal = pedestals.empty() ? nullptr : pedestals.front();
    if (!m_questEndPedestal) engine::Debug::LogError("QuestArena " + gameObject()->name() + " has no end pedestal");
    if (m_hiddenContent) m_hiddenContent->SetActive(false);
}

// Stops the running loop first so that two never overlap; without the audio or sound instance, the
// arena is left without music.
void QuestArena::PlayLoop(bool endLoop) {
    if (m_bgMusicSource) m_bgMusicSource->Stop();
    m_bgMusicSource = nullptr;
    AudioManager* audio = AudioManager::Instance();
    GenericSFX* sounds = GenericSFX::Instance();
    if (audio && sounds) m_bgMusicSource = audio->PlaySFX(endLoop ? sounds->QuestEndLoop : sounds->QuestLoop, true);
}

void QuestArena::OnArenaStart() {
    if (m_arenaEntered) return;
    m_arenaEntered = true;
    GenericGameEvents::OnQuestArenaEntered(this);
    for (const auto& boss : m_bosses)
        if (boss) boss->gameObject()->SetActive(true);
    PlayLoop(false);
}

void QuestArena::ActivateBattle() {
    if (m_battleActivated) return;
    m_battleActivated = true;
    GenericGameEvents::OnQuestArenaBattleStart(this);
    SetAll(m_hideObjectsOnBossStart, false);
    StartRoutine(BattleSequence());
}

engine::Routine QuestArena::BattleSequence() {
    if (m_hiddenContent) m_hiddenContent->SetActive(true);
    co_await engine::NextFrame{};
    // A copy: a boss that dies at once leaves the list while it is walked.
    const auto bosses = m_bosses;
    for (const auto& boss : bosses) {
        if (!boss) continue;
        boss->Initialize(::Team::Enemy, 0.f);
        boss->Activate();
        co_await engine::NextFrame{};
        if (UI_Ingame* ui = UI_Ingame::Instance()) {
            std::vector<Destroyable*> bars;
            // The bar list is rebuilt from m_bosses after each activation, so a boss removed in
            // the meantime gets no bar.
            for (const auto& b : m_bosses)
                if (b) bars.push_back(b.get());
            ui->InitializeBoss(bars, "Boss");
        }
    }
}

// Ignores minions before the battle, and a minion already listed, which would otherwise be
// subscribed twice.
void QuestArena::AddEnemy(Enemy* enemy) {
    if (!m_battleActivated || !enemy) return;
    if (std::find(m_enemies.begin(), m_enemies.end(), engine::Ref<Enemy>(enemy)) != m_enemies.end()) return;
    m_enemies.emplace_back(enemy);
    // The kill report must not depend on a relay: a minion the arena never hears of would hold the level.
    engine::Ref<QuestArena> self(this);
    // self is checked on death because the minion can outlive the arena.
    enemy->Died.Subscribe([self](Destroyable* d) {
        if (self) self->OnEnemyKilled(dynamic_cast<Enemy*>(d));
    });
}

void QuestArena::OnEnemyKilled(Enemy* enemy) {
    if (!m_battleActivated) return;
    // Stale references go together with the dead minion; if the cast gave null, only those are
    // removed.
    std::erase_if(m_enemies, [enemy](const engine::Ref<Enemy>& e) { return !e || e.get() == enemy; });
    RestartEndCheck();
}

void QuestArena::RemoveBoss(QuestBoss* boss) {
    if (!m_battleActivated) return;
    std::erase_if(m_bosses, [boss](const engine::Ref<QuestBoss>& b) { return !b || b.get() == boss; });
    RestartEndCheck();
}

// Restarting cancels the pending check, so several deaths close together lead to a single check,
// timed from the last one.
void QuestArena::RestartEndCheck() {
    if (m_ended || !gameObject()->activeInHierarchy()) return;
    if (m_arenaEndCheckRoutine) StopRoutine(m_arenaEndCheckRoutine);
    m_arenaEndCheckRoutine = StartRoutine(EndCheck());
}

engine::Routine QuestArena::EndCheck() {
    co_await engine::WaitForSeconds(kEndCheckDelay);
    // Searches the whole world and not m_bosses, so a living boss that is not listed still holds
    // the end.
    for (QuestBoss* boss : engine::World::FindObjectsOfType<QuestBoss>())
        if (boss->Alive) co_return;
    // A minion gone without a death report (destroyed, or dead before it was listed) does not count.
    std::erase_if(m_enemies, [](const engine::Ref<Enemy>& e) { return !e || !e->Alive; });
    // Leaves without polling again; the next reported death starts a new check.
    if (!m_enemies.empty()) co_return;
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnBossKilled();
    // When this is the manager's current arena, the end goes through the manager; otherwise the
    // arena ends itself.
    ArenaManager* arenas = ArenaManager::Instance();
    if (arenas && arenas->CurrentArena.get() == this)
        arenas->OnArenaEnd();
    else
        OnArenaEnd();
}

void QuestArena::OnArenaEnd() {
    // m_ended also stops RestartEndCheck, so late deaths start no check after completion.
    if (m_ended) return;
    m_ended = true;
    PlayLoop(true);
    GenericGameEvents::OnQuestArenaCompleted(this);
    if (m_questEndPedestal) m_questEndPedestal->OnBossDefeated();
    SetAll(m_hideObjectsOnBossDefeat, false);
    SetAll(m_showObjectsOnBossDefeat, true);
    if (m_completeAnimation) m_completeAnimation->Play();
}

void QuestArena::OnDisable() {
    if (m_bgMusicSource) m_bgMusicSource->Stop();
}

// ---------------------------------------------------------------- battle trigger

void ArenaTrigger_ActivateQuestBoss::Reflect(engine::TypeBuilder<ArenaTrigger_ActivateQuestBoss>& t) {
    t.field("m_arena", &ArenaTrigger_ActivateQuestBoss::m_arena);
}
ENGINE_REGISTER(ArenaTrigger_ActivateQuestBoss);

void ArenaTrigger_ActivateQuestBoss::OnTriggerEnter(engine::Collider* other) {
    if (m_activated || !other || !other->gameObject() || !other->gameObject()->GetComponentInParent<PlayerIngame>(true))
        return;
    m_activated = true;
    if (QuestArena* arena = GetComponentInParent<QuestArena>(true))
        arena->ActivateBattle();
    else
        engine::Debug::LogError("ArenaTrigger_ActivateQuestBoss " + gameObject()->name() + " is not inside a QuestArena");
    // The trigger object is used up by one hero contact, even if no arena was found.
    engine::World::Destroy(gameObject());
}

ENGINE_REGISTER(QuestManager);
