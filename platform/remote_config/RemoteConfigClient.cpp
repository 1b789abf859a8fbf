/*
 * Fetches configuration values over HTTP and keeps two sets of them: the last fetched one in
 * memory and the activated one, which is also stored on disk. FetchAsync settles a request locally
 * or sends it to one worker thread; either way an Answer is queued for the main thread, where
 * Deliver updates the state and calls back. Activate then copies the fetched set over the active
 * one and saves it. The worker touches none of the client's fields, so they need no lock as long
 * as callers stay on the main thread.
 */
#include "platform/remote_config/RemoteConfigClient.h"

#include "engine/Http.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/Application.h"
#include "engine/Player.h"

namespace platform {

struct RemoteConfigWorker {
    std::thread thread;
    // Joins on destruction, since a std::thread destroyed while joinable ends the process.
    ~RemoteConfigWorker() {
        if (thread.joinable()) thread.join();
    }
};

// Carries the result of a fetch to Deliver in one form, whether the network or FetchAsync itself
// decided it; local decisions borrow the HTTP codes 304 and 429.
struct RemoteConfigClient::Answer {
    bool networkError = false;
    int httpStatus = 0;
    std::string body;
    std::string errorText;
    int retryAfter = 0;
    bool fromWorker = false;  // the answer of a network request
};

namespace {
std::unique_ptr<RemoteConfigClient>& Slot() {
    static std::unique_ptr<RemoteConfigClient> client;
    return client;
}
const bool g_reset = [] {
    engine::EngineReset::Register("RemoteConfigClient", [] { RemoteConfigClient::ResetForTests(); });
    return true;
}();

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string StorePath() {
    return engine::Application::persistentDataPath() + "/" + RemoteConfigClient::kFileName;
}
}  // namespace

RemoteConfigClient& RemoteConfigClient::Instance() {
    if (!Slot()) {
        Slot() = std::make_unique<RemoteConfigClient>();
        Slot()->Load();
    }
    return *Slot();
}

// The activated values survive restarts, as on a device.
void RemoteConfigClient::Load() {
    std::ifstream in(StorePath(), std::ios::binary);
    if (!in) return;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // A missing or malformed file leaves the client empty with version -1. Loading does not set
    // hasFetched, so stored values do not count as a recent fetch.
    if (!j.is_object() || !j.contains("values") || !j["values"].is_object()) return;
    for (auto it = j["values"].begin(); it != j["values"].end(); ++it)
        if (it.value().is_string()) activated[it.key()] = it.value().get<std::string>();
    if (j.contains("version") && j["version"].is_number_integer()) activeVersion = j["version"].get<int64_t>();
}

void RemoteConfigClient::Save() const {
    nlohmann::json j = {{"version", activeVersion}, {"values", activated}};
    // The text goes to a temporary file that is renamed over the store at the end, so a write the
    // stream reports as failed leaves the previous values in place.
    const std::string path = StorePath(), temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump();
        if (!out) return;
    }
    std::rename(temp.c_str(), path.c_str());
}

RemoteConfigClient::~RemoteConfigClient() { JoinWorker(); }

void RemoteConfigClient::SetServiceUrl(std::string u) { url = std::move(u); }

void RemoteConfigClient::JoinWorker() {
    if (worker && worker->thread.joinable()) worker->thread.join();
}

void RemoteConfigClient::ResetForTests() {
    // Queued answers hold a raw this pointer; the cleared flag and the expired weak_ptr keep them
    // from reaching the destroyed client.
    if (Slot()) *Slot()->alive = false;
    Slot().reset();
}

void RemoteConfigClient::FetchAsync(int cacheExpirationSeconds, std::function<void(const FetchOutcome&)> done) {
    const int64_t now = NowSeconds();
    std::weak_ptr<bool> token = alive;
    auto post = [this, token, done](Answer answer) {
        engine::Application::PostToMainThread([this, token, done, answer = std::move(answer)] {
            if (auto a = token.lock(); a && *a) Deliver(answer, done);
        });
    };
    // With the last fetch at 1000 and an expiration of 60, a call at 1059 is answered from memory
    // and one at 1060 goes on to the checks below.
    if (hasFetched && now - lastFetchTime < cacheExpirationSeconds) {
        Answer cached;
        cached.httpStatus = 304;  // the fetched values are young enough
        post(std::move(cached));
        return;
    }
    if (throttledUntil > now) {
        Answer throttled;
        throttled.httpStatus = 429;
        // The remaining wait is passed on, for example 1090 - 1030 = 60, and Deliver adds it to
        // its own current time.
        throttled.retryAfter = static_cast<int>(throttledUntil - now);
        post(std::move(throttled));
        return;
    }
    if (busy) {
        // Never waits on the running request: this one fails at once.
        Answer refused;
        refused.networkError = true;
        refused.errorText = "a fetch is already running";
        post(std::move(refused));
        return;
    }
    busy = true;
    JoinWorker();  // the previous request has handed over its answer already
    if (!worker) worker = std::make_unique<RemoteConfigWorker>();
    // Assigning to a joinable std::thread ends the process, hence the join above. The thread works
    // on a copy of the URL, so a later SetServiceUrl affects the next request.
    worker->thread = std::thread([address = url, post] {
        Answer answer;
        answer.fromWorker = true;
        if (address.empty()) {
            answer.networkError = true;
            answer.errorText = "no remote-config service address";
        } else {
            httplib::Client http(address);
            http.set_connection_timeout(5, 0);
            http.set_read_timeout(5, 0);
            http.set_tcp_nodelay(true);  // small requests: no wait for the delayed acknowledgement
            if (auto res = http.Get("/remote-config/values")) {
                answer.httpStatus = res->status;
                answer.body = res->body;
                // atoi gives 0 for text that does not start with a number, such as the date form
                // of Retry-After; Deliver then falls back to 60 seconds.
                if (res->has_header("Retry-After")) answer.retryAfter = std::atoi(res->get_header_value("Retry-After").c_str());
            } else {
                answer.networkError = true;
                answer.errorText = httplib::to_string(res.error());
            }
        }
        post(std::move(answer));
    });
}

void RemoteConfigClient::Deliver(const Answer& answer, const std::function<void(const FetchOutcome&)>& done) {
    FetchOutcome outcome;
    const int64_t now = NowSeconds();
    // Locally decided answers must not clear busy, because a request may still be on the worker.
    if (answer.fromWorker) busy = false;
    if (answer.httpStatus == 304) {
        status = LastFetchStatus::Success;
        outcome.completed = true;
    } else if (answer.networkError) {
        status = LastFetchStatus::Failure;
        reason = FetchFailureReason::Error;
        outcome.error = PlatformError{"Remote config fetch failed", {{answer.errorText, {}}}};
    } else if (answer.httpStatus == 429) {
        status = LastFetchStatus::Failure;
        reason = FetchFailureReason::Throttled;
        // At time 1000 a wait of 30 gives 1030 and a missing one gives 1060. Throttling counts as
        // completed and carries no error; callers tell it by the status and the reason.
        throttledUntil = now + (answer.retryAfter > 0 ? answer.retryAfter : 60);
        outcome.completed = true;
    } else if (answer.httpStatus != 200) {
        status = LastFetchStatus::Failure;
        reason = FetchFailureReason::Error;
        outcome.error = PlatformError{"Remote config fetch failed",
                                      {{"HTTP " + std::to_string(answer.httpStatus), {{answer.body, {}}}}}};
    } else {
        nlohmann::json j = nlohmann::json::parse(answer.body, nullptr, false);
        if (!j.is_object() || !j.contains("values") || !j["values"].is_object()) {
            status = LastFetchStatus::Failure;
            reason = FetchFailureReason::Error;
            outcome.error = PlatformError{"Remote config fetch failed", {{"the answer is not a value set", {}}}};
        } else {
            fetched.clear();
            for (auto it = j["values"].begin(); it != j["values"].end(); ++it)
                fetched[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
            // Without a version the number goes up by one, from -1 to 0 on a first fetch, so the
            // new set can be told from the one fetched before.
            fetchedVersion = j.contains("version") && j["version"].is_number_integer() ? j["version"].get<int64_t>()
                                                                                          : fetchedVersion + 1;
            hasFetched = true;
            lastFetchTime = now;
            status = LastFetchStatus::Success;
            outcome.completed = true;
        }
    }
    // Called last, so done sees the updated state and can activate the values or start another
    // fetch at once.
    if (done) done(outcome);
}

bool RemoteConfigClient::Activate() {
    // Versions are compared, not contents: fetching version 3 while 3 is active changes nothing,
    // and any other number, even a lower one, is activated.
    if (!hasFetched || fetchedVersion == activeVersion) return false;
    activated = fetched;
    activeVersion = fetchedVersion;
    Save();
    return true;
}

}  // namespace platform
