#pragma once
// Configuration of the trusted-time client (QMXConfigs/TimeServerConfig). The
// endpoint is the local services' "/time"; the two tokens are settings
// (resources/Backend/Settings.json, overridden by the environment).
#include <string>

#include "framework/FeatureConfigBase.h"

namespace QMX {

class TimeServerConfig : public FeatureConfigBase {
    ENGINE_TYPE(TimeServerConfig, FeatureConfigBase)

public:
    static void Reflect(engine::TypeBuilder<TimeServerConfig>& b);
    void RegisterManualInitializers() override;

    // Production values unless this is a debug build and forceProdEnvironment is off.
    std::string ServerUrl() const;
    std::string AuthorizationToken() const;
    int ShortRetryDelayInSeconds() const { return shortRetryDelayInSeconds; }
    int MediumRetryDelayInSeconds() const { return mediumRetryDelayInSeconds; }
    int LongRetryDelayInSeconds() const { return longRetryDelayInSeconds; }
    int ConnectionTimeoutInSeconds() const { return connectionTimeoutInSeconds; }
    int DetectDifferenceMinSeconds() const { return detectDifferenceMinSeconds; }
    int ICMaxResponseTime() const { return maxResponseTime; }
    // Seconds, whatever the names say.
    int ICCheckTimeOnWIFIInMinutes() const { return checkTimeOnWIFIInMinutes * 60; }
    int ICCheckTimeOnCarrierInMinutes() const { return checkTimeOnCarrierInMinutes * 60; }

    int shortRetryDelayInSeconds = 2;
    int mediumRetryDelayInSeconds = 5;
    int longRetryDelayInSeconds = 15;
    int connectionTimeoutInSeconds = 5;
    bool forceProdEnvironment = false;
    int detectDifferenceMinSeconds = 0;
    int maxResponseTime = 2;
    int checkTimeOnWIFIInMinutes = 5;
    int checkTimeOnCarrierInMinutes = 1;
    bool disableFocusCheckInEditor = true;

private:
    bool UseProduction() const;
};

}  // namespace QMX
