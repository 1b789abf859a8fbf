#pragma once
// The blocking connection-failed popup: gathers the requests that failed while
// the device was offline and repeats them once, in order, when a connectivity
// check reports it online. It has no button. Its checks are timed on real
// time, so a popup opened while the game is paused still closes.
#include <functional>
#include <vector>

#include "ui/Popup.h"

class Popup_ConnectionFailed : public Popup {
    ENGINE_TYPE(Popup_ConnectionFailed, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_ConnectionFailed>& t);

    void AddRetryAction(std::function<void()> retryAction);
    void Open() override;
    void Update() override;
    void TryAgain();
    size_t RetryCount() const { return m_retry.size(); }

private:
    std::vector<std::function<void()>> m_retry;
    float m_lastCheckTime = 0.f;
    float m_timeBetweenChecks = 1.f;
};

// The outdated-version notice of the start-up screen; its button opens the store page.
class Popup_LegacyVersion : public Popup {
    ENGINE_TYPE(Popup_LegacyVersion, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_LegacyVersion>& t);
    void OnPress();
};
