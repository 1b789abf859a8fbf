/*
 * Binds the four settings to the engine's reflection under their own field names and adds an
 * initializer named "LocalNotifications" whose body is empty, so running it changes no setting.
 */
#include "framework/LocalNotificationsConfig.h"

namespace QMX {

void LocalNotificationsConfig::Reflect(engine::TypeBuilder<LocalNotificationsConfig>& b) {
    b.field("channelName", &LocalNotificationsConfig::channelName)
        .field("channelDescription", &LocalNotificationsConfig::channelDescription)
        .field("channelImportance", &LocalNotificationsConfig::channelImportance)
        .field("rescheduleAfterBoot", &LocalNotificationsConfig::rescheduleAfterBoot);
}
ENGINE_REGISTER(LocalNotificationsConfig);

void LocalNotificationsConfig::RegisterManualInitializers() { AddManualInitializer("LocalNotifications", [] {}); }

}  // namespace QMX
