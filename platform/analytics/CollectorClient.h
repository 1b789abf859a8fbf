#pragma once
// The shared core of the analytics client stand-ins: what the game hands over
// goes into a durable queue of the client's own (SQLite in the data folder)
// and is sent in batches to its collector of the local services from the
// client's worker thread. The main thread only appends to an in-memory list;
// the worker writes it to the queue, sends, and deletes what the collector
// acknowledged. Every event carries an id unique to this client, so a batch
// sent again after a lost answer is recorded once.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace platform::analytics {

// Where the collectors listen ("http://127.0.0.1:PORT"); empty keeps events queued.
class CollectorEndpoint {
public:
    static void SetBaseUrl(std::string url);
    static std::string BaseUrl();
};

// A value of the analytics settings: the environment variable when set, else the authored value.
std::string SettingOrEnvironment(const char* environmentVariable, const std::string& authored);

class CollectorClient {
public:
    struct Options {
        std::string collector;   // route name: "/analytics/" + collector
        std::string key;         // sent as X-Analytics-Key, never logged
        std::string queuePath;   // the SQLite file of the durable queue
        size_t batchSize = 50;
        double firstRetrySeconds = 0.2;
        double maxRetrySeconds = 3.0;
    };
    // Result of one answered or failed batch, delivered on the main thread.
    struct BatchResult {
        int sent = 0;     // events the collector acknowledged
        int status = 0;   // HTTP status, 0 when no answer came
    };

    explicit CollectorClient(Options options);
    // Writes what is still in memory to the queue, then stops the worker.
    ~CollectorClient();
    CollectorClient(const CollectorClient&) = delete;
    CollectorClient& operator=(const CollectorClient&) = delete;

    // Main thread; never waits on the disk or the network.
    void Enqueue(nlohmann::json event);
    // Wakes the worker now (after the endpoint changed, or to retry at once).
    void Flush();
    // Events handed over and not yet acknowledged.
    size_t Pending() const;

    void SetResultHandler(std::function<void(const BatchResult&)> handler);

    // Small durable values of the client (its ids), read and written on the caller's thread.
    std::string Meta(const std::string& key) const;
    void SetMeta(const std::string& key, const std::string& value);
    const std::string& ClientId() const { return m_clientId; }

private:
    void Run();
    bool PersistIncoming();
    // Sends one batch; false when nothing was queued or the send failed.
    bool SendBatch(bool& failed);

    Options m_options;
    std::string m_clientId;
    sqlite3* m_db = nullptr;
    mutable std::mutex m_dbMutex;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<nlohmann::json> m_incoming;
    size_t m_queued = 0;  // rows in the queue, mirrored for Pending()
    bool m_stop = false;
    bool m_flushRequested = false;

    std::shared_ptr<std::function<void(const BatchResult&)>> m_handler;
    std::thread m_worker;
};

}  // namespace platform::analytics
