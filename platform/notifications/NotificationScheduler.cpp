/*
 * Keeps notification channels and scheduled notifications in a SQLite store in the data folder.
 * Store operations ask Db for the connection, which is opened on first use and kept in the shared
 * State, then run short-lived Statements on it. Errors leave Db and Statement as exceptions;
 * RegisterChannel passes them on to its caller, while the other store methods log them and carry
 * on. A channel has to be registered before Send accepts a notification for it. The last intent is
 * separate: it is held in memory and not written to the store.
 */
#include "platform/notifications/NotificationScheduler.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"

namespace platform {
namespace {
struct State {
    sqlite3* db = nullptr;
    std::string path;
    std::optional<std::string> lastIntent;
};
State& S() {
    static State s;
    return s;
}

// Statements have to be finalised first, since SQLite refuses to close a connection that still has
// one. They are locals of the methods, created after Db has returned, so none is alive when Db
// closes an old store.
void Close() {
    if (S().db) sqlite3_close(S().db);
    S().db = nullptr;
    S().path.clear();
}

const bool g_reset = [] {
    engine::EngineReset::Register("NotificationScheduler", [] { NotificationScheduler::ResetForTests(); });
    return true;
}();

// The open store of the current data folder; throws when it cannot be opened.
sqlite3* Db() {
    const std::string folder = engine::Application::persistentDataPath();
    const std::string path = (std::filesystem::path(folder.empty() ? "." : folder) / NotificationScheduler::kFileName).string();
    // The path is compared on each call because the data folder can change; a different one closes
    // the old store and opens another.
    if (S().db && S().path == path) return S().db;
    Close();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before closing. SQLite usually
        // returns a handle even when opening fails, and that one needs closing too.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        if (db) sqlite3_close(db);
        throw std::runtime_error("notifications store " + path + ": " + message);
    }
    // Write-ahead log without a sync per commit, as the local stores: a schedule written during a frame
    // must not wait for the disk (a crash can lose at most the last writes, which the game makes again at
    // its next start).
    const char* schema =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE IF NOT EXISTS channels (id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL,"
        " importance INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL,"
        " title TEXT NOT NULL, text TEXT NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT NOT NULL,"
        " category TEXT NOT NULL, intent_data TEXT NOT NULL, fire_time INTEGER NOT NULL);";
    char* error = nullptr;
    // An existing store keeps its rows, as tables are created only when absent. The handle enters
    // State after this succeeds, so a failed setup is tried afresh at the next call.
    if (sqlite3_exec(db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "schema failed";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("notifications store " + path + ": " + message);
    }
    S().db = db;
    S().path = path;
    return db;
}

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // A failed prepare leaves the statement null, so nothing leaks although the destructor
        // does not run after this throw.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("notifications store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the argument may be gone by the time
        // Step runs. Parameters count from 1, the columns in Text and Int from 0.
        sqlite3_bind_text(m_stmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    // True means a row is ready to read, false that the statement has finished.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string("notifications store: ") + sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        return false;
    }
    std::string Text(int col) const {
        const unsigned char* t = sqlite3_column_text(m_stmt, col);
        // SQL NULL reads as an empty string.
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};
}  // namespace

void NotificationScheduler::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again replaces its row, and so updates name, description and importance.
    Statement s(Db(), "INSERT OR REPLACE INTO channels (id, name, description, importance) VALUES (?, ?, ?, ?)");
    s.Bind(1, channel.id).Bind(2, channel.name).Bind(3, channel.description).Bind(4, int64_t{channel.importance});
    s.Step();
}

void NotificationScheduler::DeleteChannel(const std::string& channelId) {
    try {
        // Notifications already scheduled on the channel stay in their table.
        Statement s(Db(), "DELETE FROM channels WHERE id = ?");
        s.Bind(1, channelId);
        s.Step();
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

std::vector<NotificationChannel> NotificationScheduler::Channels() {
    std::vector<NotificationChannel> out;
    try {
        Statement s(Db(), "SELECT id, name, description, importance FROM channels ORDER BY id");
        while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3))});
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
    // After an error this holds the rows read before it, or none.
    return out;
}

int NotificationScheduler::Send(const ScheduledNotification& n) {
    try {
        sqlite3* db = Db();
        Statement check(db, "SELECT 1 FROM channels WHERE id = ?");
        check.Bind(1, n.channelId);
        // The notifications table declares no foreign key, so the channel is looked up by hand
        // before the insert.
        if (!check.Step()) {
            engine::Debug::LogError("NotificationScheduler: no channel \"" + n.channelId + "\"; notification dropped");
            return -1;
        }
        Statement s(db,
                    "INSERT INTO notifications (channel, title, text, small_icon, large_icon, category, intent_data,"
                    " fire_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, n.channelId).Bind(2, n.title).Bind(3, n.text).Bind(4, n.smallIcon).Bind(5, n.largeIcon);
        s.Bind(6, n.category).Bind(7, n.intentData).Bind(8, n.fireTime);
        s.Step();
        // The id the insert just received on this connection; n.id is not used. AUTOINCREMENT
        // keeps ids of deleted rows from being given out again, so an old id passed to Cancel does
        // not hit a newer notification.
        return static_cast<int>(sqlite3_last_insert_rowid(db));
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
        return -1;
    }
}

void NotificationScheduler::Cancel(int id) {
    try {
        // An unknown id deletes nothing and is not an error.
        Statement s(Db(), "DELETE FROM notifications WHERE id = ?");
        s.Bind(1, int64_t{id});
        s.Step();
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

void NotificationScheduler::CancelAll() {
    try {
        // The channels stay registered.
        Statement s(Db(), "DELETE FROM notifications");
        s.Step();
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

std::vector<ScheduledNotification> NotificationScheduler::List() {
    std::vector<ScheduledNotification> out;
    try {
        // Soonest first; equal times follow the order of insertion through the id. Rows whose time
        // has passed are included.
        Statement s(Db(),
                    "SELECT id, channel, title, text, small_icon, large_icon, category, intent_data, fire_time"
                    " FROM notifications ORDER BY fire_time, id");
        while (s.Step()) {
            ScheduledNotification n;
            n.id = static_cast<int>(s.Int(0));
            n.channelId = s.Text(1), n.title = s.Text(2), n.text = s.Text(3), n.smallIcon = s.Text(4);
            n.largeIcon = s.Text(5), n.category = s.Text(6), n.intentData = s.Text(7);
            n.fireTime = s.Int(8);
            out.push_back(std::move(n));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
    return out;
}

std::optional<std::string> NotificationScheduler::LastIntent() { return S().lastIntent; }
void NotificationScheduler::SetLastIntent(std::optional<std::string> intentData) { S().lastIntent = std::move(intentData); }

void NotificationScheduler::ResetForTests() {
    // The connection closes but the file stays, so its rows are there again when Db reopens the
    // same path.
    Close();
    S().lastIntent.reset();
}

}  // namespace platform
