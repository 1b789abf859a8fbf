#pragma once
// The run's pause popup: the run's skills, resume, or the leave confirmation;
// the back key toggles it. Also the HUD pause button, the leave confirmation
// and the older quest-completed popup.
#include "engine/Event.h"
#include "ui/Popup.h"
#include "ui/UI_SkillDisplay.h"

class AndroidBackButton;

class Popup_Pause : public Popup {
    ENGINE_TYPE(Popup_Pause, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_Pause>& t);

    void Start() override;
    void OnDestroy() override;
    void Open() override;

    void Resume();
    void GoToMenu();
    void AndroidBackButtonOnBackButtonPressed(AndroidBackButton* sender);

    UI_SkillDisplayGroup* SkillGroup() const { return m_skillGroup.get(); }

private:
    engine::Ref<UI_SkillDisplayGroup> m_skillGroup;
    engine::ScopedSubscription<AndroidBackButton*> m_backKey;
};

class Button_Pause : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_Pause, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Pause>& t);
    void OnPress();
};

class Popup_ExitToMenus : public Popup {
    ENGINE_TYPE(Popup_ExitToMenus, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_ExitToMenus>& t);
    void Cancel();
    void Confirm();
};

class Popup_QuestCompleted : public Popup {
    ENGINE_TYPE(Popup_QuestCompleted, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_QuestCompleted>& t);
    void Continue();
};
