/*
 * Declares a UISequence that takes one item record, shows it on its tile and runs the reveal as a
 * routine that ends the sequence.
 */
#pragma once
// The overlay's full-screen reveal of one received item.
#include "economy/ItemData.h"
#include "engine/Animation.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/UISequence.h"


class UI_ItemReceiveSequence : public UISequence {
    ENGINE_TYPE(UI_ItemReceiveSequence, UISequence)
public:
    static void Reflect(engine::TypeBuilder<UI_ItemReceiveSequence>& t);
    void OnItemReceived(const ItemData& data);
    UI_ItemDisplay* Display() const { return m_itemDisplay.get(); }

private:
    engine::Routine Reveal();
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<UI_ItemDisplay> m_itemDisplay;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_sequenceClip;
    // Kept between calls so that a newly received item can stop the reveal still running.
    engine::RoutineHandle m_routine;
};
