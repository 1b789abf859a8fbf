/*
 * Turns the calls of three analytics clients into JSON events and hands each to the
 * CollectorClient that its object owns, which stores and sends it. The private Add methods stamp
 * the fields common to a client's events just before queueing. Ids that must outlast a run live in
 * the meta table of the same queue file, so the collector client has to exist before they can be
 * read.
 */
#include "platform/analytics/AnalyticsClients.h"

#include <filesystem>
#include <random>

#include "engine/Application.h"

namespace platform::analytics {

namespace {
// The collector name picks both the queue file and the path events are posted to. Renaming one
// starts a new file and leaves the old file's unsent events and ids behind.
CollectorClient::Options MakeOptions(const std::string& collector, const std::string& key) {
    CollectorClient::Options o;
    o.collector = collector;
    o.key = key;
    o.queuePath = QueuePath(collector);
    return o;
}

// Gives 32 random hex digits with dashes before digits 8, 12, 16 and 20, counted from 0: groups of
// 8, 4, 4, 4 and 12, or 36 characters. No digit is reserved for a UUID version.
std::string NewId() {
    std::random_device rd;
    std::mt19937_64 gen{(static_cast<uint64_t>(rd()) << 32) ^ rd()};
    const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        out += digits[gen() % 16];
    }
    return out;
}

// The id stored under key in the client's queue file, made once.
std::string StoredId(CollectorClient& client, const std::string& key) {
    std::string id = client.Meta(key);
    // Empty means not stored yet or no database. Without a database SetMeta does nothing, and the
    // new id lasts only as long as the object holding it.
    if (id.empty()) {
        id = NewId();
        client.SetMeta(key, id);
    }
    return id;
}
}  // namespace

std::string QueuePath(const std::string& name) {
    const std::string& dir = engine::Application::persistentDataPath();
    // Without a data folder the file lands in the working directory.
    if (dir.empty()) return "analytics-" + name + ".db";
    std::error_code ec;
    // The error_code overload keeps a failure from throwing; if the file then cannot be opened,
    // the client keeps its events in memory.
    std::filesystem::create_directories(dir, ec);
    return (std::filesystem::path(dir) / ("analytics-" + name + ".db")).string();
}

// ---------------------------------------------------------------- game analytics

GameAnalyticsClient::GameAnalyticsClient(const std::string& gameKey, const std::string& secretKey)
    : m_gameKey(gameKey), m_client(MakeOptions("game-analytics", secretKey)) {}

void GameAnalyticsClient::SetEnabledEventSubmission(bool enabled) { m_enabled = enabled; }

void GameAnalyticsClient::Add(nlohmann::json event) {
    // Events arriving while disabled are dropped, not held back. Those queued earlier are still
    // sent.
    if (!m_enabled) return;
    event["game_key"] = m_gameKey;
    m_client.Enqueue(std::move(event));
}

void GameAnalyticsClient::AddDesignEvent(const std::string& eventName) {
    Add({{"category", "design"}, {"event_id", eventName}});
}

void GameAnalyticsClient::AddDesignEvent(const std::string& eventName, float value) {
    Add({{"category", "design"}, {"event_id", eventName}, {"value", value}});
}

void GameAnalyticsClient::AddBusinessEvent(const std::string& currency, int amountInCents, const std::string& itemType,
                                           const std::string& itemId, const std::string& cartType) {
    // The amount is a whole number of cents, so a price of 1.99 is passed as 199.
    Add({{"category", "business"}, {"currency", currency}, {"amount", amountInCents}, {"item_type", itemType},
         {"item_id", itemId}, {"cart_type", cartType}});
}

void GameAnalyticsClient::AddResourceEvent(FlowType flow, const std::string& currency, float amount,
                                           const std::string& itemType, const std::string& itemId) {
    // The enum travels as its number, Sink as 2, so renumbering FlowType would change what the
    // collector receives.
    Add({{"category", "resource"}, {"flow", static_cast<int>(flow)}, {"currency", currency}, {"amount", amount},
         {"item_type", itemType}, {"item_id", itemId}});
}

void GameAnalyticsClient::AddProgressionEvent(ProgressionStatus status, const std::string& p1, const std::string& p2,
                                              const std::string& p3, std::optional<int> score) {
    nlohmann::json e{{"category", "progression"}, {"status", static_cast<int>(status)}, {"progression01", p1}};
    if (!p2.empty()) e["progression02"] = p2;
    // A third level needs a second: "world", "" and "boss" send progression01 alone. The score is
    // tested for presence, not value, so a score of 0 is sent.
    if (!p2.empty() && !p3.empty()) e["progression03"] = p3;
    if (score) e["score"] = *score;
    Add(std::move(e));
}

void GameAnalyticsClient::AddErrorEvent(ErrorSeverity severity, const std::string& message) {
    Add({{"category", "error"}, {"severity", static_cast<int>(severity)}, {"message", message}});
}

// ---------------------------------------------------------------- attribution

AttributionSdk::AttributionSdk(const std::string& devKey, const std::string&, const std::string& callbackObject)
    : m_callbackObject(callbackObject), m_client(MakeOptions("attribution", devKey)) {
    // Done in the body, when m_client is fully built.
    m_attributionId = StoredId(m_client, "attribution_id");
}

void AttributionSdk::SetCustomerUserId(const std::string& id) { m_customerUserId = id; }

void AttributionSdk::StartTracking() { m_tracking = true; }

void AttributionSdk::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values) {
    // The ids are written in when the event is made, so a later AnonymizeUser or SetCustomerUserId
    // does not alter events already queued.
    nlohmann::json e{{"event_name", eventName}, {"values", values}, {"attribution_id", m_attributionId}};
    // An anonymised user sends no customer id.
    if (!m_anonymized && !m_customerUserId.empty()) e["customer_user_id"] = m_customerUserId;
    m_client.Enqueue(std::move(e));
}

// ---------------------------------------------------------------- QAN

QANLibrary::QANLibrary(const std::string& projectName, const std::string& sku, bool, const std::string& store)
    : m_projectName(projectName), m_sku(sku), m_store(store), m_client(MakeOptions("qan", projectName)) {
    // The user id comes back on the next run, while the session id is new for each object.
    m_userId = StoredId(m_client, "user_id");
    m_sessionId = NewId();
    m_initialized = !projectName.empty();
}

// Stamps the common fields last, over any of the same name in the event. The caller's parameters
// sit nested under "parameters", so a parameter called "sku" does not collide with them.
void QANLibrary::Add(nlohmann::json event) {
    event["project"] = m_projectName;
    event["sku"] = m_sku;
    if (!m_store.empty()) event["store"] = m_store;
    event["user_id"] = m_userId;
    event["session_id"] = m_sessionId;
    m_client.Enqueue(std::move(event));
}

void QANLibrary::LogEvent(const nlohmann::json& parameters) { Add({{"kind", "event"}, {"parameters", parameters}}); }

void QANLibrary::LogMonetizeEvent(const nlohmann::json& parameters, int64_t cents) {
    Add({{"kind", "monetize"}, {"parameters", parameters}, {"cents", cents}});
}

}  // namespace platform::analytics
