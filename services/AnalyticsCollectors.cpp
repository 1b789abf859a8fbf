/*
 * Receives batches of analytics events over HTTP and stores each event once per collector.
 * Register sets up one POST route per collector; its handler lets a fault answer first, parses the
 * body and passes it to Collect, which checks the key and writes the events in one transaction.
 * Errors travel as exceptions and become JSON answers in the handler. The keys are read once, at
 * construction, so a changed file or environment needs a new object.
 */
#include "services/AnalyticsCollectors.h"

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace services {

namespace {
struct Refusal {
    int status;
    std::string message;
};

// A variable that is set but empty counts as unset, so the value from the file remains.
std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}
}  // namespace

AnalyticsKeys AnalyticsKeys::Load(const std::string& contentDir) {
    AnalyticsKeys k;
    const auto path = std::filesystem::path(contentDir) / "AnalyticsKeys.json";
    std::ifstream in(path);
    if (in) {
        // Parsing does not throw here: a malformed file yields no object and leaves both keys
        // empty unless the environment supplies them.
        Json j = Json::parse(in, nullptr, false);
        if (j.is_object()) {
            k.gameAnalyticsSecretKey = j.value("gameAnalyticsSecretKey", "");
            k.attributionDevKey = j.value("attributionDevKey", "");
        }
    }
    k.gameAnalyticsSecretKey = Env("ARVELLE_GAME_ANALYTICS_SECRET_KEY", k.gameAnalyticsSecretKey);
    k.attributionDevKey = Env("ARVELLE_ATTRIBUTION_DEV_KEY", k.attributionDevKey);
    return k;
}

AnalyticsCollectors::AnalyticsCollectors(ServicesStore& store, const std::string& contentDir)
    : m_store(store), m_keys(AnalyticsKeys::Load(contentDir)) {
    // The UNIQUE pair lets two collectors receive the same event id without colliding.
    m_store.Exec(
        "CREATE TABLE IF NOT EXISTS analytics_events (id INTEGER PRIMARY KEY AUTOINCREMENT, collector TEXT NOT NULL, "
        "event_id TEXT NOT NULL, client TEXT NOT NULL, name TEXT NOT NULL, event TEXT NOT NULL, "
        "received INTEGER NOT NULL, UNIQUE (collector, event_id))");
}

void AnalyticsCollectors::Register(httplib::Server& http, FaultCheck faults) {
    for (const char* collector : {"game-analytics", "attribution", "qan"}) {
        const std::string route = std::string("/analytics/") + collector;
        // The handler outlives this loop; collector can be captured as a pointer because it points
        // at a string literal.
        http.Post(route, [this, route, collector, faults](const httplib::Request& req, httplib::Response& res) {
            if (faults && faults(route, res)) return;
            Json answer;
            try {
                Json body = Json::parse(req.body, nullptr, false);
                if (body.is_discarded() || !body.is_object()) throw Refusal{400, "the body is not a JSON object"};
                answer = Collect(collector, req.get_header_value("X-Analytics-Key"), body);
                res.status = 200;
            } catch (const Refusal& r) {
                res.status = r.status;
                answer = Json{{"error", r.message}};
            } catch (const std::exception&) {
                // A missing events, id or event field, or one of the wrong type, throws a JSON
                // exception and ends here.
                res.status = 400;
                answer = Json{{"error", "malformed batch"}};
            }
            res.set_content(answer.dump(), "application/json");
        });
    }
}

Json AnalyticsCollectors::Collect(const std::string& collector, const std::string& key, const Json& body) {
    // Null marks the collector without a configured key, which asks for a non-empty one. A
    // collector whose configured key is empty refuses every batch.
    const std::string* expected = collector == "game-analytics" ? &m_keys.gameAnalyticsSecretKey
                                  : collector == "attribution"  ? &m_keys.attributionDevKey
                                                                : nullptr;
    if (expected ? (expected->empty() || key != *expected) : key.empty()) throw Refusal{401, "unknown key"};
    const Json& events = body.at("events");
    if (!events.is_array()) throw Refusal{400, "events is not a list"};
    const std::string client = body.value("client", "");
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    int kept = 0, repeated = 0;
    m_store.Transaction([&] {
        for (const Json& e : events) {
            const std::string id = e.at("id").get<std::string>();
            const Json& event = e.at("event");
            // The name comes from the first field present: event_name, event_id, then the name
            // inside parameters. Without them it stays empty, and the whole event is kept all the
            // same.
            std::string name;
            if (event.contains("event_name")) name = event.value("event_name", "");
            else if (event.contains("event_id")) name = event.value("event_id", "");
            else if (event.contains("parameters") && event["parameters"].is_object())
                name = event["parameters"].value("name", "");
            // The lookup also sees rows inserted earlier in this batch, so new ids a, b, a give
            // kept 2 and repeated 1.
            if (!m_store.Query("SELECT 1 AS seen FROM analytics_events WHERE collector = ? AND event_id = ?",
                               {collector, id})
                     .empty()) {
                ++repeated;
                continue;
            }
            m_store.Exec(
                "INSERT INTO analytics_events (collector, event_id, client, name, event, received) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {collector, id, client, name, event.dump(), now});
            ++kept;
        }
    });
    return Json{{"kept", kept}, {"repeated", repeated}};
}

}  // namespace services
