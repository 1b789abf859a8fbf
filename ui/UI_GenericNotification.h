#pragma once
// The toast of the overlay canvas: a text shown for one run of its clip.
#include <string>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "ui/UISequence.h"

class UI_GenericNotification : public UISequence {
    ENGINE_TYPE(UI_GenericNotification, UISequence)
public:
    static void Reflect(engine::TypeBuilder<UI_GenericNotification>& t);
    // Shows str; a toast already showing restarts with the new text.
    void Notify(const std::string& str);
    const engine::Text* TextField() const { return m_text.get(); }

private:
    engine::Routine ToastRoutine();
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Animation> m_animation;
    engine::RoutineHandle m_sequence;
};
