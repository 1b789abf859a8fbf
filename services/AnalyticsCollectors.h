#pragma once
// The analytics collectors, one route per back end: "/analytics/game-analytics",
// "/analytics/attribution", "/analytics/qan". A batch is a JSON object
// {"client": id, "events": [{"id": unique id, "event": {...}}]}; every event is
// kept in the table analytics_events in arrival order, and an id seen before
// is acknowledged without being kept twice. The game-analytics and attribution
// collectors need their key in X-Analytics-Key (development values in
// AnalyticsKeys.json of the content folder, overridden by the environment).
#include <functional>
#include <string>

#include "services/ServicesStore.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace services {

struct AnalyticsKeys {
    std::string gameAnalyticsSecretKey;
    std::string attributionDevKey;
    // Reads contentDir/AnalyticsKeys.json, then ARVELLE_GAME_ANALYTICS_SECRET_KEY, ARVELLE_ATTRIBUTION_DEV_KEY.
    static AnalyticsKeys Load(const std::string& contentDir);
};

class AnalyticsCollectors {
public:
    // True when a fault answered the call instead.
    using FaultCheck = std::function<bool(const std::string& route, httplib::Response& res)>;

    AnalyticsCollectors(ServicesStore& store, const std::string& contentDir);
    void Register(httplib::Server& http, FaultCheck faults);

private:
    Json Collect(const std::string& collector, const std::string& key, const Json& body);

    ServicesStore& m_store;
    AnalyticsKeys m_keys;
};

}  // namespace services
