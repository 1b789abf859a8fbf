#include "ui/PopupManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "ui/AndroidBackButton.h"
#include "ui/Popup.h"

using namespace engine;

ENGINE_REGISTER(PopupManager);

namespace {
// Popups destroyed while stacked read null: drop them.
void Prune(std::vector<Ref<Popup>>& stack) {
    std::erase_if(stack, [](const Ref<Popup>& p) { return !p; });
}
}  // namespace

Popup* PopupManager::TopPopup() const {
    for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it)
        if (Popup* p = it->get()) return p;
    return nullptr;
}

bool PopupManager::Contains(const Popup* popup) const {
    return popup && std::any_of(m_popups.begin(), m_popups.end(), [popup](const Ref<Popup>& p) { return p.get() == popup; });
}

void PopupManager::Awake() {
    m_popups.clear();
    FindEventSystem();
}

void PopupManager::FindEventSystem() {
    // A dispatcher this manager switched off is not "current": look among the disabled ones too.
    m_eventSystem = World::FindObjectOfType<EventSystem>(true);
}

void PopupManager::Update() {
    if (!m_eventSystem) FindEventSystem();
    if (EventSystem* es = m_eventSystem.get()) es->set_enabled(!m_popupActing);
}

void PopupManager::OnDestroy() { LeaveBackKey(); }

void PopupManager::JoinBackKey() {
    // One subscription at a time; a scene switch may have dropped the earlier one already.
    LeaveBackKey();
    Ref<PopupManager> self(this);
    m_backKey = engine::ScopedSubscription<AndroidBackButton*>(AndroidBackButton::BackButtonPressed, [self](AndroidBackButton* sender) {
        if (PopupManager* m = self.get()) m->AndroidBackButtonOnBackButtonPressed(sender);
    });
}

void PopupManager::LeaveBackKey() { m_backKey.Reset(); }

void PopupManager::OpenPopup(Popup* popup, bool popSelf, bool forced) {
    if (!IsAlive(popup)) {
        Debug::LogWarning("PopupManager: no popup to open");
        return;
    }
    if (!forced && m_popupActing) return;
    if (!popup->ReadyToOpen()) {
        // Forced or not: a popup that cannot show is never stacked, so the stack never holds
        // a popup while nothing is on screen.
        if (forced) Debug::LogWarning("PopupManager: popup '" + popup->gameObject()->name() + "' is not ready to open");
        return;
    }
    Prune(m_popups);
    if (m_popups.empty()) {
        JoinBackKey();
        PushPopup(popup);
        return;
    }
    if (TopPopup() == popup) return;
    ClosePreviousAndOpenNewPopup(popup, popSelf);
}

void PopupManager::PushPopup(Popup* popup) {
    if (!IsAlive(popup)) return;
    if (!popup->ReadyToOpen()) {
        // Nothing new to show: bring back what the stack already holds, or leave it empty.
        Prune(m_popups);
        if (Popup* top = TopPopup()) top->Open();
        else LeaveBackKey();
        return;
    }
    m_popups.emplace_back(popup);
    popup->Open();
}

void PopupManager::ClosePrevious(bool popSelf) {
    Popup* top = TopPopup();
    if (!top) return;
    top->Close();
    if (popSelf) m_popups.pop_back();
}

void PopupManager::ClosePreviousAndOpenNewPopup(Popup* popup, bool popSelf) {
    ClosePrevious(popSelf);
    StartRoutine(OpenWhenIdle(Ref<Popup>(popup)));
}

Routine PopupManager::OpenWhenIdle(Ref<Popup> popup) {
    const uint32_t closings = m_closeAllCount;
    while (m_popupActing) co_await NextFrame{};
    // A close-all while it waited cancels it.
    if (popup && closings == m_closeAllCount) PushPopup(popup.get());
}

void PopupManager::CloseTopPopup() {
    Prune(m_popups);
    if (m_popups.empty() || m_popupActing) return;
    Popup* top = TopPopup();
    top->Close();
    m_popups.pop_back();
    if (!m_popups.empty()) OpenPrevious();
    else LeaveBackKey();
}

void PopupManager::OpenPrevious() { StartRoutine(ReopenTopWhenIdle()); }

Routine PopupManager::ReopenTopWhenIdle() {
    while (m_popupActing) co_await NextFrame{};
    Prune(m_popups);
    if (Popup* top = TopPopup()) top->Open();
}

void PopupManager::CloseAllPopups() {
    ++m_closeAllCount;
    LeaveBackKey();
    if (Popup* top = TopPopup()) top->Close();
    m_popups.clear();
}

void PopupManager::AndroidBackButtonOnBackButtonPressed(AndroidBackButton*) { CloseTopPopup(); }
