#pragma once
// The speech bubble over the last tapped villager: a random line of the
// VillageNPC sheet, shown until tapped or for ShowSeconds.
#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class UI_VillagerSpeechBubble : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_VillagerSpeechBubble, engine::MonoBehaviour)
public:
    static constexpr float ShowSeconds = 3.f;
    static constexpr int Lines = 24;
    static void Reflect(engine::TypeBuilder<UI_VillagerSpeechBubble>& t);

    // Restarts the show with a new random line.
    void DoSpeech();
    void OnTap() { m_tapped = true; }
    const std::string& Line() const;
    bool Showing() const { return m_sequence.IsRunning(); }

private:
    engine::Routine ShowSequence();
    void Play(engine::AnimationClip* clip);

    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAppear, m_clipDisappear;
    engine::RoutineHandle m_sequence;
    bool m_tapped = false;
};
