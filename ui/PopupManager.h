#pragma once
// The popup stack of one interface root: only the top popup is shown; requests
// made while a popup animates are dropped unless forced.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Popup;
class AndroidBackButton;

class PopupManager : public engine::MonoBehaviour {
    ENGINE_TYPE(PopupManager, engine::MonoBehaviour)
public:
    bool PopupActing() const { return m_popupActing; }
    void SetPopupActing(bool state) { m_popupActing = state; }
    // Bottom first; the back is the top.
    const std::vector<engine::Ref<Popup>>& Popups() const { return m_popups; }
    // A popup stands in the stack or one is animating.
    bool Active() const { return !m_popups.empty() || m_popupActing; }
    Popup* TopPopup() const;
    bool Contains(const Popup* popup) const;

    void OpenPopup(Popup* popup, bool popSelf = false, bool forced = false);
    void CloseTopPopup();
    void CloseAllPopups();
    void PushPopup(Popup* popup);
    void ClosePreviousAndOpenNewPopup(Popup* popup, bool popSelf = false);
    void OpenPrevious();
    void ClosePrevious(bool popSelf = false);
    void AndroidBackButtonOnBackButtonPressed(AndroidBackButton* sender);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void JoinBackKey();
    void LeaveBackKey();
    void FindEventSystem();
    engine::Routine OpenWhenIdle(engine::Ref<Popup> popup);
    engine::Routine ReopenTopWhenIdle();

    std::vector<engine::Ref<Popup>> m_popups;
    engine::Ref<engine::EventSystem> m_eventSystem;
    engine::ScopedSubscription<AndroidBackButton*> m_backKey;
    bool m_popupActing = false;
    // Grows with every close-all; an open waiting for the top to close is dropped when it changed.
    uint32_t m_closeAllCount = 0;
};
