#pragma once
// The phone's local-notification scheduler. Channels and scheduled
// notifications are kept in the data folder (SQLite file "Notifications.db"),
// so they outlive the process as on a device; cancelling removes them.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId, title, text, smallIcon, largeIcon, category, intentData;
    int64_t fireTime = 0;  // Unix seconds
};

class NotificationScheduler {
public:
    static constexpr const char* kFileName = "Notifications.db";

    // Registering an existing id updates it. Throws std::runtime_error when the store fails.
    static void RegisterChannel(const NotificationChannel& channel);
    static void DeleteChannel(const std::string& channelId);
    static std::vector<NotificationChannel> Channels();

    // The new notification's id (1, 2, ...); -1 when the channel is not registered
    // or the store fails (logged).
    static int Send(const ScheduledNotification& notification);
    static void Cancel(int id);
    static void CancelAll();
    // Scheduled notifications by fire time.
    static std::vector<ScheduledNotification> List();

    // The intent data of the notification that opened the application.
    static std::optional<std::string> LastIntent();
    static void SetLastIntent(std::optional<std::string> intentData);

    // Closes the file; the next call opens it under the current data folder.
    static void ResetForTests();
};

}  // namespace platform
