#pragma once
// The services' state: one SQLite file in WAL mode, one connection shared by
// the server's worker threads behind one lock. Every call is one transaction.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace services {

using Json = nlohmann::json;

class ServicesStore {
public:
    // Opens (or creates) the file; throws std::runtime_error when it cannot.
    explicit ServicesStore(const std::string& path);
    ~ServicesStore();
    ServicesStore(const ServicesStore&) = delete;
    ServicesStore& operator=(const ServicesStore&) = delete;

    // Runs statements with bound text or integer parameters; rows come back as
    // JSON objects keyed by column name.
    using Param = std::variant<std::nullptr_t, int64_t, double, std::string>;
    std::vector<Json> Query(const std::string& sql, const std::vector<Param>& params = {});
    void Exec(const std::string& sql, const std::vector<Param>& params = {});
    // Several statements as one transaction; rolled back when fn throws.
    template <class F>
    auto Transaction(F&& fn) {
        std::lock_guard lock(m_mutex);
        RawExec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                RawExec("COMMIT");
            } else {
                auto r = fn();
                RawExec("COMMIT");
                return r;
            }
        } catch (...) {
            RawExec("ROLLBACK");
            throw;
        }
    }

    // Names of the tables, for the dump.
    std::vector<std::string> Tables();
    const std::string& path() const { return m_path; }

private:
    void RawExec(const std::string& sql);
    std::vector<Json> Run(const std::string& sql, const std::vector<Param>& params);

    std::string m_path;
    sqlite3* m_db = nullptr;
    std::recursive_mutex m_mutex;
};

}  // namespace services
