/*
 * Keeps the services' state in SQLite: opening a store creates the file and tables if needed, and
 * SQL then goes in with bound parameters and comes back as JSON rows. Query and Exec take the lock
 * and hand over to Run, which prepares, binds, steps and finalizes one statement. RawExec takes no
 * lock; it serves the constructor's setup and the BEGIN, COMMIT and ROLLBACK of Transaction, which
 * already holds the lock. SQLite failures in setup and statements surface as std::runtime_error,
 * which is what makes Transaction roll back.
 */
#include "services/ServicesStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace services {

namespace {
// Runs at each open, so IF NOT EXISTS keeps existing tables and their rows. It also means that a
// column added here does not reach a table already in the file. The key (player_id, change_id)
// lets a player's change id be recorded only once.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (player_id TEXT PRIMARY KEY, login_id TEXT NOT NULL UNIQUE, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (ticket TEXT PRIMARY KEY, player_id TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS currencies (player_id TEXT NOT NULL, code TEXT NOT NULL, balance INTEGER NOT NULL,
    recharge_from INTEGER NOT NULL, PRIMARY KEY (player_id, code));
CREATE TABLE IF NOT EXISTS currency_changes (player_id TEXT NOT NULL, change_id TEXT NOT NULL, code TEXT NOT NULL,
    amount INTEGER NOT NULL, balance INTEGER NOT NULL, PRIMARY KEY (player_id, change_id));
CREATE TABLE IF NOT EXISTS statistics (player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,
    version INTEGER NOT NULL, PRIMARY KEY (player_id, name));
CREATE TABLE IF NOT EXISTS player_data (player_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,
    updated INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (player_id, key));
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, player_id TEXT NOT NULL, name TEXT NOT NULL,
    body TEXT NOT NULL, received INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS catalog (version TEXT NOT NULL, item_id TEXT NOT NULL, item TEXT NOT NULL,
    PRIMARY KEY (version, item_id));
CREATE TABLE IF NOT EXISTS currency_defs (code TEXT PRIMARY KEY, initial INTEGER NOT NULL, recharge_max INTEGER NOT NULL,
    recharge_seconds INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS news (news_id TEXT PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL,
    timestamp TEXT NOT NULL, position INTEGER NOT NULL);
)";
}  // namespace

ServicesStore::ServicesStore(const std::string& path) : m_path(path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        std::string err = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + err);
    }
    // Waits up to 2000 ms for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(m_db, 2000);
    RawExec("PRAGMA journal_mode=WAL");
    RawExec("PRAGMA synchronous=NORMAL");
    RawExec(kSchema);
}

ServicesStore::~ServicesStore() {
    if (m_db) sqlite3_close(m_db);
}

// Executes all statements in the string, as kSchema needs, and discards any rows.
void ServicesStore::RawExec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("sqlite: " + msg);
    }
}

// Compiles only the first statement in sql. The caller must hold m_mutex.
std::vector<Json> ServicesStore::Run(const std::string& sql, const std::vector<Param>& params) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] binds to index 1.
        const int at = static_cast<int>(i + 1);
        const Param& p = params[i];
        if (std::holds_alternative<int64_t>(p)) sqlite3_bind_int64(st, at, std::get<int64_t>(p));
        else if (std::holds_alternative<double>(p)) sqlite3_bind_double(st, at, std::get<double>(p));
        else if (std::holds_alternative<std::string>(p)) {
            const std::string& s = std::get<std::string>(p);
            // SQLITE_TRANSIENT makes SQLite take its own copy, and the explicit size keeps
            // embedded zero bytes.
            sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else sqlite3_bind_null(st, at);
    }
    std::vector<Json> rows;
    for (;;) {
        // A statement without results, such as a plain INSERT, reaches SQLITE_DONE on the first
        // step and yields no rows.
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            std::string msg = sqlite3_errmsg(m_db);
            sqlite3_finalize(st);
            throw std::runtime_error("sqlite: " + msg);
        }
        // Columns sharing a name overwrite each other, the last one winning, so joins need
        // aliases.
        Json row = Json::object();
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const char* name = sqlite3_column_name(st, c);
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row[name] = sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: row[name] = sqlite3_column_double(st, c); break;
                case SQLITE_NULL: row[name] = nullptr; break;
                default:
                    row[name] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                            static_cast<size_t>(sqlite3_column_bytes(st, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

std::vector<Json> ServicesStore::Query(const std::string& sql, const std::vector<Param>& params) {
    // The mutex is recursive, so a Transaction callback can call this on the same thread without
    // deadlock.
    std::lock_guard lock(m_mutex);
    return Run(sql, params);
}

void ServicesStore::Exec(const std::string& sql, const std::vector<Param>& params) {
    std::lock_guard lock(m_mutex);
    Run(sql, params);
}

// The filter drops SQLite's internal tables, such as sqlite_sequence, which AUTOINCREMENT on
// events creates.
std::vector<std::string> ServicesStore::Tables() {
    std::vector<std::string> out;
    for (auto& row : Query("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
        out.push_back(row["name"].get<std::string>());
    return out;
}

}  // namespace services
