/*
 * Routes notification calls from two facades, one local and one push, to whichever service is
 * registered with each. A start-up hook tied to LocalNotificationsConfig gives the local facade a
 * wrapper around the Android service, which passes requests to the platform scheduler through one
 * channel. The push facade relays payloads from its service's event to its own. Both facades live
 * in lazily filled slots that an engine reset empties. An old local service must be disposed
 * before a new one is built, as both use the same channel id.
 */
#include "framework/QNotifications.h"

#include <chrono>
#include <exception>

#include "engine/Player.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/FeatureAutoInit.h"
#include "framework/LocalNotificationsConfig.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"
#include "platform/notifications/NotificationScheduler.h"

namespace QMX {
namespace {
int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A function-local static is built on first use, so the slot is ready even when it is reached
// during static initialisation.
std::unique_ptr<QLocalNotifications>& LocalSlot() {
    static std::unique_ptr<QLocalNotifications> local;
    return local;
}
std::unique_ptr<QPushNotifications>& PushSlot() {
    static std::unique_ptr<QPushNotifications> push;
    return push;
}

// The value itself carries nothing; its initialiser runs the two registrations when the program's
// statics are set up.
const bool g_registered = [] {
    FeatureAutoInit::Register<LocalNotificationsConfig>(70, "LocalNotifications", [] { QNotificationsLocal::Init(); });
    engine::EngineReset::Register("QNotifications", [] {
        // Destroys the facades together with the services they own. References taken earlier from
        // Local() or Push() are invalid from here on, and the next access makes a facade with no
        // service.
        LocalSlot().reset();
        PushSlot().reset();
    });
    return true;
}();
}  // namespace

int64_t NotificationData::FireTime() const { return NowSeconds() + delayInSeconds; }

// The clock is read once for the fire time and once for the comparison, so in practice the test
// asks for a positive delay: 60 passes, -5 does not.
bool NotificationData::IsNotificationValid() const {
    return !title.empty() && !text.empty() && FireTime() > NowSeconds();
}

// The fire time is worked out during the call, so printing the same data twice can show two
// different times.
std::string NotificationData::ToString() const {
    return "Identifier: " + identifier + "\nTitle: " + title + "\nText: " + text + "\nCategory identifier: " +
           categoryIdentifier + "\nSmall icon: " + smallIcon + "\nLarge icon: " + largeIcon + "\n" +
           "Delay in seconds: " + std::to_string(delayInSeconds) + "\n" + "Intent data: " + intentData + "\n" +
           "Fire time: " + std::to_string(FireTime()) + "\n";
}

// --- local facade ------------------------------------------------------------

const QLogPrefix QLocalNotifications::prefix{"QLocalNotifications"};

// Takes ownership. A null service is allowed and leaves the facade empty, as after DisposeService.
void QLocalNotifications::RegisterService(std::unique_ptr<ILocalNotificationsService> service) {
    DisposeService();
    notifications = std::move(service);
    if (notifications) QLog::Log(prefix, "Service " + notifications->TypeName() + " initialized");
}

// Dispose() runs while the object is still alive, then the pointer is cleared, so a second call
// does nothing.
void QLocalNotifications::DisposeService() {
    if (notifications) notifications->Dispose();
    notifications.reset();
}

std::string QLocalNotifications::ScheduleNotification(const NotificationData& data) {
    if (!notifications) {
        QLog::LogWarning(prefix, NOTIFICATIONS_NOT_INITIALIZED_WARNING);
        // The Android service gives the same "-1" for data it rejects, so the logged warning is
        // what tells a missing service from bad data.
        return NotificationData::INVALID_NOTIFICATION_ID;
    }
    return notifications->ScheduleNotification(data);
}

void QLocalNotifications::ClearScheduledNotification(const std::string& id) {
    if (!notifications) return QLog::LogWarning(prefix, NOTIFICATIONS_NOT_INITIALIZED_WARNING);
    notifications->ClearScheduledNotification(id);
}

void QLocalNotifications::ClearAllNotifications() {
    if (!notifications) return QLog::LogWarning(prefix, NOTIFICATIONS_NOT_INITIALIZED_WARNING);
    notifications->ClearAllNotifications();
}

// Empty text can mean that there is no service or that the Android service found no intent.
std::string QLocalNotifications::GetLastIntentData() {
    if (!notifications) {
        QLog::LogWarning(prefix, NOTIFICATIONS_NOT_INITIALIZED_WARNING);
        return {};
    }
    return notifications->GetLastIntentData();
}

ConsentStatus QLocalNotifications::GetConsentStatus() {
    if (!notifications) {
        QLog::LogWarning(prefix, NOTIFICATIONS_NOT_INITIALIZED_WARNING);
        return ConsentStatus::Undefined;
    }
    return notifications->GetConsentStatus();
}

// --- push facade -------------------------------------------------------------

const QLogPrefix QPushNotifications::prefix{"QPushNotifications"};

void QPushNotifications::RegisterService(std::unique_ptr<IPushNotificationsService> service) {
    if (notifications) {
        // The event belongs to the old service, so the subscription has to end before that service
        // is disposed and destroyed.
        notifications->OnNotificationsReceived().Unsubscribe(receivedToken);
        receivedToken = 0;
        notifications->Dispose();
    }
    // The new service is not listened to yet; that happens in InitializePushNotifications.
    notifications = std::move(service);
    if (notifications) QLog::Log(prefix, "Service " + notifications->TypeName() + " registered");
}

void QPushNotifications::InitializePushNotifications() {
    // Keeps repeated calls from subscribing twice, provided the service reports itself initialised
    // after Initialize().
    if (notifications && !notifications->IsInitialized()) {
        notifications->Initialize();
        // The handler keeps a pointer to this facade, which therefore must not move; Push() holds
        // it on the heap.
        receivedToken = notifications->OnNotificationsReceived().Subscribe(
            [this](const std::string& payload) { ActionExtensionMethods::Dispatch(OnNotificationsReceived, payload); });
    }
    QLog::Log(prefix, "Push notification service initialized");
}

QLocalNotifications& QNotifications::Local() {
    if (!LocalSlot()) LocalSlot() = std::make_unique<QLocalNotifications>();
    return *LocalSlot();
}

QPushNotifications& QNotifications::Push() {
    if (!PushSlot()) PushSlot() = std::make_unique<QPushNotifications>();
    return *PushSlot();
}

// --- Android service -----------------------------------------------------------

const QLogPrefix AndroidLocalNotificationsService::prefix{"AndroidLocalNotificationsService"};

// Starts from the default name, description and importance and replaces all three when a config
// exists. The channel id stays the same either way, because scheduling and Dispose() refer to it.
AndroidLocalNotificationsService::AndroidLocalNotificationsService() {
    platform::NotificationChannel channel{DEFAULT_NOTIFICATION_CHANNEL, LocalNotificationsConfig::DEFAULT_CHANNEL_NAME,
                                          LocalNotificationsConfig::DEFAULT_CHANNEL_DESC,
                                          LocalNotificationsConfig::DEFAULT_IMPORTANCE};
    const LocalNotificationsConfig* config =
        QConfigs::HasConfig<LocalNotificationsConfig>() ? QConfigs::GetConfig<LocalNotificationsConfig>() : nullptr;
    if (config) {
        channel.name = config->channelName;
        channel.description = config->channelDescription;
        channel.importance = config->channelImportance;
    } else {
        QLog::LogWarning(prefix,
                         "LocalNotificationsConfig is missing; the channel gets the default name and description.");
    }
    // A failed registration is logged and goes no further, so the service is still constructed and
    // can be registered.
    try {
        platform::NotificationScheduler::RegisterChannel(channel);
    } catch (const std::exception& e) {
        QLog::LogError(prefix, e.what());
    }
}

// The returned id is the scheduler's number as decimal text, the form ClearScheduledNotification
// turns back into a number. The identifier field of the data is not passed on.
std::string AndroidLocalNotificationsService::ScheduleNotification(const NotificationData& data) {
    if (!data.IsNotificationValid()) return NotificationData::INVALID_NOTIFICATION_ID;
    platform::ScheduledNotification n;
    n.channelId = DEFAULT_NOTIFICATION_CHANNEL;
    n.title = data.title, n.text = data.text, n.smallIcon = data.smallIcon, n.largeIcon = data.largeIcon;
    // The fire time is computed anew here, so the delay counts from this moment and not from the
    // validity check above.
    n.category = data.categoryIdentifier, n.intentData = data.intentData, n.fireTime = data.FireTime();
    return std::to_string(platform::NotificationScheduler::Send(n));
}

void AndroidLocalNotificationsService::ClearScheduledNotification(const std::string& id) {
    try {
        size_t used = 0;
        const int value = std::stoi(id, &used);
        // std::stoi stops at the first character that does not fit, so "12abc" gives 12 with used
        // = 2. Comparing with the full length of 5 keeps notification 12 from being cancelled by
        // mistake. Text with no number, or one too large for int, throws and is caught below.
        if (used == id.size()) platform::NotificationScheduler::Cancel(value);
        else QLog::LogWarning(prefix, "Not a notification id: " + id);
    } catch (const std::exception&) {
        QLog::LogWarning(prefix, "Not a notification id: " + id);
    }
}

void AndroidLocalNotificationsService::ClearAllNotifications() { platform::NotificationScheduler::CancelAll(); }

std::string AndroidLocalNotificationsService::GetLastIntentData() {
    return platform::NotificationScheduler::LastIntent().value_or(std::string());
}

ConsentStatus AndroidLocalNotificationsService::GetConsentStatus() {
    QLog::LogWarning(prefix, "Not supported on Android platform!");
    return ConsentStatus::Undefined;
}

// Deletes by the shared channel id, so calling this after another instance has registered would
// remove that instance's channel.
void AndroidLocalNotificationsService::Dispose() {
    platform::NotificationScheduler::DeleteChannel(DEFAULT_NOTIFICATION_CHANNEL);
}

// Building the wrapper builds the Android service at once, so the channel is registered before the
// wrapper reaches any facade.
LocalNotificationsWrapper::LocalNotificationsWrapper()
    : service(std::make_unique<AndroidLocalNotificationsService>()) {}

// --- dummy service -------------------------------------------------------------

const QLogPrefix DummyNotificationsService::prefix{"DummyNotificationsService"};

std::string DummyNotificationsService::ScheduleNotification(const NotificationData&) {
    QLog::Log(prefix, "Schedule notification called");
    return {};
}
void DummyNotificationsService::ClearScheduledNotification(const std::string& id) {
    QLog::Log(prefix, "Clear scheduled notification with id " + id + " called");
}
void DummyNotificationsService::ClearAllNotifications() { QLog::Log(prefix, "Clear all notifications called"); }
std::string DummyNotificationsService::GetLastIntentData() {
    QLog::Log(prefix, "Get last intent data called");
    return {};
}
// Undefined is also what the local facade answers when it has no service.
ConsentStatus DummyNotificationsService::GetConsentStatus() {
    QLog::Log(prefix, "Has consent called");
    return ConsentStatus::Undefined;
}
void DummyNotificationsService::Dispose() { QLog::Log(prefix, "Dispose called"); }

void QNotificationsLocal::Init() {
    QLocalNotifications& local = QNotifications::Local();
    // The argument below is constructed before RegisterService runs, so the disposal inside
    // RegisterService would come too late and delete the channel the new service had just
    // registered.
    local.DisposeService();
    local.RegisterService(std::make_unique<LocalNotificationsWrapper>());
}

}  // namespace QMX
