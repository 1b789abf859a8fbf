/*
 * Groups the channel texts, the importance and the reboot switch into one config type. The fields
 * start from defaults written in the class, so a fresh object already holds complete settings. A
 * field added here also needs an entry in Reflect before the engine knows it by name.
 */
#pragma once
// Settings of local notifications (QMXConfigs/LocalNotificationsConfig).
#include <string>

#include "framework/FeatureConfigBase.h"

namespace QMX {

class LocalNotificationsConfig : public AndroidManifestKeysConfig {
    ENGINE_TYPE(LocalNotificationsConfig, AndroidManifestKeysConfig)

public:
    static constexpr const char* DEFAULT_CHANNEL_NAME = "Notifications";
    static constexpr const char* DEFAULT_CHANNEL_DESC = "Main app notifications";
    static constexpr int DEFAULT_IMPORTANCE = 3;

    static void Reflect(engine::TypeBuilder<LocalNotificationsConfig>& b);

    std::string channelName = DEFAULT_CHANNEL_NAME;
    std::string channelDescription = DEFAULT_CHANNEL_DESC;
    int channelImportance = DEFAULT_IMPORTANCE;
    // Build time: the manifest gains "android.permission.RECEIVE_BOOT_COMPLETED".
    bool rescheduleAfterBoot = true;

    void RegisterManualInitializers() override;
};

}  // namespace QMX
