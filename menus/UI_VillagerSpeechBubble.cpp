/*
 * Shows a villager's line for a limited time. DoSpeech starts ShowSequence and sets the text; the
 * routine plays the appear clip, waits for a tap or the time limit, and plays the disappear clip.
 * OnTap just sets m_tapped, which the routine polls each frame.
 */
#include "menus/UI_VillagerSpeechBubble.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/MetaData.h"

using namespace engine;

void UI_VillagerSpeechBubble::Reflect(TypeBuilder<UI_VillagerSpeechBubble>& t) {
    t.field("m_text", &UI_VillagerSpeechBubble::m_text)
        .field("m_animator", &UI_VillagerSpeechBubble::m_animator)
        .field("m_clipAppear", &UI_VillagerSpeechBubble::m_clipAppear)
        .field("m_clipDisappear", &UI_VillagerSpeechBubble::m_clipDisappear)
        .op("OnTap", &UI_VillagerSpeechBubble::OnTap);
}
ENGINE_REGISTER(UI_VillagerSpeechBubble);

const std::string& UI_VillagerSpeechBubble::Line() const {
    // Gives the returned reference something lasting to point to when there is no text.
    static const std::string kNone;
    const Text* text = m_text.get();
    return text ? text->text() : kNone;
}

void UI_VillagerSpeechBubble::DoSpeech() {
    // Two running shows would share m_tapped and the animator, so the old one ends first.
    StopRoutine(m_sequence);
    m_sequence = StartRoutine(ShowSequence());
    if (Text* text = m_text.get())
        text->set_text(MetaData::GetString(std::to_string(Random::Range(0, Lines)), "Villager", MetaData::VillageNPC));
}

void UI_VillagerSpeechBubble::Play(AnimationClip* clip) {
    Animation* a = m_animator.get();
    if (!a || !clip) return;
    a->AddClip(clip, clip->name());
    a->Play(clip->name());
}

Routine UI_VillagerSpeechBubble::ShowSequence() {
    // A tap left from an earlier show would otherwise end this one at once.
    m_tapped = false;
    Play(m_clipAppear.get());
    float shown = 0.f;
    while (!m_tapped && shown < ShowSeconds) {
        co_await NextFrame{};
        shown += Time::deltaTime();
    }
    Play(m_clipDisappear.get());
}
