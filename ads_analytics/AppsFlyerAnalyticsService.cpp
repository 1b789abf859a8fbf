/*
 * Passes analytics events to the attribution SDK as text parameters and records whether the
 * install was organic. QAnalyticsAppsFlyer creates the one service and registers it; the service's
 * Init then builds the SDK client from the config, picks a customer id, starts tracking and
 * reports back to the model. Until that client exists, events and consent changes that reach the
 * service have no effect. The callbacks component works in the other direction: it logs what the
 * SDK reports and saves the install type in the player preferences.
 */
#include "ads_analytics/AppsFlyerAnalyticsService.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "ads_analytics/AnalyticsModel.h"
#include "ads_analytics/QANAnalyticsService.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "framework/FeatureAutoInit.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"
#include "framework/QPlayerPrefs.h"

namespace QMX {

namespace {
std::shared_ptr<AppsFlyerAnalyticsService> g_service;
// Dropping the pointer on an engine reset lets the next Init create and register a fresh service
// instead of returning early.
const bool kReset = (engine::EngineReset::Register("QAnalyticsAppsFlyer", [] { g_service.reset(); }), true);
// After the QAN start, whose user id becomes the customer id.
const bool kAutoInit = FeatureAutoInit::Register<AppsFlyerAnalyticsConfig>(202, "Analytics - AppsFlyer",
                                                                           [] { QAnalyticsAppsFlyer::Init(); });

// The SDK takes text only, so each typed value is flattened with AnalyticsValueText. The map sorts
// by key, so the event's insertion order is not kept.
std::map<std::string, std::string> TextParameters(const AnalyticsEvent& event) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : event.EventData()) out[key] = AnalyticsValueText(value);
    return out;
}

const char* kCallbacksName = "AppsFlyerTrackerCallbacks";
}  // namespace

void AppsFlyerAnalyticsConfig::Reflect(engine::TypeBuilder<AppsFlyerAnalyticsConfig>& b) {
    b.field("devKey", &AppsFlyerAnalyticsConfig::devKey).field("iTunesAppId", &AppsFlyerAnalyticsConfig::iTunesAppId);
}
ENGINE_REGISTER(AppsFlyerAnalyticsConfig);

// Offers the same Init as the automatic start; the check for an existing service there makes
// running both harmless.
void AppsFlyerAnalyticsConfig::RegisterManualInitializers() {
    AddManualInitializer("Analytics - AppsFlyer", [] { QAnalyticsAppsFlyer::Init(); });
}

std::string AppsFlyerAnalyticsConfig::DevKey() const {
    return platform::analytics::SettingOrEnvironment("ARVELLE_ATTRIBUTION_DEV_KEY", devKey);
}

std::string AppsFlyerAnalyticsConfig::ITunesAppId() const {
    static const QLogPrefix prefix("AppsFlyerAnalyticsConfig");
    // The range from b up to but not including e shrinks from both ends: for " 123 " it ends as 1
    // to 4, which leaves "123". Text made only of spaces ends with b equal to e and gives an empty
    // result.
    size_t b = 0, e = iTunesAppId.size();
    while (b < e && std::isspace(static_cast<unsigned char>(iTunesAppId[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(iTunesAppId[e - 1]))) --e;
    const std::string trimmed = iTunesAppId.substr(b, e - b);
    // The checks read the stored text and not the trimmed copy, so surrounding spaces are reported
    // even though the returned id has none. They only log; the caller receives the trimmed text
    // either way.
    if (iTunesAppId.empty()) QLog::LogError(prefix, "ITunesAppId is empty, fix before releasing!");
    else
        for (char c : iTunesAppId)
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                QLog::LogError(prefix, "ITunesAppId is not a number or has extra symbols, fix before releasing!");
                // One bad character is enough, so the error is logged once per call and not once
                // per character.
                break;
            }
    return trimmed;
}

const QLogPrefix& AppsFlyerAnalyticsService::LogPrefix() {
    static const QLogPrefix prefix("AppsFlyerAnalyticsService");
    return prefix;
}

std::string AppsFlyerAnalyticsService::RevenueText(int cents) {
    // Widened before taking the absolute value, because the lowest 32-bit integer has no positive
    // counterpart in 32 bits.
    const long long magnitude = std::llabs(static_cast<long long>(cents));
    std::string fraction = std::to_string(magnitude % 100);
    // Without the padding 205 cents would read "2.5" instead of "2.05".
    if (fraction.size() < 2) fraction = "0" + fraction;
    // The sign comes from the original amount, since the whole part alone can lose it: -50 cents
    // has a whole part of 0 and must read "-0.50".
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

void AppsFlyerAnalyticsService::Init(AnalyticsModel& model) {
    const AppsFlyerAnalyticsConfig* config =
        QConfigs::HasConfig<AppsFlyerAnalyticsConfig>() ? QConfigs::GetConfig<AppsFlyerAnalyticsConfig>() : nullptr;
    if (!config) {
        QLog::LogWarning(LogPrefix(), "Missing AppsFlyer Analytics config.");
        // The failure is reported and not just logged, so that listeners waiting for this service
        // get an answer. It stays uninitialized, and the model goes on caching its events.
        model.CompleteServiceInitialization(Name(), false);
        return;
    }
    QLog::Log(LogPrefix(), "Initializing...");
    // The object must carry the same name that is handed to the SDK below, or callbacks addressed
    // by that name would not find it.
    if (AppsFlyerTrackerCallbacks* callbacks = AppsFlyerTrackerCallbacks::Instance())
        callbacks->gameObject()->set_name(kCallbacksName);
    m_sdk = std::make_unique<platform::analytics::AttributionSdk>(config->DevKey(), "", kCallbacksName);
    QANAnalyticsService* qan = QAnalyticsQAN::Service();
    // The QAN id counts only if that service has already started; otherwise the text is empty and
    // the device id is considered instead. This is why the start order of the two services
    // matters.
    const std::string qanUserId = qan && qan->IsInitialized() ? QAnalyticsQAN::UserId() : std::string();
    if (!qanUserId.empty()) {
        QLog::Log(LogPrefix(), "Customer user id is the QAN user id " + qanUserId + ".");
        m_sdk->SetCustomerUserId(qanUserId);
    } else if (QAnalytics::IsGDPRAccepted() && !engine::SystemInfo::deviceUniqueIdentifier().empty()) {
        // The device id leaves the device only with the player's consent.
        m_sdk->SetCustomerUserId(engine::SystemInfo::deviceUniqueIdentifier());
    }
    // The customer id and the debug switch are set before tracking starts, so that they already
    // apply to the first data sent.
    m_sdk->SetIsDebug(engine::Application::isDebugBuild());
    m_sdk->StartTracking();
    // Must be set before completion is reported: the model notifies listeners during that call,
    // and an event logged by one of them would be cached instead of sent if the service still
    // looked uninitialized.
    m_initialized = true;
    model.CompleteServiceInitialization(Name(), true);
}

void AppsFlyerAnalyticsService::LogEvent(const AnalyticsEvent& event) {
    if (m_sdk) m_sdk->SendEvent(event.EventName(), TextParameters(event));
}

void AppsFlyerAnalyticsService::LogMonetizationEvent(const AnalyticsMonetizationEvent& event) {
    // Returning early also avoids reading the amount, which throws if "cents" is not a 32-bit
    // integer.
    if (!m_sdk) return;
    auto values = TextParameters(event);
    // Written after the event's own parameters, so these two keys replace any of the same name. An
    // event of 199 cents carries "1.99" here and still has its original "cents" entry.
    values["af_revenue"] = RevenueText(event.Cents());
    values["af_currency"] = "USD";
    // Purchases all go out under this one event name; the event's own name survives as the "name"
    // parameter.
    m_sdk->SendEvent("af_purchase", values);
}

void AppsFlyerAnalyticsService::CollectSensitiveData(bool consent) {
    if (!m_sdk) return;
    // The SDK switch has the opposite sense: consent given means the user is not anonymized.
    m_sdk->AnonymizeUser(!consent);
    // Fills in the device id only where no customer id exists, so a QAN id chosen in Init is kept.
    // This covers a player who accepts after the service has started.
    if (consent && m_sdk->CustomerUserId().empty() && !engine::SystemInfo::deviceUniqueIdentifier().empty())
        m_sdk->SetCustomerUserId(engine::SystemInfo::deviceUniqueIdentifier());
}

InstallType AppsFlyerAnalyticsService::GetInstallType() {
    const int v = QPlayerPrefs::GetInt(InstallTypeKey, 0);
    // Any stored number other than 1 or 2, including the default 0, reads as NotSpecified.
    return v == 1 ? InstallType::Organic : v == 2 ? InstallType::NonOrganic : InstallType::NotSpecified;
}

void AppsFlyerAnalyticsService::SetInstallType(InstallType type) {
    // The enum's numeric value is what gets stored, so renumbering InstallType would change the
    // meaning of values already saved on devices.
    QPlayerPrefs::SetInt(InstallTypeKey, static_cast<int>(type));
}

// Empty until Init has created the SDK client.
std::string AppsFlyerAnalyticsService::UserId() const { return m_sdk ? m_sdk->GetAttributionId() : std::string(); }

void QAnalyticsAppsFlyer::AutoInit() {
    const auto* config =
        QConfigs::HasConfig<AppsFlyerAnalyticsConfig>() ? QConfigs::GetConfig<AppsFlyerAnalyticsConfig>() : nullptr;
    // Starts only if the config exists and has automatic start switched on. Init itself does not
    // look at that switch, so a manual start works with it off.
    if (config && config->AutoInit()) Init();
}

void QAnalyticsAppsFlyer::Init() {
    // Repeated calls are harmless: the first service is kept and nothing is registered twice.
    if (g_service) return;
    // Stored before registration, so facade calls made while the service is being registered
    // already find it.
    g_service = std::make_shared<AppsFlyerAnalyticsService>();
    QAnalytics::TryRegisterService(g_service);
}

AppsFlyerAnalyticsService* QAnalyticsAppsFlyer::Service() { return g_service.get(); }
InstallType QAnalyticsAppsFlyer::GetInstallType() { return AppsFlyerAnalyticsService::GetInstallType(); }
void QAnalyticsAppsFlyer::SetInstallType(InstallType type) { AppsFlyerAnalyticsService::SetInstallType(type); }
std::string QAnalyticsAppsFlyer::UserId() { return g_service ? g_service->UserId() : std::string(); }
void QAnalyticsAppsFlyer::SetDeviceTrackingDisabled(bool disabled) {
    // The argument is inverted: disabling tracking equals withdrawing consent for this service
    // alone. The stored consent is not changed here.
    if (g_service) g_service->CollectSensitiveData(!disabled);
}
void QAnalyticsAppsFlyer::CollectSensitiveData(bool consent) {
    if (g_service) g_service->CollectSensitiveData(consent);
}

void AppsFlyerTrackerCallbacks::Start() { engine::Debug::Log(std::string(kCallbacksName) + " on Start"); }

void AppsFlyerTrackerCallbacks::didReceiveConversionData(const std::string& conversionData) {
    engine::Debug::Log(std::string(kCallbacksName) + " got conversion data = " + conversionData);
    // Looks for "Non" anywhere in the raw text, with matching case: data containing "Non-organic"
    // is saved as NonOrganic, and data without that piece as Organic. Each new report overwrites
    // the saved type.
    QAnalyticsAppsFlyer::SetInstallType(conversionData.find("Non") != std::string::npos ? InstallType::NonOrganic
                                                                                         : InstallType::Organic);
}
// An error leaves the saved install type as it was, so a result from an earlier run remains
// readable.
void AppsFlyerTrackerCallbacks::didReceiveConversionDataWithError(const std::string& error) {
    engine::Debug::Log(std::string(kCallbacksName) + " got conversion data error = " + error);
}
// This callback and those after it only write to the debug log; they change no saved value and do
// not reach the service.
void AppsFlyerTrackerCallbacks::didFinishValidateReceipt(const std::string& result) {
    engine::Debug::Log(std::string(kCallbacksName) + " got didFinishValidateReceipt = " + result);
}
void AppsFlyerTrackerCallbacks::didFinishValidateReceiptWithError(const std::string& error) {
    engine::Debug::Log(std::string(kCallbacksName) + " got didFinishValidateReceiptWithError error = " + error);
}
void AppsFlyerTrackerCallbacks::onAppOpenAttribution(const std::string& result) {
    engine::Debug::Log(std::string(kCallbacksName) + " got onAppOpenAttribution = " + result);
}
void AppsFlyerTrackerCallbacks::onAppOpenAttributionFailure(const std::string& error) {
    engine::Debug::Log(std::string(kCallbacksName) + " got onAppOpenAttributionFailure error = " + error);
}
void AppsFlyerTrackerCallbacks::onInAppBillingSuccess() {
    engine::Debug::Log(std::string(kCallbacksName) + " got onInAppBillingSuccess success");
}
void AppsFlyerTrackerCallbacks::onInAppBillingFailure(const std::string& error) {
    engine::Debug::Log(std::string(kCallbacksName) + " got onInAppBillingFailure error = " + error);
}
// The link goes to the log alone, so code that needs it has to take it from here.
void AppsFlyerTrackerCallbacks::onInviteLinkGenerated(const std::string& link) {
    engine::Debug::Log(std::string(kCallbacksName) + " generated invite link = " + link);
}

}  // namespace QMX
