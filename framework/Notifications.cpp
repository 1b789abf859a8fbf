/*
 * Schedules local notifications through QNotifications once Init has run. Init stores the consent,
 * starts the service, sets m_initialized and clears earlier notifications; until then
 * ScheduleNotification does nothing and the daily reminder waits in a routine. m_initialized is
 * static, so an engine reset has to set it back to false.
 */
#include "framework/Notifications.h"

#include <vector>

#include "engine/Player.h"
#include "engine/Random.h"
#include "foundation/SaveGeneric.h"
#include "framework/QNotifications.h"
#include "framework/RoutineManager.h"

namespace {
const std::vector<std::string> kTitles = {"Daily Reward"};
const std::vector<std::string> kTexts = {
    "It's time to claim your free reward!",
    "There's a reward for you waiting to be claimed!",
    "Your daily reward is ready to be claimed!",
    "Come back to claim your daily reward!",
};
constexpr int kOneDay = 86400;
}  // namespace

void Notifications::Reflect(engine::TypeBuilder<Notifications>&) {}
ENGINE_REGISTER(Notifications);

// Runs during static initialization for its side effect; the bool just gives the registration a
// place to happen.
const bool Notifications::registered = [] {
    engine::EngineReset::Register("Notifications", [] { m_initialized = false; });
    return true;
}();

bool Notifications::Consent() { return Save::Generic::Get<bool>(Save::Keys::NotificationsConsent, false); }

void Notifications::Init() {
    Save::Generic::Set(Save::Keys::NotificationsConsent, true);
    QMX::QNotificationsLocal::Init();
    m_initialized = true;
    ClearAllNotifications();
}

void Notifications::ClearAllNotifications() { QMX::QNotifications::Local().ClearAllNotifications(); }

void Notifications::ScheduleNotification(const std::string& title, const std::string& text, int seconds) {
    if (!m_initialized) return;
    QMX::NotificationData data;
    data.title = title;
    data.text = text;
    data.smallIcon = "small_0";
    data.largeIcon = "large_0";
    data.delayInSeconds = seconds;
    QMX::QNotifications::Local().ScheduleNotification(data);
}

void Notifications::ScheduleDailyRewardNotification() {
    // The texts are drawn at the call, so a reminder that has to wait keeps the pair chosen here.
    const std::string title = kTitles[engine::Random::Range(0, static_cast<int>(kTitles.size()))];
    const std::string text = kTexts[engine::Random::Range(0, static_cast<int>(kTexts.size()))];
    if (m_initialized) {
        ScheduleNotification(title, text, kOneDay);
        return;
    }
    // Without an instance to own the routine, the RoutineManager runs it instead.
    if (Notifications* self = Instance()) self->StartRoutine(WaitAndSchedule(title, text));
    else QMX::RoutineManager::StartRoutine(WaitAndSchedule(title, text));
}

// Both strings are taken by value because the suspended routine outlives the caller's locals. The
// one-day delay is handed over when the wait ends, not when the reminder was requested.
engine::Routine Notifications::WaitAndSchedule(std::string title, std::string text) {
    // The consent is read again at every check.
    co_await engine::WaitUntil([] { return m_initialized && Consent(); });
    ScheduleNotification(title, text, kOneDay);
}

void Notifications::PromptConsent(bool /*native*/) {}
