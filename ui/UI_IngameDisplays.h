/*
 * Declares four independent banner components, each with its own animator, clips and entry
 * methods. All of them hold their scene objects and clips as engine::Ref members, and the getters
 * expose some of these as raw pointers. Three also keep a RoutineHandle for a timed sequence,
 * while the endless stage display has none.
 */
#pragma once
// The run's progress banners: arena fight start and end, the stage reached at a
// gate (campaign) or the endless stage with the highscore, and the rescue flash.
#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class UI_BattleArenaDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_BattleArenaDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_BattleArenaDisplay>& t);
    // The pointer comes straight from the Ref and is null when no animator is set, so callers must
    // test it before use.
    engine::Animation* Animator() const { return m_animator.get(); }
    void OnBattleStart();
    void OnBattleEnd();

private:
    // Takes the clip as a parameter, so the start and end banners can share one path.
    void Show(engine::AnimationClip* clip);
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipBattleStart;
    engine::Ref<engine::AnimationClip> m_clipBattleEnd;
    // One handle for both clips, so only one banner sequence at a time can be tracked or stopped
    // through it.
    engine::RoutineHandle m_sequence;
};

class UI_GateDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_GateDisplay, engine::MonoBehaviour)
public:
    static constexpr float kShowTime = 2.f;
    static void Reflect(engine::TypeBuilder<UI_GateDisplay>& t);
    engine::Text* TextStage() const { return m_textStage.get(); }
    engine::GameObject* Content() const { return m_content.get(); }
    engine::Animation* Animator() const { return m_animator.get(); }

    void Start() override;
    void OnGateOpened();
    void SetupTexts();

private:
    // Code after a wait in a routine must test the Refs again, since scene objects can go away
    // between frames.
    engine::Routine Sequence();
    engine::Ref<engine::Text> m_textStage;
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAppear;
    engine::Ref<engine::AnimationClip> m_clipDisappear;
    engine::RoutineHandle m_sequence;
};

class UI_InfiniteStageDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_InfiniteStageDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_InfiniteStageDisplay>& t);
    engine::Text* TextStage() const { return m_textStage.get(); }
    engine::Text* TextHighscore() const { return m_textHighscore.get(); }
    engine::GameObject* Content() const { return m_content.get(); }
    engine::GameObject* HighscoreContent() const { return m_highscoreContent.get(); }
    engine::Animation* Animator() const { return m_animator.get(); }
    engine::Animation* AnimatorHighscoreLoop() const { return m_animatorHighscoreLoop.get(); }

    void Start() override;
    void OnGateOpened();

private:
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipOnGateOpened;
    // Kept apart from m_animator, so the highscore animation can run or stop without touching the
    // banner's own clip.
    engine::Ref<engine::Animation> m_animatorHighscoreLoop;
    engine::Ref<engine::Text> m_textStage;
    engine::Ref<engine::Text> m_textHighscore;
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::GameObject> m_highscoreContent;
};

class UI_VillagerRescuedIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_VillagerRescuedIndicator, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_VillagerRescuedIndicator>& t);
    engine::Animation* Animator() const { return m_animator.get(); }
    void OnVillagerRescued();

private:
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clip;
    // Holding the handle makes it possible to stop a flash that is still running when another
    // begins.
    engine::RoutineHandle m_sequence;
};
