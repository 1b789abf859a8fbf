/*
 * Keeps typed values by key in one SQLite file and carries over what can still be read when that
 * file is damaged. Public reads and writes go through Run, which opens the file on first use, runs
 * one prepared statement and, if SQLite reports damage, calls Recover and tries once more. Recover
 * moves the file aside, opens a fresh one and lets Salvage copy the readable rows over. A file
 * that EnsureOpen finds to be newer or locked is left alone until DeleteFiles clears that state.
 * Stores that could not save are noted in one list shared by the whole process.
 */
#include "engine/LocalStore.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SaveFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// OpenFile has no upgrade step: a file with a higher number is left alone, and one with a lower
// number is handled as damaged. Raising this number therefore needs a migration there first.
constexpr int64_t kFormatVersion = 1;

// Indexed by the value of Statement, so the order here and in that enum must stay the same. The
// numbered parameters are what BindKey (?1) and Write (?2 and ?3) fill in.
constexpr const char* kSql[] = {
    "SELECT kind, value FROM kv WHERE key = ?1",
    ("INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) "
     "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"),
    "SELECT 1 FROM kv WHERE key = ?1",
    "DELETE FROM kv WHERE key = ?1",
    "DELETE FROM kv",
};

// Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Another connection holds the file's lock (in this game, another running copy).
bool IsHeld(int rc) { return (rc & 0xff) == SQLITE_BUSY; }

// Runs a statement that yields one integer (a pragma or a count).
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    // Without a row, out keeps its value and the result is SQLITE_DONE, which callers comparing
    // with SQLITE_OK take as a failure.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Takes the first row only. The text is copied before the finalize, which frees SQLite's own
// buffer.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Stores that lost writes: path -> the first reason.
std::mutex g_unsavedMutex;
// Access only with g_unsavedMutex held; the map is shared by the stores of the process.
std::map<std::string, std::string>& UnsavedStores() {
    static std::map<std::string, std::string> stores;
    return stores;
}
void NoteUnsaved(const std::string& path, const std::string& why) {
    // emplace does nothing for a path already listed, so later failures do not hide the first
    // reason.
    std::lock_guard lock(g_unsavedMutex);
    UnsavedStores().emplace(path, why);
}

// Picks a free name from the UTC time. The matching -wal name must be free too, since Recover
// moves the log along; a second file set aside within the same second gets the ending -2.
std::string AsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// A file cut short is refused whole by SQLite; empty pages in place of the lost
// ones let it read the pages that are still there.
void PadToHeaderSize(const std::string& path) {
    // In the SQLite header, bytes 16-17 hold the page size and bytes 28-31 the page count, both
    // big-endian. A page size of 1 stands for 65536, which does not fit in two bytes.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[32] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return;
    uint64_t pageSize = (uint64_t{header[16]} << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    const uint64_t pages = (uint64_t{header[28]} << 24) | (uint64_t{header[29]} << 16) | (uint64_t{header[30]} << 8) |
                           header[31];
    const uint64_t wanted = pageSize * pages;
    std::error_code ec;
    const uint64_t size = fs::file_size(path, ec);
    // Nothing to do unless the file is shorter than its header claims. The 1 GiB limit keeps a
    // garbled page count from growing the copy without bound. Example: 10 pages of 1024 bytes in a
    // file of 5500 are cut to 5120, five whole pages, then grown to 10240.
    if (ec || pageSize < 512 || wanted <= size || wanted > (uint64_t{1} << 30)) return;
    // A page cut through is dropped whole: its rows would read with zeros in them.
    fs::resize_file(path, size / pageSize * pageSize, ec);
    if (!ec) fs::resize_file(path, wanted, ec);
}

}  // namespace

// The file is not touched here; the first operation that goes through Run opens it.
LocalStore::LocalStore(std::string label, std::string path, uint32_t applicationId)
    : m_label(std::move(label)), m_path(std::move(path)), m_applicationId(applicationId) {}

LocalStore::~LocalStore() { Close(); }

void LocalStore::Close() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    // Setting them to null lets Close run again, as finalizing null does nothing.
    for (auto& st : m_statements) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

std::vector<std::string> LocalStore::Unsaved() {
    std::lock_guard lock(g_unsavedMutex);
    std::vector<std::string> out;
    for (const auto& [path, why] : UnsavedStores()) out.push_back(path + ": " + why);
    return out;
}

bool LocalStore::Fail(const std::string& what) {
    // The reason is noted on each call, but the log gets one line until an open succeeds again.
    // The result is false so that callers can return it directly.
    NoteUnsaved(m_path, what);
    if (!m_openFailureReported) Debug::LogError(m_label + ": cannot use " + m_path + ": " + what);
    m_openFailureReported = true;
    return false;
}

bool LocalStore::EnsureOpen() {
    if (m_db) return true;
    // Set once a file was found newer or locked, so that later calls neither wait for the lock nor
    // log again.
    if (m_leftAlone) return false;
    std::string problem;
    Step step = OpenFile(problem);
    if (step == Step::Damaged) {
        // Recover reports through m_db: open on the fresh store, or null when there is none.
        Recover(problem);
        return m_db != nullptr;
    }
    if (step == Step::Newer || step == Step::Held) {
        m_leftAlone = true;
        return Fail(problem + "; the file is left untouched and nothing is saved in this session");
    }
    // Unlike the case above this is not remembered, so the next operation tries to open again.
    if (step == Step::Failed) return Fail(problem);
    m_openFailureReported = false;
    return true;
}

// Opens and checks the file. On Ok the connection is open and its statements are prepared; on any
// other result m_db is null and problem holds the reason. Checks that need no change to the file
// come before the settings that write to it, so a foreign or newer file is turned away first.
LocalStore::Step LocalStore::OpenFile(std::string& problem) {
    std::error_code ec;
    fs::path parent = fs::path(m_path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        problem = "cannot create " + parent.string() + ": " + ec.message();
        return Step::Failed;
    }

    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto bail = [&](int code) {
        // The message belongs to the connection, so it has to be read before Close.
        problem = IsHeld(code) ? "in use by another running copy of the game"
                               : (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
        Close();
        if (IsHeld(code)) return Step::Held;
        return IsDamage(code) ? Step::Damaged : Step::Failed;
    };
    if (rc != SQLITE_OK) return bail(rc);
    // Waits up to two seconds for a lock to clear before SQLite answers SQLITE_BUSY, which bail
    // turns into Held.
    sqlite3_busy_timeout(m_db, 2000);
    // The store is this process's alone: its locks are taken once and held, and the log's index
    // lives in memory, so a commit makes no lock calls on the files.
    if ((rc = sqlite3_exec(m_db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK) return bail(rc);

    // SQLite reads the file only when a statement needs it, so content that is not a database
    // shows up in these queries rather than at the open.
    int64_t appId = 0, version = 0, objects = 0;
    if ((rc = QueryInt(m_db, "PRAGMA application_id", appId)) != SQLITE_OK) return bail(rc);
    if ((rc = QueryInt(m_db, "PRAGMA user_version", version)) != SQLITE_OK) return bail(rc);
    if ((rc = QueryInt(m_db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) return bail(rc);

    // A new or zero-length file has neither an id nor a table. A database of another program that
    // set no id still has objects and so does not pass as empty.
    const bool empty = appId == 0 && objects == 0;
    if (!empty) {
        // SQLite keeps the id as a signed 32-bit number: 0x80000001 reads back as -2147483647.
        // Both sides are cast so that ids with the top bit set compare equal.
        if (static_cast<int32_t>(appId) != static_cast<int32_t>(m_applicationId)) {
            problem = "not a " + m_label + " file";
            Close();
            return Step::Damaged;
        }
        if (version > kFormatVersion) {
            problem = "written by a newer version of the game (format " + std::to_string(version) +
                      ", this version reads up to " + std::to_string(kFormatVersion) + ")";
            Close();
            return Step::Newer;
        }
        if (version != kFormatVersion) {
            problem = "unknown format version " + std::to_string(version);
            Close();
            return Step::Damaged;
        }
        std::string check;
        if ((rc = QueryText(m_db, "PRAGMA quick_check", check)) != SQLITE_OK) return bail(rc);
        // A sound file gives the single row "ok"; otherwise the first row describes a problem.
        if (check != "ok") {
            problem = check;
            Close();
            return Step::Damaged;
        }
    }

    // A commit writes whole pages to the log: small pages keep a one-row write small.
    // Only a new file takes it; an existing one keeps the size it was made with.
    if (empty && (rc = sqlite3_exec(m_db, "PRAGMA page_size = 1024", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return bail(rc);
    // WAL keeps every commit atomic and in the log before the write returns, so a
    // killed process loses nothing; NORMAL leaves the disk sync to Checkpoint()
    // (and to the checkpoints SQLite runs itself), so a write costs no fsync.
    std::string mode;
    // The page size has to be set before this, since SQLite does not change it in WAL mode.
    if ((rc = QueryText(m_db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return bail(rc);
    if ((rc = sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return bail(rc);
    if (empty && !CreateSchema()) return bail(sqlite3_errcode(m_db));
    if (!Prepare()) {
        // Our mark but not our table: treat as damaged.
        problem = sqlite3_errmsg(m_db);
        Close();
        return Step::Damaged;
    }
    return Step::Ok;
}

bool LocalStore::CreateSchema() {
    // Id, version and table are committed together. A process killed halfway leaves a file that
    // still counts as empty, not one that carries the id but lacks the table.
    std::string sql = "BEGIN IMMEDIATE;"
                      "PRAGMA application_id = " + std::to_string(static_cast<int32_t>(m_applicationId)) + ";"
                      "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";"
                      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                      "WITHOUT ROWID;"
                      "COMMIT;";
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Compiling also proves that the kv table and its columns exist. After a failure, the statements
// already made stay in m_statements for Close to finalize.
bool LocalStore::Prepare() {
    for (int i = 0; i < static_cast<int>(Statement::Count); ++i) {
        if (sqlite3_prepare_v3(m_db, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &m_statements[i], nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

// Replaces a damaged file without deleting it. Afterwards m_db is either open on a fresh store
// holding the salvaged rows, or null with the failure noted.
void LocalStore::Recover(const std::string& problem) {
    // The connection must let go of the file before it is renamed and a new one takes its path.
    Close();
    const std::string aside = AsideName(m_path);
    std::error_code ec;
    fs::rename(m_path, aside, ec);
    if (ec) {
        // Never replace a file that could not be kept: run without a store instead.
        Fail("damaged (" + problem + ") and could not be moved aside: " + ec.message());
        return;
    }
    // The log may hold commits that are not in the main file yet. SQLite finds it by the main
    // file's name plus -wal, so both must be renamed alike; the -shm file is only an index of the
    // log and can be rebuilt.
    std::error_code walEc;
    if (fs::exists(m_path + "-wal", walEc)) fs::rename(m_path + "-wal", aside + "-wal", walEc);
    fs::remove(m_path + "-shm", walEc);
    std::string again;
    // Nothing is left at the path, so this creates an empty store with its schema.
    if (OpenFile(again) != Step::Ok) {
        Debug::LogError(m_label + ": " + m_path + " is damaged or not a " + m_label + " file (" + problem +
                        "); kept as " + aside);
        Fail(again);
        return;
    }
    m_openFailureReported = false;
    const int carried = Salvage(aside);
    Debug::LogError(m_label + ": " + m_path + " is damaged or not a " + m_label + " file (" + problem +
                    "); kept as " + aside + ", starting a fresh store with the " + std::to_string(carried) +
                    " rows that could still be read");
}

// Copies readable rows from the file set aside into the store now open in m_db, and returns how
// many were carried over. It needs that store's prepared statements, so it runs after OpenFile has
// succeeded.
int LocalStore::Salvage(const std::string& aside) {
    // Read a copy: opening the kept file would let SQLite change it.
    const std::string copy = m_path + ".salvage";
    std::error_code ec;
    fs::copy_file(aside, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return 0;
    if (fs::exists(aside + "-wal", ec)) fs::copy_file(aside + "-wal", copy + "-wal", fs::copy_options::overwrite_existing, ec);
    PadToHeaderSize(copy);
    int carried = 0;
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &src, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        int64_t appId = 0;
        // Only our own files give rows: another program's table is not ours to take.
        if (QueryInt(src, "PRAGMA application_id", appId) == SQLITE_OK &&
            static_cast<int32_t>(appId) == static_cast<int32_t>(m_applicationId)) {
            // One transaction for both scans: the rows arrive together with a single commit
            // instead of one for each row.
            sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // A scan stops at the first unreadable page; the reverse scan reaches the rows past it.
            for (const char* sql : {"SELECT key, kind, value FROM kv ORDER BY key",
                                    "SELECT key, kind, value FROM kv ORDER BY key DESC"}) {
                sqlite3_stmt* read = nullptr;
                if (sqlite3_prepare_v2(src, sql, -1, &read, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(read);
                    break;
                }
                sqlite3_stmt* exists = Get(Statement::Exists);
                sqlite3_stmt* write = Get(Statement::Upsert);
                while (sqlite3_step(read) == SQLITE_ROW) {
                    // A damaged page can yield odd rows, so a key that is not text or a kind
                    // outside Bool to Json is skipped. A new kind numbered beyond Json would be
                    // dropped here until the range is widened.
                    const int kind = sqlite3_column_int(read, 1);
                    if (sqlite3_column_type(read, 0) != SQLITE_TEXT || kind < static_cast<int>(Kind::Bool) ||
                        kind > static_cast<int>(Kind::Json))
                        continue;
                    const auto* key = sqlite3_column_text(read, 0);
                    const int keySize = sqlite3_column_bytes(read, 0);
                    sqlite3_bind_text(exists, 1, reinterpret_cast<const char*>(key), keySize, SQLITE_TRANSIENT);
                    // The reverse scan meets rows the first one already stored. With keys a to e
                    // and c unreadable, the first scan gives a and b, the second e and d; with no
                    // damage the second adds nothing, and no row is counted twice.
                    const bool known = sqlite3_step(exists) == SQLITE_ROW;
                    sqlite3_reset(exists);
                    sqlite3_clear_bindings(exists);
                    if (known) continue;
                    sqlite3_bind_text(write, 1, reinterpret_cast<const char*>(key), keySize, SQLITE_TRANSIENT);
                    sqlite3_bind_int(write, 2, kind);
                    // Binds the value in its stored type, which the type checks in Read depend on.
                    sqlite3_bind_value(write, 3, sqlite3_column_value(read, 2));
                    if (sqlite3_step(write) == SQLITE_DONE) ++carried;
                    sqlite3_reset(write);
                    sqlite3_clear_bindings(write);
                }
                sqlite3_finalize(read);
            }
            if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                // After a failed commit none of the rows are in the store.
                carried = 0;
            }
        }
    }
    // The copy's connection is closed before its files are removed.
    sqlite3_close(src);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(copy + suffix, ec);
    return carried;
}

// Runs one statement: fn binds its parameters, steps it and returns SQLite's code. Both SQLITE_ROW
// and SQLITE_DONE count as success, so true does not mean that a key was found. The statements are
// shared and reused, so calls on one store must not overlap.
template <class Fn>
bool LocalStore::Run(Statement s, Fn&& fn) {
    // The second round is for damage only and runs fn again on the recovered store. fn must
    // therefore bind everything anew and fetch the statement from its argument, because Recover
    // has finalized the old one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureOpen()) return false;
        sqlite3_stmt* st = Get(s);
        int rc = fn(st);
        // Read before the reset, as later calls on the connection can replace the message.
        std::string message = rc == SQLITE_ROW || rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
        // The reset ends the statement's hold on the database, and clearing drops pointers into
        // the caller's memory. fn has to copy column data out before it returns.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
        if (IsDamage(rc) && attempt == 0) {
            Recover(message);
            continue;
        }
        Debug::LogError(m_label + ": " + kSql[static_cast<int>(s)] + " failed on " + m_path + ": " + message);
        // Failed reads lose nothing, so only the statements that change data are noted.
        if (s == Statement::Upsert || s == Statement::Remove || s == Statement::RemoveAll) NoteUnsaved(m_path, "a write failed: " + message);
        return false;
    }
    return false;
}

namespace {
void BindKey(sqlite3_stmt* st, std::string_view key) {
    // SQLITE_STATIC makes no copy: the key's memory must last until Run clears the bindings, which
    // it does before it returns.
    sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

// Gives a value only when the key exists with this very kind and a fitting column type. A missing
// key, another kind and a failed statement all give nullopt, and callers cannot tell them apart.
std::optional<LocalStore::Stored> LocalStore::Read(std::string_view key, Kind kind) {
    std::optional<Stored> out;
    Run(Statement::Select, [&](sqlite3_stmt* st) {
        BindKey(st, key);
        int rc = sqlite3_step(st);
        // A row of another kind still returns SQLITE_ROW, so Run sees success and logs no error;
        // out just stays empty.
        if (rc != SQLITE_ROW || sqlite3_column_int64(st, 0) != static_cast<int>(kind)) return rc;
        const int type = sqlite3_column_type(st, 1);
        Stored v;
        switch (kind) {
            case Kind::Bool:
            case Kind::Int:
            case Kind::Long:
                if (type != SQLITE_INTEGER) return rc;
                v.integer = sqlite3_column_int64(st, 1);
                break;
            case Kind::Float:
                // SQLite keeps a NaN as NULL.
                if (type == SQLITE_NULL) v.real = std::numeric_limits<double>::quiet_NaN();
                else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) v.real = sqlite3_column_double(st, 1);
                else return rc;
                break;
            case Kind::Text:
            case Kind::Json:
            case Kind::IntList: {
                if (type != (kind == Kind::IntList ? SQLITE_BLOB : SQLITE_TEXT)) return rc;
                const void* p = kind == Kind::IntList ? sqlite3_column_blob(st, 1) : sqlite3_column_text(st, 1);
                // SQLite gives a null pointer for an empty blob; bytes then stays empty, and the
                // key still counts as found.
                if (p) v.bytes.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, 1)));
                break;
            }
        }
        out = std::move(v);
        return rc;
    });
    return out;
}

std::optional<int64_t> LocalStore::ReadInteger(std::string_view key, Kind kind, int64_t min, int64_t max) {
    auto v = Read(key, kind);
    // A number outside the caller's range is refused, not wrapped: 3000000000 read with a maximum
    // of 2147483647 gives nullopt.
    if (!v || v->integer < min || v->integer > max) return std::nullopt;
    return v->integer;
}

std::optional<float> LocalStore::ReadFloat(std::string_view key) {
    auto v = Read(key, Kind::Float);
    if (!v) return std::nullopt;
    // The column holds a double. A finite value too large for a float, such as 1e39, is refused,
    // while infinities and NaN pass through.
    if (std::isfinite(v->real) && std::fabs(v->real) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v->real);
}

std::optional<std::string> LocalStore::ReadBytes(std::string_view key, Kind kind) {
    auto v = Read(key, kind);
    if (!v) return std::nullopt;
    return std::move(v->bytes);
}

// Inserts the key or replaces its kind and value together, so a key can change kind. bindValue
// fills only parameter 3.
template <class Bind>
bool LocalStore::Write(std::string_view key, Kind kind, Bind&& bindValue) {
    return Run(Statement::Upsert, [&](sqlite3_stmt* st) {
        BindKey(st, key);
        sqlite3_bind_int(st, 2, static_cast<int>(kind));
        bindValue(st);
        return sqlite3_step(st);
    });
}

bool LocalStore::WriteInteger(std::string_view key, Kind kind, int64_t value) {
    return Write(key, kind, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 3, value); });
}

bool LocalStore::WriteFloat(std::string_view key, float value) {
    // Widening a float to double is exact, so the same value comes back. NaN is stored as NULL,
    // which is why the value column must go on allowing NULL.
    return Write(key, Kind::Float, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, value); });
}

bool LocalStore::WriteBytes(std::string_view key, Kind kind, std::string_view bytes) {
    return Write(key, kind, [&](sqlite3_stmt* st) {
        // Read expects a blob for IntList and text for the other byte kinds, so this choice must
        // match the one there.
        if (kind == Kind::IntList) sqlite3_bind_blob64(st, 3, bytes.data(), bytes.size(), SQLITE_STATIC);
        else sqlite3_bind_text64(st, 3, bytes.data(), bytes.size(), SQLITE_STATIC, SQLITE_UTF8);
    });
}

// Ignores the kind, so a key can exist here while a read with another kind finds nothing. A failed
// lookup also gives false.
bool LocalStore::Has(std::string_view key) {
    bool found = false;
    Run(Statement::Exists, [&](sqlite3_stmt* st) {
        BindKey(st, key);
        int rc = sqlite3_step(st);
        found = rc == SQLITE_ROW;
        return rc;
    });
    return found;
}

bool LocalStore::Delete(std::string_view key) {
    // Deleting a key that does not exist ends in SQLITE_DONE too and returns true.
    return Run(Statement::Remove, [&](sqlite3_stmt* st) {
        BindKey(st, key);
        return sqlite3_step(st);
    });
}

bool LocalStore::DeleteAll() {
    // Removes the rows but keeps the file, its id and its table, unlike DeleteFiles.
    return Run(Statement::RemoveAll, [&](sqlite3_stmt* st) { return sqlite3_step(st); });
}

bool LocalStore::Checkpoint() {
    // A store that is not open has no log to sync here, and it is not opened for this.
    if (!m_db) return true;
    // A full checkpoint syncs the log, copies it into the file and syncs the file.
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Debug::LogError(m_label + ": cannot make " + m_path + " durable: " + sqlite3_errmsg(m_db));
    return false;
}

bool LocalStore::DeleteFiles() {
    // The connection must be gone before its files are.
    Close();
    bool ok = true;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        // A missing file is not an error for remove, so only real failures are logged, and the
        // remaining files are still tried.
        fs::remove(m_path + suffix, ec);
        if (ec) {
            Debug::LogError(m_label + ": cannot delete " + m_path + suffix + ": " + ec.message());
            ok = false;
        }
    }
    // With both flags cleared, the next operation may open a new file even if the old one had been
    // left alone.
    m_openFailureReported = false;
    m_leftAlone = false;
    return ok;
}

void ResetLocalStoresForTests() {
    PlayerPrefs::ResetForTests();
    SaveFile::ResetForTests();
    // Locked only after the two resets: the mutex is not recursive, so a reset that reached
    // NoteUnsaved would block on it. Clearing last also drops what the resets may have noted.
    std::lock_guard lock(g_unsavedMutex);
    UnsavedStores().clear();
}

}  // namespace engine
