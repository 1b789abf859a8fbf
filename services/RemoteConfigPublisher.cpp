/*
 * Loads a published value set into a table once, at construction, and answers GET requests from
 * that table. A changed content file therefore shows up when a new publisher is constructed.
 */
#include "services/RemoteConfigPublisher.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <httplib.h>

namespace services {

RemoteConfigPublisher::RemoteConfigPublisher(ServicesStore& store, const std::string& contentDir) : m_store(store) {
    m_store.Exec("CREATE TABLE IF NOT EXISTS remote_config (id TEXT PRIMARY KEY, value TEXT NOT NULL, "
                 "version INTEGER NOT NULL)");
    const std::filesystem::path path = std::filesystem::path(contentDir) / "RemoteConfig.json";
    Json published = Json::object();
    if (std::ifstream in{path}) {
        // The file is checked completely before the table is touched, so a malformed one throws
        // and leaves the earlier rows alone.
        published = Json::parse(in, nullptr, false);
        if (published.is_discarded() || !published.is_object() || !published.value("values", Json()).is_object() ||
            !published.value("version", Json()).is_number_integer())
            throw std::runtime_error(path.string() + ": not a published value set ({\"version\": N, \"values\": {...}})");
    }
    m_store.Transaction([&] {
        // The old rows go even when the file is missing, so the table then ends up empty.
        m_store.Exec("DELETE FROM remote_config");
        if (!published.contains("values")) return;
        const int64_t version = published["version"].get<int64_t>();
        // Values are stored as JSON text, so the text abc is kept with its quotes and parsed back
        // unchanged for the answer.
        for (auto& [id, value] : published["values"].items())
            m_store.Exec("INSERT INTO remote_config (id, value, version) VALUES (?, ?, ?)", {id, value.dump(), version});
    });
}

void RemoteConfigPublisher::Register(httplib::Server& http, FaultCheck faults) {
    http.Get("/remote-config/values", [this, faults](const httplib::Request&, httplib::Response& res) {
        if (faults && faults("/remote-config/values", res)) return;
        Json values = Json::object();
        // The version is read from the rows, which all carry the same one; an empty table answers
        // version 0.
        int64_t version = 0;
        for (const Json& row : m_store.Query("SELECT id, value, version FROM remote_config ORDER BY id")) {
            values[row.at("id").get<std::string>()] = Json::parse(row.at("value").get<std::string>());
            version = row.at("version").get<int64_t>();
        }
        res.set_content(Json{{"version", version}, {"values", values}}.dump(), "application/json");
    });
}

}  // namespace services
