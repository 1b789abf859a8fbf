/*
 * Takes a run into and out of its pause through the popup stack that the in-level UI hands out.
 * The pause button and the back key both ask UI_Ingame to open the pause popup; resuming closes it
 * and then unpauses the game. Leaving the run goes through a second popup, whose confirmation
 * closes that popup, unpauses, reports the run as abandoned and loads the menu. UI_Ingame is
 * looked up afresh in each handler that needs it, and the steps that depend on it are skipped when
 * there is none.
 */
#include "ui/Popup_Pause.h"

#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/SceneController.h"
#include "ui/AndroidBackButton.h"
#include "ui/UI_Ingame.h"
#include "ui/UI_SkillDisplay.h"

using namespace engine;

namespace {
::PopupManager* RunStack() {
    UI_Ingame* ui = UI_Ingame::Instance();
    return ui ? ui->PopupManager() : nullptr;
}
}  // namespace

void Popup_Pause::Reflect(TypeBuilder<Popup_Pause>& t) {
    t.op("Resume", &Popup_Pause::Resume).op("GoToMenu", &Popup_Pause::GoToMenu);
}
ENGINE_REGISTER(Popup_Pause);

void Popup_Pause::Start() {
    if (auto groups = GetComponentsInChildren<UI_SkillDisplayGroup>(true); !groups.empty()) m_skillGroup = groups.front();
    Ref<Popup_Pause> self(this);
    // The subscription lasts from Start to OnDestroy, not just while the popup shows, because the
    // same handler also opens the popup. It captures a Ref instead of a raw this, so a press that
    // arrives after the popup is destroyed does nothing.
    m_backKey = engine::ScopedSubscription<AndroidBackButton*>(AndroidBackButton::BackButtonPressed, [self](AndroidBackButton* sender) {
        if (Popup_Pause* p = self.get()) p->AndroidBackButtonOnBackButtonPressed(sender);
    });
}

void Popup_Pause::OnDestroy() {
    m_backKey.Reset();
    Popup::OnDestroy();
}

void Popup_Pause::Open() {
    Popup::Open();
    if (UI_SkillDisplayGroup* group = m_skillGroup.get()) group->Initialize();
}

void Popup_Pause::Resume() {
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->ClosePausePopup();
    GameManager::UnpauseGame();
}

void Popup_Pause::GoToMenu() {
    UI_Ingame* ui = UI_Ingame::Instance();
    // RunStack takes the stack from the same UI_Ingame instance, so a non-null m implies a
    // non-null ui; the test of m must stay in front.
    if (::PopupManager* m = RunStack(); m && ui->Popup_ExitToMenus()) m->OpenPopup(ui->Popup_ExitToMenus(), false, false);
}

void Popup_Pause::AndroidBackButtonOnBackButtonPressed(AndroidBackButton*) {
    UI_Ingame* ui = UI_Ingame::Instance();
    ::PopupManager* m = RunStack();
    if (!ui || !m) return;
    // Being paused is not enough to close: with another popup on top, such as the leave
    // confirmation, the press falls through to the open request below.
    if (GameManager::Paused() && m->TopPopup() == this) {
        // A close refused mid-animation must not resume the game under the popup.
        if (m->PopupActing()) return;
        ui->ClosePausePopup();
        GameManager::UnpauseGame();
        return;
    }
    // Pauses only when the popup really opens, so a press that closes another screen never
    // leaves the run frozen with nothing shown.
    ui->OpenPausePopup();
}

void Button_Pause::Reflect(TypeBuilder<Button_Pause>& t) { t.op("OnPress", &Button_Pause::OnPress); }
ENGINE_REGISTER(Button_Pause);

void Button_Pause::OnPress() {
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OpenPausePopup();
}

void Popup_ExitToMenus::Reflect(TypeBuilder<Popup_ExitToMenus>& t) {
    t.op("Cancel", &Popup_ExitToMenus::Cancel).op("Confirm", &Popup_ExitToMenus::Confirm);
}
ENGINE_REGISTER(Popup_ExitToMenus);

void Popup_ExitToMenus::Cancel() {
    if (::PopupManager* m = RunStack()) m->CloseTopPopup();
}

void Popup_ExitToMenus::Confirm() {
    if (::PopupManager* m = RunStack()) m->CloseTopPopup();
    GameManager::UnpauseGame();
    GenericGameEvents::OnGameAbandoned();
    SceneController::LoadMenu(true);
}

void Popup_QuestCompleted::Reflect(TypeBuilder<Popup_QuestCompleted>& t) {
    t.op("Continue", &Popup_QuestCompleted::Continue);
}
ENGINE_REGISTER(Popup_QuestCompleted);

void Popup_QuestCompleted::Continue() { SceneController::LoadMenu(true); }
