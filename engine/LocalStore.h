#pragma once
// One SQLite file of typed values under text keys; the common core of the
// preference store and the save-data package.
//
// Every write is its own transaction in WAL mode, so a crash never leaves half
// a write and a write that returned survives a killed process; Checkpoint()
// makes every write so far durable against power loss too. A file
// that is damaged, or is not a store of this kind, is renamed aside (with its
// journal files) and replaced by a fresh store that takes over every row of
// the damaged file that can still be read, with an error logged. A store
// written by a newer format is left untouched: reads give the defaults and
// writes fail, so the game runs without saving; so is one that another
// running copy of the game holds (each store is one process's alone).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class LocalStore {
public:
    // Stored with every value; a read of another kind reads as absent.
    enum class Kind : int { Bool = 1, Int = 2, Long = 3, Float = 4, Text = 5, IntList = 6, Json = 7 };

    // label names the store in log lines; applicationId marks its files.
    LocalStore(std::string label, std::string path, uint32_t applicationId);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Typed reads; a value outside the range reads as absent.
    std::optional<int64_t> ReadInteger(std::string_view key, Kind kind, int64_t min, int64_t max);
    std::optional<float> ReadFloat(std::string_view key);
    // Text, JSON text or a list's bytes.
    std::optional<std::string> ReadBytes(std::string_view key, Kind kind);

    bool WriteInteger(std::string_view key, Kind kind, int64_t value);
    bool WriteFloat(std::string_view key, float value);
    bool WriteBytes(std::string_view key, Kind kind, std::string_view bytes);
    bool Has(std::string_view key);
    bool Delete(std::string_view key);
    bool DeleteAll();

    // Syncs the write-ahead log to disk and folds it into the main file; false (logged) when it could not.
    bool Checkpoint();
    void Close();
    // Closes the store and removes its file and journal files; the next use starts empty.
    bool DeleteFiles();

    const std::string& path() const { return m_path; }

    // One line per store that could not be opened or refused a write since the
    // start (or the last reset): its path and why. Empty when all went to disk.
    static std::vector<std::string> Unsaved();

    // Size in bytes of the file's header that marks a store (SQLite's own).
    static constexpr int kHeaderSize = 100;

private:
    enum class Step { Ok, Damaged, Newer, Held, Failed };
    enum class Statement { Select, Upsert, Exists, Remove, RemoveAll, Count };
    // One stored value; which member holds it follows the kind.
    struct Stored {
        int64_t integer = 0;
        double real = 0;
        std::string bytes;
    };

    std::optional<Stored> Read(std::string_view key, Kind kind);
    template <class Bind>
    bool Write(std::string_view key, Kind kind, Bind&& bindValue);

    bool EnsureOpen();
    Step OpenFile(std::string& problem);
    bool CreateSchema();
    bool Prepare();
    void Recover(const std::string& problem);
    // Copies the readable rows of a file kept aside into this store; the number copied.
    int Salvage(const std::string& aside);
    bool Fail(const std::string& what);
    sqlite3_stmt* Get(Statement s) const { return m_statements[static_cast<int>(s)]; }

    // Runs fn(statement) on a reset statement; retries once on a fresh store
    // when the file turns out damaged. fn returns the step's result code.
    template <class Fn>
    bool Run(Statement s, Fn&& fn);

    std::string m_label;
    std::string m_path;
    uint32_t m_applicationId;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statements[static_cast<int>(Statement::Count)] = {};
    bool m_openFailureReported = false;
    // A newer format's file, or one another running copy holds: never opened again by this process.
    bool m_leftAlone = false;
};

// Closes the preference store and every save file, so a test can point the
// data folder elsewhere; the next use opens them again.
void ResetLocalStoresForTests();

}  // namespace engine
