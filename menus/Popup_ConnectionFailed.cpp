/*
 * Holds failed requests until the connection is back. Open marks the device offline and asks for a
 * check; Update repeats the check at intervals and, once TimeManager reports a connection, calls
 * TryAgain, which closes the popup and runs the stored actions. The second popup just opens the
 * store page.
 */
#include "menus/Popup_ConnectionFailed.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "foundation/Initializer.h"
#include "foundation/TimeManager.h"
#include "menus/UI_InitScene.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

using engine::TypeBuilder;

void Popup_ConnectionFailed::Reflect(TypeBuilder<Popup_ConnectionFailed>& t) {
    t.field("m_timeBetweenChecks", &Popup_ConnectionFailed::m_timeBetweenChecks)
        .op("TryAgain", &Popup_ConnectionFailed::TryAgain);
}

void Popup_LegacyVersion::Reflect(TypeBuilder<Popup_LegacyVersion>& t) { t.op("OnPress", &Popup_LegacyVersion::OnPress); }

void Popup_ConnectionFailed::AddRetryAction(std::function<void()> retryAction) {
    m_retry.push_back(std::move(retryAction));
}

void Popup_ConnectionFailed::Open() {
    Popup::Open();
    // Clears the flag first, so Update waits for a fresh result and not for an old one.
    TimeManager::SetInternetConnection(false);
    m_lastCheckTime = engine::Time::realtimeSinceStartup();
    TimeManager::RetryConnection();
}

void Popup_ConnectionFailed::Update() {
    if (!IsOpen()) return;
    if (!TimeManager::InternetConnection()) {
        const float now = engine::Time::realtimeSinceStartup();
        // With the default interval of 1 second, a popup opened at 10.0 checks again once the
        // clock is past 11.0.
        if (now > m_lastCheckTime + m_timeBetweenChecks) {
            TimeManager::RetryConnection();
            m_lastCheckTime = now;
        }
        return;
    }
    if (!m_retry.empty() && gameObject()->activeInHierarchy()) TryAgain();
}

void Popup_ConnectionFailed::TryAgain() {
    // Only this popup is closed, on whichever stack holds it on top.
    auto closeOn = [this](PopupManager* manager) {
        if (manager && manager->TopPopup() == this) manager->CloseTopPopup();
    };
    if (UI_InitScene* init = UI_InitScene::Instance()) closeOn(init->Manager());
    if (UI_Generic* overlay = UI_Generic::Instance()) closeOn(overlay->PopupManager());
    // The list is moved out before it runs, because an action that fails again may call
    // AddRetryAction; the new entry then waits for the next round and does not disturb this loop.
    auto actions = std::move(m_retry);
    m_retry.clear();
    for (auto& action : actions)
        if (action) action();
}

void Popup_LegacyVersion::OnPress() { engine::Application::OpenURL(Initializer::StoreURL()); }

ENGINE_REGISTER(Popup_ConnectionFailed);
ENGINE_REGISTER(Popup_LegacyVersion);
