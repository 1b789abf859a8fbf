/*
 * Typed events travel from a static facade call, through a plain record, to the service and its
 * client. The records mark a missing number with a sentinel constant, which the service turns into
 * a call without that number. The service owns the client and hands it out only as a borrowed
 * pointer.
 */
#pragma once
// The game-analytics back end ("game_analytics"): its configuration asset,
// the records of its typed events, the service and its static facade. The
// game's own events do not go here; it is started and receives consent.
#include <limits>
#include <memory>
#include <string>

#include "ads_analytics/IAnalyticsService.h"
#include "framework/FeatureConfigBase.h"
#include "framework/QLogPrefix.h"
#include "platform/analytics/AnalyticsClients.h"

namespace QMX {

struct GameAnalyticsKeyPair {
    ENGINE_RECORD(GameAnalyticsKeyPair)
public:
    std::string GameKey;
    std::string SecretKey;
    // Tests only that both texts are present: a pair with a GameKey and an empty SecretKey gives
    // false.
    bool AreKeysValid() const { return !GameKey.empty() && !SecretKey.empty(); }
    static void Reflect(engine::TypeBuilder<GameAnalyticsKeyPair>& t);
};

// The key pairs are development values; ARVELLE_GAME_ANALYTICS_GAME_KEY and
// ARVELLE_GAME_ANALYTICS_SECRET_KEY override them. Keys are never logged.
class GameAnalyticsConfig : public FeatureConfigBase {
    ENGINE_TYPE(GameAnalyticsConfig, FeatureConfigBase)
public:
    static void Reflect(engine::TypeBuilder<GameAnalyticsConfig>& b);
    void RegisterManualInitializers() override;
    // The pair of this platform with the environment's overrides.
    GameAnalyticsKeyPair Keys() const;

    GameAnalyticsKeyPair androidKeys;
    GameAnalyticsKeyPair iOSKeys;
};

using GAResourceFlowType = platform::analytics::GameAnalyticsClient::FlowType;
using GAProgressionStatus = platform::analytics::GameAnalyticsClient::ProgressionStatus;
using GAErrorSeverity = platform::analytics::GameAnalyticsClient::ErrorSeverity;

// Field order matters, because the facade fills the record by position. Swapping two of the
// strings would still compile and would send them under the wrong meaning.
struct ResourceEventData {
    GAResourceFlowType FlowType = GAResourceFlowType::Undefined;
    std::string Currency;
    float Amount = 0.f;
    std::string ItemType;
    std::string ItemId;
    std::string ToString() const;
};

struct ProgressionEventData {
    // The lowest int stands for "no score", which leaves 0 and negative scores usable. That one
    // number cannot be sent as a score.
    static constexpr int NoScore = std::numeric_limits<int>::min();
    GAProgressionStatus ProgressStatus = GAProgressionStatus::Undefined;
    std::string Progression01;
    // An empty second or third part is left out of the log text but still passed to the client as
    // an empty string.
    std::string Progression02;
    std::string Progression03;
    int Score = NoScore;
    std::string ToString() const;
};

struct ErrorEventData {
    GAErrorSeverity Severity = GAErrorSeverity::Undefined;
    std::string Message;
    std::string ToString() const;
};

struct BusinessEventData {
    std::string Currency;
    // Whole cents, so 4.99 is held as 499.
    int AmountInCents = 0;
    std::string ItemType;
    std::string ItemId;
    std::string CartType;
    std::string ToString() const;
};

struct DesignEventData {
    // lowest() is the most negative finite float, whereas min() would be a tiny positive one.
    // Unlike NaN it equals itself, so a plain == finds it.
    static constexpr float NoValue = std::numeric_limits<float>::lowest();
    std::string EventName;
    float EventValue = NoValue;
    std::string ToString() const;
};

class GameAnalyticsService : public IAnalyticsService {
public:
    std::string Name() const override { return AnalyticsServiceName::GAME_ANALYTICS; }
    bool IsInitialized() const override { return m_initialized; }
    void Init(AnalyticsModel& model) override;
    void LogEvent(const AnalyticsEvent& event) override;
    void LogMonetizationEvent(const AnalyticsMonetizationEvent& event) override;
    void CollectSensitiveData(bool consent) override;

    void LogResourceEvent(const ResourceEventData& data);
    void LogProgressionEvent(const ProgressionEventData& data);
    void LogErrorEvent(const ErrorEventData& data);
    void LogBusinessEvent(const BusinessEventData& data);
    void LogDesignEvent(const DesignEventData& data);

    // Null until Init has run. The service keeps ownership, so the pointer must not outlive it.
    platform::analytics::GameAnalyticsClient* Client() const { return m_client.get(); }
    static const QLogPrefix& LogPrefix();

private:
    bool Ready() const;

    // Set together with m_client in Init, after the client has been built.
    bool m_initialized = false;
    std::unique_ptr<platform::analytics::GameAnalyticsClient> m_client;
};

// Entry point for game code that holds no service. Its Init must come before the Log calls, which
// otherwise have no service to reach.
class QAnalyticsGameAnalytics {
public:
    static void AutoInit();
    static void Init();
    static void LogResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    static void LogProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02 = "", const std::string& progression03 = "",
                                    int score = ProgressionEventData::NoScore);
    static void LogErrorEvent(GAErrorSeverity severity, const std::string& message);
    static void LogBusinessEvent(const std::string& currency, int amountInCents, const std::string& itemType,
                                 const std::string& itemId, const std::string& cartType);
    static void LogDesignEvent(const std::string& eventName, float eventValue = DesignEventData::NoValue);

    // Null before Init and again after an engine reset, so it should be fetched anew rather than
    // kept.
    static GameAnalyticsService* Service();
};

}  // namespace QMX
