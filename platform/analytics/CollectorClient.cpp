/*
 * Carries events from memory through a SQLite queue file to an HTTP collector, deleting rows only
 * after a 200 reply. Enqueue just appends to a vector; the worker thread in Run writes that vector
 * to the file, sends the oldest batch and backs off after a failure. Rows left unsent are picked
 * up by the next client that opens the file. Where both mutexes are needed, m_dbMutex is taken
 * before m_mutex, and results reach the handler on the main thread.
 */
#include "platform/analytics/CollectorClient.h"

#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "engine/Application.h"

namespace platform::analytics {

namespace {
// Guards the one base URL that all clients share, as their worker threads read it while another
// thread may set it.
std::mutex g_endpointMutex;
std::string g_baseUrl;

std::string RandomHex(size_t length) {
    std::random_device rd;
    std::mt19937_64 gen{(static_cast<uint64_t>(rd()) << 32) ^ rd()};
    const char* digits = "0123456789abcdef";
    std::string out(length, '0');
    for (char& c : out) c = digits[gen() % 16];
    return out;
}

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Host and port of "http://host:port".
bool SplitUrl(const std::string& url, std::string& host, int& port) {
    const std::string scheme = "http://";
    // rfind from position 0 is a prefix test, so any other scheme is refused. After the scheme,
    // "collector:8080" gives host collector and port 8080. A missing port is refused, and so is a
    // port that is not a number, since atoi makes it 0.
    if (url.rfind(scheme, 0) != 0) return false;
    const std::string rest = url.substr(scheme.size());
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    host = rest.substr(0, colon);
    port = std::atoi(rest.c_str() + colon + 1);
    return !host.empty() && port > 0;
}
}  // namespace

void CollectorEndpoint::SetBaseUrl(std::string url) {
    std::lock_guard lock(g_endpointMutex);
    g_baseUrl = std::move(url);
}

std::string CollectorEndpoint::BaseUrl() {
    std::lock_guard lock(g_endpointMutex);
    return g_baseUrl;
}

std::string SettingOrEnvironment(const char* environmentVariable, const std::string& authored) {
    const char* v = std::getenv(environmentVariable);
    // A variable that is set but empty counts as unset.
    return v && *v ? std::string(v) : authored;
}

CollectorClient::CollectorClient(Options options)
    : m_options(std::move(options)), m_handler(std::make_shared<std::function<void(const BatchResult&)>>()) {
    if (sqlite3_open_v2(m_options.queuePath.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        // The null m_db then marks the client as memory-only for the other methods.
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    if (m_db) {
        sqlite3_busy_timeout(m_db, 2000);
        // With WAL and NORMAL a commit does not wait for a disk sync each time. A power cut may
        // lose the latest commits but leaves the file consistent.
        Exec(m_db, "PRAGMA journal_mode=WAL");
        Exec(m_db, "PRAGMA synchronous=NORMAL");
        // AUTOINCREMENT never reuses the id of a deleted row. The id is part of the event id sent
        // to the collector, so a reused one would make two events look the same.
        Exec(m_db, "CREATE TABLE IF NOT EXISTS queue (id INTEGER PRIMARY KEY AUTOINCREMENT, event TEXT NOT NULL)");
        Exec(m_db, "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        sqlite3_stmt* st = nullptr;
        // Counts the rows left by an earlier run, so Pending() includes them from the start.
        if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM queue", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            m_queued = static_cast<size_t>(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    m_clientId = Meta("client_id");
    if (m_clientId.empty()) {
        m_clientId = RandomHex(16);
        SetMeta("client_id", m_clientId);
    }
    // Started last, because Run uses the database, the client id and the count set up above.
    m_worker = std::thread([this] { Run(); });
}

CollectorClient::~CollectorClient() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    // Saves events that came in after the worker's last write. The join comes first, so nothing
    // else is using the database when it is closed.
    PersistIncoming();
    if (m_db) sqlite3_close(m_db);
}

void CollectorClient::Enqueue(nlohmann::json event) {
    bool wasEmpty;
    {
        std::lock_guard lock(m_mutex);
        wasEmpty = m_incoming.empty();
        m_incoming.push_back(std::move(event));
    }
    // The worker gathers what follows before it writes; one wake per gathering is enough.
    if (wasEmpty) m_wake.notify_one();
}

// Only asks for a send and returns at once; it also cuts a retry wait short.
void CollectorClient::Flush() {
    {
        std::lock_guard lock(m_mutex);
        m_flushRequested = true;
    }
    m_wake.notify_one();
}

size_t CollectorClient::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_incoming.size() + m_queued;
}

// Posted results read the handler on the main thread without a lock, so it is to be set from that
// thread.
void CollectorClient::SetResultHandler(std::function<void(const BatchResult&)> handler) {
    *m_handler = std::move(handler);
}

std::string CollectorClient::Meta(const std::string& key) const {
    std::lock_guard lock(m_dbMutex);
    if (!m_db) return {};
    std::string out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT value FROM meta WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // An absent key gives the same empty string as an absent database.
        if (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(st);
    return out;
}

void CollectorClient::SetMeta(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_dbMutex);
    if (!m_db) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}

bool CollectorClient::PersistIncoming() {
    std::lock_guard dbLock(m_dbMutex);
    std::vector<nlohmann::json> batch;
    {
        std::lock_guard lock(m_mutex);
        if (!m_db) return false;  // without a queue file the events stay in memory for this process
        // The swap frees m_mutex before the slow write, so Enqueue is not held up by the disk. It
        // also leaves the vector empty, which makes the next Enqueue wake the worker.
        batch.swap(m_incoming);
        // Counted as queued from here on, so Pending() never misses them in between.
        m_queued += batch.size();
    }
    if (batch.empty()) return false;
    // One transaction for the whole batch costs one commit instead of one per event.
    Exec(m_db, "BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, "INSERT INTO queue (event) VALUES (?)", -1, &st, nullptr);
    for (const nlohmann::json& event : batch) {
        const std::string text = event.dump();
        // SQLITE_STATIC makes no copy of the text, which is enough because text lives until the
        // step below has run.
        sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec(m_db, "COMMIT");
    return true;
}

// True means a batch was delivered. False with failed unset means there was nothing to send, and
// with failed set that the rows stay queued for a retry. Run chooses its wait by this difference.
bool CollectorClient::SendBatch(bool& failed) {
    failed = false;
    std::vector<int64_t> ids;
    nlohmann::json events = nlohmann::json::array();
    {
        std::lock_guard dbLock(m_dbMutex);
        if (!m_db) return false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT id, event FROM queue ORDER BY id LIMIT ?", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_int64(st, 1, static_cast<int64_t>(m_options.batchSize));
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int64_t id = sqlite3_column_int64(st, 0);
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                nlohmann::json event = nlohmann::json::parse(text ? text : "", nullptr, false);
                // Noted before the check below, so an unreadable row is deleted too and cannot
                // block the head of the queue. With three rows, one of them unreadable, two are
                // sent, three are deleted and result.sent is 3.
                ids.push_back(id);
                if (event.is_discarded()) continue;  // unreadable rows are dropped with the batch
                // The id is the same on each attempt, so a collector can recognise an event resent
                // after a lost reply.
                events.push_back({{"id", m_clientId + ":" + std::to_string(id)}, {"event", std::move(event)}});
            }
        }
        sqlite3_finalize(st);
    }
    if (ids.empty()) return false;

    const std::string url = CollectorEndpoint::BaseUrl();
    std::string host;
    int port = 0;
    // A missing or malformed base URL counts as a failure, so the worker backs off, but no result
    // is posted to the handler.
    if (!SplitUrl(url, host, port)) {
        failed = true;
        return false;
    }
    httplib::Client http(host, port);
    // No mutex is held during the request. The destructor waits for this thread, so the timeouts
    // also keep a silent server from holding up shutdown for long.
    http.set_connection_timeout(2, 0);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    const nlohmann::json body{{"client", m_clientId}, {"events", std::move(events)}};
    auto res = http.Post("/analytics/" + m_options.collector, httplib::Headers{{"X-Analytics-Key", m_options.key}},
                         body.dump(), "application/json");
    BatchResult result;
    // Status 0 stands for no reply at all.
    result.status = res ? res->status : 0;
    if (res && res->status == 200) {
        std::lock_guard dbLock(m_dbMutex);
        Exec(m_db, "BEGIN IMMEDIATE");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "DELETE FROM queue WHERE id = ?", -1, &st, nullptr);
        for (int64_t id : ids) {
            sqlite3_bind_int64(st, 1, id);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        Exec(m_db, "COMMIT");
        std::lock_guard lock(m_mutex);
        // The min keeps the unsigned count from wrapping below zero.
        m_queued -= std::min(m_queued, ids.size());
        result.sent = static_cast<int>(ids.size());
    } else {
        failed = true;
    }
    // The posted task holds the handler weakly and does not touch the client, so a result arriving
    // after the client is destroyed is simply dropped.
    std::weak_ptr<std::function<void(const BatchResult&)>> handler = m_handler;
    engine::Application::PostToMainThread([handler, result] {
        if (auto h = handler.lock())
            if (*h) (*h)(result);
    });
    return !failed;
}

void CollectorClient::Run() {
    double retry = m_options.firstRetrySeconds;
    for (;;) {
        PersistIncoming();
        bool failed = false;
        const bool sent = SendBatch(failed);
        std::unique_lock lock(m_mutex);
        // Tested after each send, so a stop does not wait for the whole backlog.
        if (m_stop) return;
        if (sent) {
            retry = m_options.firstRetrySeconds;
            // Goes on without waiting while there is a backlog: 120 rows at a batch size of 50 go
            // out as 50, 50 and 20.
            continue;
        }
        if (failed) {
            // Wait for the retry; new events alone do not cut it short, a flush does.
            m_wake.wait_for(lock, std::chrono::duration<double>(retry), [this] { return m_stop || m_flushRequested; });
            // With a first delay of 1 and a maximum of 8 the waits are 1, 2, 4, 8, 8; a delivered
            // batch starts them over.
            retry = std::min(retry * 2, m_options.maxRetrySeconds);
        } else {
            m_wake.wait_for(lock, std::chrono::seconds(1),
                            [this] { return m_stop || m_flushRequested || !m_incoming.empty(); });
            // Let a burst of events gather into one write and one batch.
            if (!m_stop && !m_incoming.empty())
                m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop; });
        }
        // Cleared only after a wait, so a flush requested during a send still ends the next wait
        // at once.
        m_flushRequested = false;
        if (m_stop) return;
    }
}

}  // namespace platform::analytics
