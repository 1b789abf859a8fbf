/*
 * Sends game events to the GameAnalytics client and starts the service that owns it. The static
 * facade creates one shared service, registers it with QAnalytics and packs its plain arguments
 * into small records. The service checks that it is ready, passes a record's fields to the client
 * and then logs the record's text. General events join this path as design events, monetization
 * events as business events. The client is built in the service's Init(model), so typed events are
 * turned away until that has run.
 */
#include "ads_analytics/GameAnalyticsService.h"

#include <variant>

#include "ads_analytics/AnalyticsModel.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "framework/DontDestroyOnLoad.h"
#include "framework/FeatureAutoInit.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"

namespace QMX {

namespace {
std::shared_ptr<GameAnalyticsService> g_service;
// The comma operator drops what Register returns and leaves true, so the registration runs during
// static initialization. Clearing the pointer at an engine reset lets the next facade Init pass
// its guard and make a fresh service.
const bool kReset = (engine::EngineReset::Register("QAnalyticsGameAnalytics", [] { g_service.reset(); }), true);
const bool kAutoInit = FeatureAutoInit::Register<GameAnalyticsConfig>(200, "Analytics - GameAnalytics",
                                                                       [] { QAnalyticsGameAnalytics::Init(); });

// Gives words for the log text only; the client receives the enum itself. Undefined and any
// unlisted value end in the default.
const char* FlowName(GAResourceFlowType t) {
    switch (t) {
        case GAResourceFlowType::Source: return "Source";
        case GAResourceFlowType::Sink: return "Sink";
        default: return "Undefined";
    }
}
const char* StatusName(GAProgressionStatus s) {
    switch (s) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
        default: return "Undefined";
    }
}
const char* SeverityName(GAErrorSeverity s) {
    switch (s) {
        case GAErrorSeverity::Debug: return "Debug";
        case GAErrorSeverity::Info: return "Info";
        case GAErrorSeverity::Warning: return "Warning";
        case GAErrorSeverity::Error: return "Error";
        case GAErrorSeverity::Critical: return "Critical";
        default: return "Undefined";
    }
}
std::string FloatText(float f) { return AnalyticsValueText(f); }
}  // namespace

void GameAnalyticsKeyPair::Reflect(engine::TypeBuilder<GameAnalyticsKeyPair>& t) {
    t.field("GameKey", &GameAnalyticsKeyPair::GameKey).field("SecretKey", &GameAnalyticsKeyPair::SecretKey);
}
ENGINE_REGISTER(GameAnalyticsKeyPair);

void GameAnalyticsConfig::Reflect(engine::TypeBuilder<GameAnalyticsConfig>& b) {
    b.field("androidKeys", &GameAnalyticsConfig::androidKeys).field("iOSKeys", &GameAnalyticsConfig::iOSKeys);
}
ENGINE_REGISTER(GameAnalyticsConfig);

// Starts through the same facade Init as the registration above, so using both still leaves one
// service.
void GameAnalyticsConfig::RegisterManualInitializers() {
    AddManualInitializer("Analytics - GameAnalytics", [] { QAnalyticsGameAnalytics::Init(); });
}

// IPhonePlayer takes the iOS pair and any other platform the Android pair. The pair is a copy, so
// the overrides never change the asset. Each key is looked up separately, so an override of one
// leaves the other as configured.
GameAnalyticsKeyPair GameAnalyticsConfig::Keys() const {
    GameAnalyticsKeyPair keys =
        engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? iOSKeys : androidKeys;
    keys.GameKey = platform::analytics::SettingOrEnvironment("ARVELLE_GAME_ANALYTICS_GAME_KEY", keys.GameKey);
    keys.SecretKey = platform::analytics::SettingOrEnvironment("ARVELLE_GAME_ANALYTICS_SECRET_KEY", keys.SecretKey);
    return keys;
}

std::string ResourceEventData::ToString() const {
    return std::string("ResourceEventData") + ":FlowType-" + FlowName(FlowType) + ":Currency-" + Currency +
           ":Amount-" + FloatText(Amount) + ":ItemType-" + ItemType + ":ItemId-" + ItemId;
}

// The level parts and the score are added independently. Start with "world1", no further parts and
// score 1200 gives "ProgressionEventData:ProgressStatus-Start:Progression01-world1:Score-1200"; a
// score of 0 is still printed.
std::string ProgressionEventData::ToString() const {
    std::string s = std::string("ProgressionEventData:") + "ProgressStatus-" + StatusName(ProgressStatus) +
                    ":Progression01-" + Progression01;
    if (!Progression02.empty()) s += ":Progression02-" + Progression02;
    if (!Progression03.empty()) s += ":Progression03-" + Progression03;
    if (Score != NoScore) s += ":Score-" + std::to_string(Score);
    return s;
}

std::string ErrorEventData::ToString() const {
    return std::string("ErrorEventData") + ":Severity-" + SeverityName(Severity) + ":Message-" + Message;
}

std::string BusinessEventData::ToString() const {
    return std::string("BusinessEventData:") + "Currency-" + Currency + ":AmountInCents-" +
           std::to_string(AmountInCents) + ":ItemType-" + ItemType + ":ItemId-" + ItemId + ":CartType-" + CartType;
}

std::string DesignEventData::ToString() const {
    std::string s = "DesignEventData:EventName-" + EventName;
    if (EventValue != NoValue) s += ":EventValue-" + FloatText(EventValue);
    return s;
}

// The function-local static is built on first use, so a caller does not depend on the order of
// static initialization.
const QLogPrefix& GameAnalyticsService::LogPrefix() {
    static const QLogPrefix prefix("GameAnalyticsService");
    return prefix;
}

// The client and the flag are set before the model is told, so anything that call triggers already
// finds Ready() true.
void GameAnalyticsService::Init(AnalyticsModel& model) {
    engine::GameObject* owner = engine::GameObject::Create("GameAnalytics");
    owner->AddComponent<DontDestroyOnLoad>();
    GameAnalyticsKeyPair keys;
    if (const GameAnalyticsConfig* config = QConfigs::GetConfig<GameAnalyticsConfig>()) keys = config->Keys();
    m_client = std::make_unique<platform::analytics::GameAnalyticsClient>(keys.GameKey, keys.SecretKey);
    m_initialized = true;
    model.CompleteServiceInitialization(Name(), true);
}

// Gate for the typed Log methods, which use m_client without a check of their own. Each refused
// call logs a warning and its event is dropped, not queued.
bool GameAnalyticsService::Ready() const {
    if (m_initialized && m_client) return true;
    QLog::LogWarning(LogPrefix(), std::string("Service ") + AnalyticsServiceName::GAME_ANALYTICS + " is not initialized yet");
    return false;
}

// Carries over only the event's name and its "value" parameter. Readiness is tested later, in
// LogDesignEvent.
void GameAnalyticsService::LogEvent(const AnalyticsEvent& event) {
    DesignEventData data;
    data.EventName = event.EventName();
    // Without this parameter EventValue stays NoValue, and the event goes out with a name alone.
    if (const AnalyticsValue* v = event.EventData().Find(AnalyticsEvent::EventConsts::Value)) {
        // The variant is probed for each numeric type in turn, and the match is narrowed to float.
        // Whole numbers beyond 24 bits may round: 16777217 becomes 16777216.
        if (const int32_t* i = std::get_if<int32_t>(v)) data.EventValue = static_cast<float>(*i);
        else if (const int64_t* l = std::get_if<int64_t>(v)) data.EventValue = static_cast<float>(*l);
        else if (const uint32_t* u = std::get_if<uint32_t>(v)) data.EventValue = static_cast<float>(*u);
        else if (const float* f = std::get_if<float>(v)) data.EventValue = *f;
        else if (const double* d = std::get_if<double>(v)) data.EventValue = static_cast<float>(*d);
        else QLog::Log(LogPrefix(), "Value of " + data.EventName + " is not a number; sent without it.");
    }
    LogDesignEvent(data);
}

void GameAnalyticsService::LogMonetizationEvent(const AnalyticsMonetizationEvent& event) {
    // The braces fill the record in field order. An event of 499 cents becomes USD, 499, "iap",
    // the event's name, "shop".
    LogBusinessEvent(BusinessEventData{"USD", event.Cents(), "iap", event.EventName(), "shop"});
}

// Takes effect only once Init has made the client; before that the call does nothing and logs
// nothing.
void GameAnalyticsService::CollectSensitiveData(bool consent) {
    if (m_client) m_client->SetEnabledEventSubmission(consent);
}

void GameAnalyticsService::LogResourceEvent(const ResourceEventData& d) {
    if (!Ready()) return;
    m_client->AddResourceEvent(d.FlowType, d.Currency, d.Amount, d.ItemType, d.ItemId);
    QLog::Log(LogPrefix(), "Sending resource event: " + d.ToString());
}

void GameAnalyticsService::LogProgressionEvent(const ProgressionEventData& d) {
    if (!Ready()) return;
    std::optional<int> score;
    // The sentinel becomes an empty optional, so the client can tell "no score" from a real score
    // of 0.
    if (d.Score != ProgressionEventData::NoScore) score = d.Score;
    m_client->AddProgressionEvent(d.ProgressStatus, d.Progression01, d.Progression02, d.Progression03, score);
    QLog::Log(LogPrefix(), "Sending progression event: " + d.ToString());
}

void GameAnalyticsService::LogErrorEvent(const ErrorEventData& d) {
    if (!Ready()) return;
    m_client->AddErrorEvent(d.Severity, d.Message);
    QLog::Log(LogPrefix(), "Sending error event: " + d.ToString());
}

void GameAnalyticsService::LogBusinessEvent(const BusinessEventData& d) {
    if (!Ready()) return;
    m_client->AddBusinessEvent(d.Currency, d.AmountInCents, d.ItemType, d.ItemId, d.CartType);
    QLog::Log(LogPrefix(), "Sending business event: " + d.ToString());
}

void GameAnalyticsService::LogDesignEvent(const DesignEventData& d) {
    if (!Ready()) return;
    // Exact float comparison works here because NoValue is a constant that is copied through
    // unchanged, never calculated.
    if (d.EventValue == DesignEventData::NoValue) m_client->AddDesignEvent(d.EventName);
    else m_client->AddDesignEvent(d.EventName, d.EventValue);
    QLog::Log(LogPrefix(), "Sending design event: " + d.ToString());
}

void QAnalyticsGameAnalytics::AutoInit() {
    // HasConfig is asked first, so GetConfig runs only when there is a config to fetch.
    const GameAnalyticsConfig* config = QConfigs::HasConfig<GameAnalyticsConfig>() ? QConfigs::GetConfig<GameAnalyticsConfig>() : nullptr;
    if (config && config->AutoInit()) Init();
}

// Repeated calls are harmless because of the guard. The pointer is set before registering, so
// Service() already answers if registration calls back into the facade.
void QAnalyticsGameAnalytics::Init() {
    if (g_service) return;
    g_service = std::make_shared<GameAnalyticsService>();
    QAnalytics::TryRegisterService(g_service);
}

GameAnalyticsService* QAnalyticsGameAnalytics::Service() { return g_service.get(); }

void QAnalyticsGameAnalytics::LogResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                               const std::string& itemType, const std::string& itemId) {
    // Without a service the call is dropped silently; with one that is not started, Ready() logs a
    // warning. The braces must follow the field order of the record.
    if (g_service) g_service->LogResourceEvent({flowType, currency, amount, itemType, itemId});
}

void QAnalyticsGameAnalytics::LogProgressionEvent(GAProgressionStatus status, const std::string& p1,
                                                  const std::string& p2, const std::string& p3, int score) {
    if (g_service) g_service->LogProgressionEvent({status, p1, p2, p3, score});
}

void QAnalyticsGameAnalytics::LogErrorEvent(GAErrorSeverity severity, const std::string& message) {
    if (g_service) g_service->LogErrorEvent({severity, message});
}

void QAnalyticsGameAnalytics::LogBusinessEvent(const std::string& currency, int amountInCents,
                                               const std::string& itemType, const std::string& itemId,
                                               const std::string& cartType) {
    if (g_service) g_service->LogBusinessEvent({currency, amountInCents, itemType, itemId, cartType});
}

void QAnalyticsGameAnalytics::LogDesignEvent(const std::string& eventName, float eventValue) {
    if (g_service) g_service->LogDesignEvent({eventName, eventValue});
}

}  // namespace QMX
