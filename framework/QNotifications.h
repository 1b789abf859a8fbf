#pragma once
// Local and push notifications: one registered service each. The local part
// runs over the phone's scheduler through one channel; nothing registers a
// push service in this game.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

enum class ConsentStatus { Granted = 0, Denied = 1, Undefined = 2 };

struct NotificationData {
    static constexpr const char* INVALID_NOTIFICATION_ID = "-1";

    std::string identifier;
    std::string title;
    std::string text;
    std::string categoryIdentifier = "default_category";
    std::string smallIcon;
    std::string largeIcon;
    int delayInSeconds = 0;
    std::string intentData;

    // Unix seconds: now plus the delay, computed at each read.
    int64_t FireTime() const;
    // Title and text set and the fire time in the future.
    bool IsNotificationValid() const;
    std::string ToString() const;
};

class ILocalNotificationsService {
public:
    virtual ~ILocalNotificationsService() = default;
    // The id, or "-1".
    virtual std::string ScheduleNotification(const NotificationData& data) = 0;
    virtual void ClearScheduledNotification(const std::string& id) = 0;
    virtual void ClearAllNotifications() = 0;
    virtual std::string GetLastIntentData() = 0;
    virtual ConsentStatus GetConsentStatus() = 0;
    virtual void Dispose() = 0;
    virtual std::string TypeName() const = 0;
};

class IPushNotificationsService {
public:
    virtual ~IPushNotificationsService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual engine::Event<const std::string&>& OnNotificationsReceived() = 0;
    virtual void Dispose() = 0;
    virtual std::string TypeName() const = 0;
};

class QLocalNotifications {
public:
    static constexpr const char* NOTIFICATIONS_NOT_INITIALIZED_WARNING =
        "Local Notifications not initialized yet. Initialize notifications before use.";
    static const QLogPrefix prefix;

    // Disposes the previous service.
    void RegisterService(std::unique_ptr<ILocalNotificationsService> service);
    // Disposes and forgets the registered service.
    void DisposeService();
    bool HasService() const { return notifications != nullptr; }

    std::string ScheduleNotification(const NotificationData& data);
    void ClearScheduledNotification(const std::string& id);
    void ClearAllNotifications();
    std::string GetLastIntentData();
    ConsentStatus GetConsentStatus();

private:
    std::unique_ptr<ILocalNotificationsService> notifications;
};

class QPushNotifications {
public:
    static const QLogPrefix prefix;

    void RegisterService(std::unique_ptr<IPushNotificationsService> service);
    void InitializePushNotifications();

    engine::Event<const std::string&> OnNotificationsReceived;

private:
    std::unique_ptr<IPushNotificationsService> notifications;
    engine::EventToken receivedToken = 0;
};

class QNotifications {
public:
    // Created on first access and kept for the process.
    static QLocalNotifications& Local();
    static QPushNotifications& Push();
};

// The Android service: one channel, "default_notif_channel_id", registered when
// the service is made and deleted when it is disposed.
class AndroidLocalNotificationsService : public ILocalNotificationsService {
public:
    static constexpr const char* DEFAULT_NOTIFICATION_CHANNEL = "default_notif_channel_id";
    static const QLogPrefix prefix;

    AndroidLocalNotificationsService();

    std::string ScheduleNotification(const NotificationData& data) override;
    void ClearScheduledNotification(const std::string& id) override;
    void ClearAllNotifications() override;
    std::string GetLastIntentData() override;
    ConsentStatus GetConsentStatus() override;
    void Dispose() override;
    std::string TypeName() const override { return "AndroidLocalNotificationsService"; }
};

class LocalNotificationsWrapper : public ILocalNotificationsService {
public:
    LocalNotificationsWrapper();

    std::string ScheduleNotification(const NotificationData& data) override { return service->ScheduleNotification(data); }
    void ClearScheduledNotification(const std::string& id) override { service->ClearScheduledNotification(id); }
    void ClearAllNotifications() override { service->ClearAllNotifications(); }
    std::string GetLastIntentData() override { return service->GetLastIntentData(); }
    ConsentStatus GetConsentStatus() override { return service->GetConsentStatus(); }
    void Dispose() override { service->Dispose(); }
    std::string TypeName() const override { return "LocalNotificationsWrapper"; }

private:
    std::unique_ptr<ILocalNotificationsService> service;
};

// Platforms without notifications: every operation writes a line.
class DummyNotificationsService : public ILocalNotificationsService {
public:
    static const QLogPrefix prefix;

    std::string ScheduleNotification(const NotificationData& data) override;
    void ClearScheduledNotification(const std::string& id) override;
    void ClearAllNotifications() override;
    std::string GetLastIntentData() override;
    ConsentStatus GetConsentStatus() override;
    void Dispose() override;
    std::string TypeName() const override { return "DummyNotificationsService"; }
};

class QNotificationsLocal {
public:
    // Registers a new wrapper with QNotifications::Local(); an earlier one is
    // disposed first, so its channel deletion comes before the new registration.
    static void Init();
};

}  // namespace QMX
