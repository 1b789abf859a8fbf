#pragma once
// Stand-ins of the three outside analytics clients: the game-analytics client,
// the attribution SDK and the maker's analytics library. Each turns the calls
// it is handed into events of its collector and keeps them in its own durable
// queue until the collector has them (CollectorClient).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/analytics/CollectorClient.h"

namespace platform::analytics {

// The queue file of a client in the data folder: "analytics-<name>.db".
std::string QueuePath(const std::string& name);

class GameAnalyticsClient {
public:
    enum class FlowType { Undefined = 0, Source = 1, Sink = 2 };
    enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
    enum class ErrorSeverity { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };

    GameAnalyticsClient(const std::string& gameKey, const std::string& secretKey);

    void SetEnabledEventSubmission(bool enabled);
    bool EventSubmissionEnabled() const { return m_enabled; }
    void AddDesignEvent(const std::string& eventName);
    void AddDesignEvent(const std::string& eventName, float value);
    void AddBusinessEvent(const std::string& currency, int amountInCents, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType);
    void AddResourceEvent(FlowType flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId);
    // Empty levels are left out; a score only when given.
    void AddProgressionEvent(ProgressionStatus status, const std::string& p1, const std::string& p2,
                             const std::string& p3, std::optional<int> score);
    void AddErrorEvent(ErrorSeverity severity, const std::string& message);

    CollectorClient& client() { return m_client; }

private:
    void Add(nlohmann::json event);

    std::string m_gameKey;
    bool m_enabled = true;
    CollectorClient m_client;
};

class AttributionSdk {
public:
    AttributionSdk(const std::string& devKey, const std::string& appId, const std::string& callbackObject);

    void SetIsDebug(bool debug) { m_debug = debug; }
    void SetCustomerUserId(const std::string& id);
    const std::string& CustomerUserId() const { return m_customerUserId; }
    void StartTracking();
    bool Tracking() const { return m_tracking; }
    void AnonymizeUser(bool anonymize) { m_anonymized = anonymize; }
    bool Anonymized() const { return m_anonymized; }
    // The SDK's own id of this install, kept across runs.
    const std::string& GetAttributionId() const { return m_attributionId; }
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values);

    CollectorClient& client() { return m_client; }

private:
    std::string m_callbackObject;
    std::string m_customerUserId;
    std::string m_attributionId;
    bool m_debug = false;
    bool m_tracking = false;
    bool m_anonymized = false;
    CollectorClient m_client;
};

class QANLibrary {
public:
    // store: "amazon" or empty.
    QANLibrary(const std::string& projectName, const std::string& sku, bool debug, const std::string& store);

    bool IsInitialized() const { return m_initialized; }
    const std::string& UserId() const { return m_userId; }
    const std::string& SessionId() const { return m_sessionId; }
    void AllowSensitiveData(bool allow) { m_sensitive = allow; }
    bool SensitiveDataAllowed() const { return m_sensitive; }
    // Parameters of bool, whole-number, floating or text values.
    void LogEvent(const nlohmann::json& parameters);
    void LogMonetizeEvent(const nlohmann::json& parameters, int64_t cents);

    CollectorClient& client() { return m_client; }

private:
    void Add(nlohmann::json event);

    std::string m_projectName;
    std::string m_sku;
    std::string m_store;
    std::string m_userId;
    std::string m_sessionId;
    bool m_initialized = false;
    bool m_sensitive = false;
    CollectorClient m_client;
};

}  // namespace platform::analytics
