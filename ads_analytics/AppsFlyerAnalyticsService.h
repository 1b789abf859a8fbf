#pragma once
// The attribution back end ("apps_flyer"): configuration asset, service, the
// static facade and the component the SDK calls back by name. Tracking with
// the device id starts only once the player's consent is stored as true.
#include <memory>
#include <string>

#include "ads_analytics/IAnalyticsService.h"
#include "framework/FeatureConfigBase.h"
#include "framework/QLogPrefix.h"
#include "framework/QSingleton.h"
#include "platform/analytics/AnalyticsClients.h"

namespace QMX {

enum class InstallType { NotSpecified = 0, Organic = 1, NonOrganic = 2 };

// devKey is a development value; ARVELLE_ATTRIBUTION_DEV_KEY overrides it. Never logged.
class AppsFlyerAnalyticsConfig : public FeatureConfigBase {
    ENGINE_TYPE(AppsFlyerAnalyticsConfig, FeatureConfigBase)
public:
    static void Reflect(engine::TypeBuilder<AppsFlyerAnalyticsConfig>& b);
    void RegisterManualInitializers() override;
    std::string DevKey() const;
    // Trimmed; errors when empty or not all digits.
    std::string ITunesAppId() const;

    std::string devKey;
    std::string iTunesAppId;
};

class AppsFlyerAnalyticsService : public IAnalyticsService {
public:
    static constexpr const char* InstallTypeKey = "AppsFlyerAnalyticsService.InstallType";

    std::string Name() const override { return AnalyticsServiceName::APPS_FLYER; }
    bool IsInitialized() const override { return m_initialized; }
    void Init(AnalyticsModel& model) override;
    void LogEvent(const AnalyticsEvent& event) override;
    void LogMonetizationEvent(const AnalyticsMonetizationEvent& event) override;
    void CollectSensitiveData(bool consent) override;

    static InstallType GetInstallType();
    static void SetInstallType(InstallType type);
    std::string UserId() const;

    platform::analytics::AttributionSdk* Sdk() const { return m_sdk.get(); }
    static const QLogPrefix& LogPrefix();
    // "1.99" for 199 cents: hundredths rounded half away from zero.
    static std::string RevenueText(int cents);

private:
    bool m_initialized = false;
    std::unique_ptr<platform::analytics::AttributionSdk> m_sdk;
};

class QAnalyticsAppsFlyer {
public:
    static void AutoInit();
    static void Init();
    static InstallType GetInstallType();
    static void SetInstallType(InstallType type);
    static std::string UserId();
    static void SetDeviceTrackingDisabled(bool disabled);
    static void CollectSensitiveData(bool consent);
    static AppsFlyerAnalyticsService* Service();
};

class AppsFlyerTrackerCallbacks : public QSingleton<AppsFlyerTrackerCallbacks> {
public:
    void Start() override;
    void didReceiveConversionData(const std::string& conversionData);
    void didReceiveConversionDataWithError(const std::string& error);
    void didFinishValidateReceipt(const std::string& validateResult);
    void didFinishValidateReceiptWithError(const std::string& error);
    void onAppOpenAttribution(const std::string& validateResult);
    void onAppOpenAttributionFailure(const std::string& error);
    void onInAppBillingSuccess();
    void onInAppBillingFailure(const std::string& error);
    void onInviteLinkGenerated(const std::string& link);
};

}  // namespace QMX
