#pragma once
// The local services: one HTTP server on loopback with its state in one SQLite
// file. Login hands out a session ticket; every other backend route needs it
// and reads or writes only that player's rows. "/time" answers the server's
// clock to a caller with a known token. What a designer authors (title data,
// catalog, currencies, news, tokens) is seeded from a content folder at start.
//
// Faults for tests are injected per route: the next N calls (or all, until
// cleared) are refused, answered with an HTTP error, delayed, or dropped.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/ServicesStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace services {

class AnalyticsCollectors;
class RemoteConfigPublisher;

struct ServerOptions {
    std::string dataDir;     // the SQLite file "services.db" lives here
    std::string contentDir;  // TitleData.json, Catalog.json, Currencies.json, News.json, Settings.json
    int port = 0;            // 0: any free port
};

// The development values in Settings.json, overridden by the environment.
struct ServiceSettings {
    std::string titleId;
    std::string timeDevelopmentToken;
    std::string timeProductionToken;
    // Reads contentDir/Settings.json, then ARVELLE_TITLE_ID, ARVELLE_TIME_TOKEN_DEV, ARVELLE_TIME_TOKEN_PROD.
    static ServiceSettings Load(const std::string& contentDir);
};

enum class Fault { Refuse, Error, Delay, Drop };

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the store, seeds the authored content, binds 127.0.0.1 and serves on
    // a thread. False (with the reason in error()) when any step fails.
    bool Start();
    // Stops serving and waits for the thread; delayed calls end at once.
    void Stop();
    bool running() const { return m_running; }
    int port() const { return m_port; }
    std::string url() const;
    const std::string& error() const { return m_error; }

    // count < 0: until cleared. status for Fault::Error; seconds for Fault::Delay.
    void InjectFault(const std::string& route, Fault fault, int count = 1, int status = 503, double seconds = 10);
    void ClearFaults();
    // Calls each route has answered (faulted or not), for tests.
    int Calls(const std::string& route) const;

    // The server's clock (Unix seconds); tests move it.
    int64_t Now() const;
    void AdvanceClock(int64_t seconds) { m_clockOffset += seconds; }

    ServicesStore* store() { return m_store.get(); }
    static std::string DefaultContentDir();

private:
    struct FaultRule {
        Fault fault;
        int remaining;
        int status;
        double seconds;
    };
    using Handler = Json (Server::*)(const std::string& playerId, const Json& body);

    void Seed();
    void Route(const std::string& path, Handler handler);
    // Applies a pending fault; true when the call is answered by it.
    bool ApplyFault(const std::string& route, httplib::Response& res);
    void Serve(const httplib::Request& req, httplib::Response& res, Handler handler, bool needsTicket);
    std::string PlayerOfTicket(const std::string& ticket);
    void Recharge(const std::string& playerId, int64_t now);

    Json Login(const std::string&, const Json& body);
    Json TitleData(const std::string&, const Json& body);
    Json Catalog(const std::string&, const Json& body);
    Json Inventory(const std::string& playerId, const Json& body);
    Json AddCurrency(const std::string& playerId, const Json& body);
    Json SubtractCurrency(const std::string& playerId, const Json& body);
    Json ChangeCurrency(const std::string& playerId, const Json& body, int sign);
    Json Statistics(const std::string& playerId, const Json& body);
    Json UpdateStatistics(const std::string& playerId, const Json& body);
    Json PlayerData(const std::string& playerId, const Json& body);
    Json UpdatePlayerData(const std::string& playerId, const Json& body);
    Json News(const std::string&, const Json& body);
    Json Events(const std::string& playerId, const Json& body);

    ServerOptions m_options;
    ServiceSettings m_settings;
    std::unique_ptr<ServicesStore> m_store;
    std::unique_ptr<AnalyticsCollectors> m_analytics;
    std::unique_ptr<RemoteConfigPublisher> m_remoteConfig;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int64_t> m_clockOffset{0};
    int m_port = 0;
    std::string m_error;

    mutable std::mutex m_faultMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    std::map<std::string, FaultRule> m_faults;
    std::map<std::string, int> m_calls;
};

}  // namespace services
