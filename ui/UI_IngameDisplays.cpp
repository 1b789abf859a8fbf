/*
 * Plays the banners for arena battles, opened gates, infinite stages and rescued villagers. Three
 * of the displays share one pattern: the event handler leads to Restart, which stops the sequence
 * kept in m_sequence and starts a new one as a routine of the display. The infinite-stage display
 * holds no sequence and plays its clips directly. Stage and highscore come from the game and world
 * objects, with 0 used when the object is missing.
 */
#include "ui/UI_IngameDisplays.h"

#include "foundation/GameManager.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "ui/UIAnimations.h"

using namespace engine;

namespace {
int CurrentStage() {
    const GameManager* game = GameManager::Instance();
    return game ? game->Stage : 0;
}

// Callers treat 0 as no highscore, which also covers a missing world.
int StoredHighscore() {
    const ::World* world = WorldManager::World();
    return world ? world->InfinityHighscore() : 0;
}

// One banner sequence at a time: a new one replaces the running one.
void Restart(MonoBehaviour& owner, RoutineHandle& handle, Routine routine) {
    // The old sequence has to stop first: left running, a gate's earlier sequence would play the
    // disappear clip in the middle of the new banner.
    if (handle) owner.StopRoutine(handle);
    handle = owner.StartRoutine(std::move(routine));
}
}  // namespace

void UI_BattleArenaDisplay::Reflect(TypeBuilder<UI_BattleArenaDisplay>& t) {
    t.field("m_animator", &UI_BattleArenaDisplay::m_animator)
        .field("m_clipBattleStart", &UI_BattleArenaDisplay::m_clipBattleStart)
        .field("m_clipBattleEnd", &UI_BattleArenaDisplay::m_clipBattleEnd);
}
ENGINE_REGISTER(UI_BattleArenaDisplay);

// Start and end share one handle, so an end banner cuts off a start banner still playing.
void UI_BattleArenaDisplay::Show(AnimationClip* clip) { Restart(*this, m_sequence, uianim::ShowPlayHide(m_animator, Ref<AnimationClip>(clip))); }
void UI_BattleArenaDisplay::OnBattleStart() { Show(m_clipBattleStart.get()); }
void UI_BattleArenaDisplay::OnBattleEnd() { Show(m_clipBattleEnd.get()); }

void UI_GateDisplay::Reflect(TypeBuilder<UI_GateDisplay>& t) {
    t.field("m_textStage", &UI_GateDisplay::m_textStage)
        .field("m_content", &UI_GateDisplay::m_content)
        .field("m_animator", &UI_GateDisplay::m_animator)
        .field("m_clipAppear", &UI_GateDisplay::m_clipAppear)
        .field("m_clipDisappear", &UI_GateDisplay::m_clipDisappear);
}
ENGINE_REGISTER(UI_GateDisplay);

void UI_GateDisplay::Start() { SetupTexts(); }

void UI_GateDisplay::SetupTexts() {
    const ::Level* level = WorldManager::Level();
    if (!level) return;
    const int stage = CurrentStage();
    const int count = level->GetStageCount();
    // Stage 3 of 5 reads "Stage 3/5", stage 5 of 5 reads "Final Stage!".
    const std::string text =
        stage == count ? "Final Stage!" : "Stage " + std::to_string(stage) + "/" + std::to_string(count);
    if (Text* t = m_textStage.get()) t->set_text(text);
}

void UI_GateDisplay::OnGateOpened() {
    // The content goes on before the clip plays, and the text is set again because the stage may
    // have moved on since Start.
    if (GameObject* c = m_content.get()) c->SetActive(true);
    SetupTexts();
    Restart(*this, m_sequence, Sequence());
}

Routine UI_GateDisplay::Sequence() {
    Ref<Animation> animator = m_animator;
    uianim::Play(animator.get(), m_clipAppear.get());
    // Play is not awaited, so kShowTime runs from the start of the appear clip and includes its
    // length.
    co_await WaitForSeconds(kShowTime);
    // The clip itself takes the banner away; the content stays switched on.
    uianim::Play(animator.get(), m_clipDisappear.get());
    co_await uianim::WhilePlaying(animator);
}

void UI_InfiniteStageDisplay::Reflect(TypeBuilder<UI_InfiniteStageDisplay>& t) {
    t.field("m_animator", &UI_InfiniteStageDisplay::m_animator)
        .field("m_clipOnGateOpened", &UI_InfiniteStageDisplay::m_clipOnGateOpened)
        .field("m_animatorHighscoreLoop", &UI_InfiniteStageDisplay::m_animatorHighscoreLoop)
        .field("m_textStage", &UI_InfiniteStageDisplay::m_textStage)
        .field("m_textHighscore", &UI_InfiniteStageDisplay::m_textHighscore)
        .field("m_content", &UI_InfiniteStageDisplay::m_content)
        .field("m_highscoreContent", &UI_InfiniteStageDisplay::m_highscoreContent);
}
ENGINE_REGISTER(UI_InfiniteStageDisplay);

void UI_InfiniteStageDisplay::Start() {
    // Stays hidden until the first gate opens; the highscore part is switched separately and needs
    // a score above 0.
    if (GameObject* c = m_content.get()) c->SetActive(false);
    const int highscore = StoredHighscore();
    if (Text* t = m_textHighscore.get()) t->set_text("Highscore " + std::to_string(highscore));
    if (GameObject* h = m_highscoreContent.get()) h->SetActive(highscore > 0);
}

void UI_InfiniteStageDisplay::OnGateOpened() {
    if (GameObject* c = m_content.get()) c->SetActive(true);
    const int stage = CurrentStage();
    if (Text* t = m_textStage.get()) t->set_text("Stage " + std::to_string(stage));
    uianim::Play(m_animator.get(), m_clipOnGateOpened.get());
    const int highscore = StoredHighscore();
    // The loop starts once the stage passes a stored highscore: with 7 stored, stage 7 stays quiet
    // and stage 8 plays it; with 0 stored it does not play.
    if (highscore > 0 && highscore < stage)
        if (Animation* loop = m_animatorHighscoreLoop.get()) loop->Play();
}

void UI_VillagerRescuedIndicator::Reflect(TypeBuilder<UI_VillagerRescuedIndicator>& t) {
    t.field("m_animator", &UI_VillagerRescuedIndicator::m_animator).field("m_clip", &UI_VillagerRescuedIndicator::m_clip);
}
ENGINE_REGISTER(UI_VillagerRescuedIndicator);

// A second rescue during the banner starts it over.
void UI_VillagerRescuedIndicator::OnVillagerRescued() { Restart(*this, m_sequence, uianim::ShowPlayHide(m_animator, m_clip)); }
