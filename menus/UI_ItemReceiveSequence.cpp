/*
 * Fills the item tile with a received item, then plays one clip over it in a routine and closes
 * the sequence when the clip is over. StartSequence opens what EndSequence closes at the end of
 * Reveal.
 */
#include "menus/UI_ItemReceiveSequence.h"

#include "menus/UI_ItemDisplay.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_ItemReceiveSequence::Reflect(TypeBuilder<UI_ItemReceiveSequence>& t) {
    t.field("m_content", &UI_ItemReceiveSequence::m_content)
        .field("m_itemDisplay", &UI_ItemReceiveSequence::m_itemDisplay)
        .field("m_animator", &UI_ItemReceiveSequence::m_animator)
        .field("m_sequenceClip", &UI_ItemReceiveSequence::m_sequenceClip);
}
ENGINE_REGISTER(UI_ItemReceiveSequence);

void UI_ItemReceiveSequence::OnItemReceived(const ItemData& data) {
    StartSequence();
    if (UI_ItemDisplay* d = m_itemDisplay.get()) {
        d->Initialize(data, UI_ItemDisplay::QuantityInfo::FromData, true, true, false, true);
        d->SetSubDisplayState(UI_ItemSubDisplay::STATE::Unlocked);
    }
    // Stops an earlier reveal, which would otherwise hide the content in the middle of the new
    // one.
    StopRoutine(m_routine);
    m_routine = StartRoutine(Reveal());
}

Routine UI_ItemReceiveSequence::Reveal() {
    Ref<UI_ItemReceiveSequence> self(this);
    if (GameObject* c = m_content.get()) c->SetActive(true);
    uianim::Play(m_animator.get(), m_sequenceClip.get());
    co_await uianim::WhilePlaying(m_animator);
    // The object may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!self) co_return;
    if (GameObject* c = m_content.get()) c->SetActive(false);
    EndSequence();
}
