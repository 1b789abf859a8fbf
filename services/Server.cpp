/*
 * Runs the game's back-end services as an HTTP server on the loopback address, with their state in
 * an SQL store. Start opens the store, refills the authored tables from the content folder,
 * registers the routes and starts the listening thread; Stop ends the listening and keeps the
 * store for a later Start. Most calls are POSTs that pass through Serve, which applies faults,
 * resolves the session ticket, parses the body, runs the handler and turns thrown errors into JSON
 * answers. Fault rules, call counts and the stop flag are shared between request threads under
 * m_faultMutex.
 */
#include "services/Server.h"

#include "services/AnalyticsCollectors.h"
#include "services/RemoteConfigPublisher.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace services {

namespace {
// A refused call: status, a short code and a message for the body.
struct ApiError {
    int status;
    std::string code;
    std::string message;
};

Json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Unlike the request parsing in Serve, this throws on malformed JSON, which makes Start fail
    // with the parser's message.
    return Json::parse(in);
}

std::string RandomHex(size_t length, bool upper) {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out(length, '0');
    for (char& c : out) c = digits[gen() % 16];
    return out;
}

// Returns a reference into body, so the result lives no longer than the body does. A missing field
// and one of another type give the same 400 answer.
const std::string& Text(const Json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || !it->is_string())
        throw ApiError{400, "InvalidParams", std::string("missing text field \"") + field + "\""};
    return it->get_ref<const std::string&>();
}

// Accepts whole JSON numbers: 5 passes, while 5.0 and the text "5" are refused.
int64_t Integer(const Json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || !it->is_number_integer())
        throw ApiError{400, "InvalidParams", std::string("missing whole-number field \"") + field + "\""};
    return it->get<int64_t>();
}

std::string IsoTime(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // gmtime_r fills a local struct, so request threads do not share a buffer. The result is UTC:
    // 0 gives 1970-01-01T00:00:00Z.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

void Answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void AnswerError(httplib::Response& res, const ApiError& e) {
    Answer(res, e.status, Json{{"error", e.code}, {"message", e.message}});
}
}  // namespace

// A missing file leaves the fields empty, and a malformed one throws. The environment is applied
// last and wins over the file, even when a variable is set to an empty text.
ServiceSettings ServiceSettings::Load(const std::string& contentDir) {
    ServiceSettings s;
    const auto path = std::filesystem::path(contentDir) / "Settings.json";
    if (std::filesystem::exists(path)) {
        Json j = ReadJsonFile(path);
        s.titleId = j.value("titleId", "");
        s.timeDevelopmentToken = j.value("timeDevelopmentToken", "");
        s.timeProductionToken = j.value("timeProductionToken", "");
    }
    if (const char* v = std::getenv("ARVELLE_TITLE_ID")) s.titleId = v;
    if (const char* v = std::getenv("ARVELLE_TIME_TOKEN_DEV")) s.timeDevelopmentToken = v;
    if (const char* v = std::getenv("ARVELLE_TIME_TOKEN_PROD")) s.timeProductionToken = v;
    return s;
}

Server::Server(ServerOptions options) : m_options(std::move(options)) {
    if (m_options.contentDir.empty()) m_options.contentDir = DefaultContentDir();
}

Server::~Server() { Stop(); }

// The environment decides first, then the folder compiled into the program, then a path relative
// to the working directory.
std::string Server::DefaultContentDir() {
    if (const char* r = std::getenv("ARVELLE_RESOURCES")) return (std::filesystem::path(r) / "Backend").string();
#ifdef ARVELLE_RESOURCES_DIR
    return (std::filesystem::path(ARVELLE_RESOURCES_DIR) / "Backend").string();
#else
    return "resources/Backend";
#endif
}

std::string Server::url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

// The offset shifts the clock for everything here that asks Now: the /time answer, stored times
// and currency recharging. With an offset of 3600, a currency that gains one per 600 seconds sees
// six more periods. The offset is atomic because request threads read it.
int64_t Server::Now() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + m_clockOffset.load();
}

// Returns true at once when already running. On failure it returns false with the cause in
// m_error, and m_running stays false so that a later call can try again.
bool Server::Start() {
    if (m_running) return true;
    try {
        std::filesystem::create_directories(m_options.dataDir);
        // A store opened by an earlier Start is reused, while the settings and the authored
        // content below are read again each time.
        if (!m_store)
            m_store = std::make_unique<ServicesStore>((std::filesystem::path(m_options.dataDir) / "services.db").string());
        m_settings = ServiceSettings::Load(m_options.contentDir);
        Seed();
        m_remoteConfig = std::make_unique<RemoteConfigPublisher>(*m_store, m_options.contentDir);
    } catch (const std::exception& e) {
        m_error = e.what();
        return false;
    }
    m_http = std::make_unique<httplib::Server>();
    {
        std::lock_guard lock(m_faultMutex);
        // Reset for a restart after Stop; a flag left true would end injected delays at once.
        m_stopping = false;
    }
    Route("/login", &Server::Login);
    Route("/title-data", &Server::TitleData);
    Route("/catalog", &Server::Catalog);
    Route("/inventory", &Server::Inventory);
    Route("/currency/add", &Server::AddCurrency);
    Route("/currency/subtract", &Server::SubtractCurrency);
    Route("/statistics", &Server::Statistics);
    Route("/statistics/update", &Server::UpdateStatistics);
    Route("/player-data", &Server::PlayerData);
    Route("/player-data/update", &Server::UpdatePlayerData);
    Route("/news", &Server::News);
    Route("/events", &Server::Events);
    m_analytics = std::make_unique<AnalyticsCollectors>(*m_store, m_options.contentDir);
    // These routes do not pass through Serve, so they receive the fault check as a callback. It
    // also counts their calls.
    m_analytics->Register(*m_http, [this](const std::string& route, httplib::Response& res) { return ApplyFault(route, res); });
    m_remoteConfig->Register(*m_http, [this](const std::string& route, httplib::Response& res) { return ApplyFault(route, res); });
    m_http->Get("/time", [this](const httplib::Request& req, httplib::Response& res) {
        if (ApplyFault("/time", res)) return;
        const std::string token = req.get_header_value("Authorization");
        // The empty check comes first, so a request without the header cannot match a token that
        // was left unset.
        const bool known = !token.empty() &&
                           (token == m_settings.timeDevelopmentToken || token == m_settings.timeProductionToken);
        if (!known) {
            res.status = 401;
            res.set_content("unknown token", "text/plain");
            return;
        }
        res.set_content(std::to_string(Now()), "text/plain");
    });
    m_http->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // An answer that already has a body, such as a handler's own 404, is kept; the text here
        // is for paths without a route.
        if (res.status == 404 && res.body.empty())
            AnswerError(res, ApiError{404, "UnknownRoute", "no route " + req.method + " " + req.path});
    });
    m_http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        AnswerError(res, ApiError{500, "InternalError", "the call failed inside the services"});
    });

    // Port 0 lets the system choose a free port, which url() then reports. A failed bind gives -1
    // in both branches and is handled below.
    if (m_options.port == 0) {
        m_port = m_http->bind_to_any_port("127.0.0.1");
    } else {
        m_port = m_http->bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1;
    }
    if (m_port <= 0) {
        m_error = "cannot listen on 127.0.0.1:" + std::to_string(m_options.port);
        m_http.reset();
        m_port = 0;
        return false;
    }
    m_running = true;
    // Set when the listening thread returns, so the wait below also ends if listening fails before
    // the server reports that it is running. It is shared so that it lives as long as either side
    // needs it.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_thread = std::thread([this, ended] {
        m_http->listen_after_bind();
        *ended = true;
    });
    // A stop before the accept loop runs would be lost: wait for it.
    while (!m_http->is_running() && !*ended) std::this_thread::sleep_for(std::chrono::microseconds(50));
    return true;
}

void Server::Stop() {
    if (!m_running) return;
    {
        // The flag changes under the mutex that the delay waits with; otherwise a handler could
        // test it, miss the notification and sleep on for its full time.
        std::lock_guard lock(m_faultMutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    m_http->stop();
    // The listening thread uses m_http, so it has to end before the server object is destroyed.
    if (m_thread.joinable()) m_thread.join();
    m_http.reset();
    m_running = false;
}

// Replaces the authored tables with the content files on every Start. Player tables are not
// touched, so accounts and balances keep their rows while definitions change around them.
void Server::Seed() {
    const std::filesystem::path dir(m_options.contentDir);
    // All four files are read before the first DELETE, so a missing or malformed file throws while
    // the old rows are still there.
    const Json title = ReadJsonFile(dir / "TitleData.json");
    const Json catalog = ReadJsonFile(dir / "Catalog.json");
    const Json currencies = ReadJsonFile(dir / "Currencies.json");
    const Json news = ReadJsonFile(dir / "News.json");
    m_store->Transaction([&] {
        m_store->Exec("DELETE FROM title_data");
        // Texts are stored as they are and other values as JSON text, so the number 5 becomes the
        // text 5 in the TitleData answer.
        for (auto& [key, value] : title.items())
            m_store->Exec("INSERT INTO title_data (key, value) VALUES (?, ?)",
                          {key, value.is_string() ? value.get<std::string>() : value.dump()});
        m_store->Exec("DELETE FROM catalog");
        for (const Json& c : catalog.at("catalogs"))
            for (const Json& item : c.at("items"))
                m_store->Exec("INSERT INTO catalog (version, item_id, item) VALUES (?, ?, ?)",
                              {c.at("version").get<std::string>(), item.at("itemId").get<std::string>(), item.dump()});
        m_store->Exec("DELETE FROM currency_defs");
        // Omitted numbers default to 0. A recharge period of 0 marks a currency that does not
        // recharge, and Recharge leaves it out.
        for (const Json& c : currencies.at("currencies"))
            m_store->Exec(
                "INSERT INTO currency_defs (code, initial, recharge_max, recharge_seconds) VALUES (?, ?, ?, ?)",
                {c.at("code").get<std::string>(), c.value("initial", int64_t{0}), c.value("rechargeMax", int64_t{0}),
                 c.value("rechargeSeconds", int64_t{0})});
        m_store->Exec("DELETE FROM news");
        // Numbers the entries 0, 1, 2 in file order, which is the order News answers them in.
        int64_t position = 0;
        for (const Json& n : news.at("news"))
            m_store->Exec("INSERT INTO news (news_id, title, body, timestamp, position) VALUES (?, ?, ?, ?, ?)",
                          {n.at("newsId").get<std::string>(), n.value("title", ""), n.value("body", ""),
                           n.value("timestamp", ""), position++});
    });
}

// Every path registered here except /login needs a session ticket, because login is the call that
// hands one out.
void Server::Route(const std::string& path, Handler handler) {
    const bool needsTicket = path != "/login";
    m_http->Post(path, [this, handler, needsTicket](const httplib::Request& req, httplib::Response& res) {
        Serve(req, res, handler, needsTicket);
    });
}

// Replaces an earlier rule for the same route. A count of 2 affects the next two calls; a count of
// 0 or less stays until it is replaced or cleared.
void Server::InjectFault(const std::string& route, Fault fault, int count, int status, double seconds) {
    std::lock_guard lock(m_faultMutex);
    m_faults[route] = FaultRule{fault, count, status, seconds};
}

void Server::ClearFaults() {
    std::lock_guard lock(m_faultMutex);
    m_faults.clear();
}

// Counts the calls that reached ApplyFault, including those a fault then answered; a route not
// called yet gives 0.
int Server::Calls(const std::string& route) const {
    std::lock_guard lock(m_faultMutex);
    auto it = m_calls.find(route);
    return it == m_calls.end() ? 0 : it->second;
}

// Returns true when res already holds the answer and the caller must stop. It is called before
// tickets and bodies are looked at, so a fault shows even for a request that would be refused.
bool Server::ApplyFault(const std::string& route, httplib::Response& res) {
    std::unique_lock lock(m_faultMutex);
    ++m_calls[route];
    auto it = m_faults.find(route);
    if (it == m_faults.end()) return false;
    // The rule is copied because the next line may erase the entry that it points to. With one
    // call remaining, the count drops to 0 and the rule is gone before this last fault is
    // answered.
    FaultRule rule = it->second;
    if (rule.remaining > 0 && --it->second.remaining == 0) m_faults.erase(it);
    switch (rule.fault) {
        case Fault::Error:
            lock.unlock();
            AnswerError(res, ApiError{rule.status, "InjectedFault", "fault injected for " + route});
            return true;
        // wait_for releases the mutex while it sleeps, so other requests can still pass through
        // ApplyFault during the delay.
        case Fault::Delay:
            // Past the caller's time-out; a stop ends the wait at once.
            m_stopSignal.wait_for(lock, std::chrono::duration<double>(rule.seconds), [this] { return m_stopping; });
            lock.unlock();
            AnswerError(res, ApiError{504, "InjectedFault", "delayed answer for " + route});
            return true;
        case Fault::Refuse:
        case Fault::Drop:
            // The connection closes before an answer is complete: a transport failure for the caller.
            lock.unlock();
            res.status = 200;
            // The answer announces 64 bytes, but the provider reports failure before writing one,
            // which makes the HTTP library abandon the response.
            res.set_content_provider(
                64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return true;
    }
    return false;
}

// An empty result stands for both a missing and an unknown ticket, and Serve answers 401 for
// either.
std::string Server::PlayerOfTicket(const std::string& ticket) {
    if (ticket.empty()) return {};
    auto rows = m_store->Query("SELECT player_id FROM sessions WHERE ticket = ?", {ticket});
    return rows.empty() ? std::string() : rows[0]["player_id"].get<std::string>();
}

void Server::Serve(const httplib::Request& req, httplib::Response& res, Handler handler, bool needsTicket) {
    if (ApplyFault(req.path, res)) return;
    try {
        std::string playerId;
        if (needsTicket) {
            playerId = PlayerOfTicket(req.get_header_value("X-Session-Ticket"));
            if (playerId.empty()) throw ApiError{401, "NotAuthenticated", "missing or unknown session ticket"};
        }
        // An empty request body counts as an empty object, so calls without parameters may send
        // nothing. Malformed text gives a discarded value here instead of an exception.
        Json body = req.body.empty() ? Json::object() : Json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) throw ApiError{400, "InvalidRequest", "the body is not a JSON object"};
        // The handler returns its complete answer before res is written, so one that throws leaves
        // no partial success behind in the response.
        Answer(res, 200, (this->*handler)(playerId, body));
    } catch (const ApiError& e) {
        AnswerError(res, e);
    } catch (const Json::exception& e) {
        // Reached when a field has an unexpected type, for example a text in createAccount. The
        // clause has to stand before std::exception, the base class, or these calls would be
        // answered with 500.
        AnswerError(res, ApiError{400, "InvalidParams", e.what()});
    } catch (const std::exception&) {
        AnswerError(res, ApiError{500, "InternalError", "the call failed inside the services"});
    }
}

// Finds or creates the account for a login id and opens a new session. Each successful login adds
// another ticket and leaves earlier ones in place.
Json Server::Login(const std::string&, const Json& body) {
    std::string kind, id;
    for (const char* field : {"customId", "androidDeviceId", "iosDeviceId"})
        if (body.contains(field)) {
            // A later field in the list replaces an earlier one, so a body with both customId and
            // iosDeviceId logs in with the latter.
            kind = field;
            id = Text(body, field);
        }
    if (id.empty()) throw ApiError{400, "InvalidParams", "a login needs a customId, androidDeviceId or iosDeviceId"};
    if (body.contains("titleId") && Text(body, "titleId") != m_settings.titleId)
        throw ApiError{400, "InvalidTitleId", "unknown title id"};
    const bool create = body.value("createAccount", false);
    // The kind is part of the key, so customId:abc and iosDeviceId:abc are two different accounts.
    const std::string loginId = kind + ":" + id;
    const int64_t now = Now();
    return m_store->Transaction([&] {
        auto rows = m_store->Query("SELECT player_id FROM players WHERE login_id = ?", {loginId});
        bool created = false;
        std::string playerId;
        if (rows.empty()) {
            if (!create) throw ApiError{404, "AccountNotFound", "no account for this id"};
            playerId = RandomHex(16, true);
            m_store->Exec("INSERT INTO players (player_id, login_id, created) VALUES (?, ?, ?)", {playerId, loginId, now});
            // Gives the new player one row per defined currency with its starting balance, and
            // starts the recharge clock at the time of creation.
            m_store->Exec(
                "INSERT INTO currencies (player_id, code, balance, recharge_from) "
                "SELECT ?, code, initial, ? FROM currency_defs",
                {playerId, now});
            created = true;
        } else {
            playerId = rows[0]["player_id"].get<std::string>();
        }
        const std::string ticket = RandomHex(32, false);
        m_store->Exec("INSERT INTO sessions (ticket, player_id, created) VALUES (?, ?, ?)", {ticket, playerId, now});
        return Json{{"playerId", playerId}, {"sessionTicket", ticket}, {"newlyCreated", created}};
    });
}

Json Server::TitleData(const std::string&, const Json&) {
    Json data = Json::object();
    // The values are passed on as the texts that Seed stored; they are not parsed back into JSON.
    for (auto& row : m_store->Query("SELECT key, value FROM title_data")) data[row["key"].get<std::string>()] = row["value"];
    return Json{{"data", data}};
}

Json Server::Catalog(const std::string&, const Json& body) {
    const std::string& version = Text(body, "version");
    // Sorting by rowid keeps the items in the order in which Seed inserted them from the file.
    auto rows = m_store->Query("SELECT item FROM catalog WHERE version = ? ORDER BY rowid", {version});
    // A version is known through its items, so one without items is answered as unknown too.
    if (rows.empty()) throw ApiError{404, "UnknownCatalog", "no catalog of version " + version};
    Json items = Json::array();
    for (auto& row : rows) items.push_back(Json::parse(row["item"].get<std::string>()));
    return Json{{"version", version}, {"items", items}};
}

// Recharging currencies grow by one per period up to their maximum, from the
// time the balance was last below it.
void Server::Recharge(const std::string& playerId, int64_t now) {
    // The condition on recharge_seconds also protects the division below from a period of 0.
    auto rows = m_store->Query(
        "SELECT c.code, c.balance, c.recharge_from, d.recharge_max, d.recharge_seconds FROM currencies c "
        "JOIN currency_defs d ON d.code = c.code WHERE c.player_id = ? AND d.recharge_seconds > 0",
        {playerId});
    for (auto& row : rows) {
        int64_t balance = row["balance"], from = row["recharge_from"];
        const int64_t max = row["recharge_max"], period = row["recharge_seconds"];
        // AddCurrency may lift a balance above the maximum. At or above it the clock is moved
        // along to now, so a full currency saves up no time for later.
        if (balance >= max) {
            from = now;
        } else if (now > from) {
            // With a maximum of 5, a period of 600, a balance of 2 and a start at 1000, the time
            // 2500 gives 1500 / 600 = 2 steps and a balance of 4.
            const int64_t steps = (now - from) / period;
            const int64_t grant = std::min(steps, max - balance);
            balance += grant;
            // Whole periods are consumed and the rest carries over: in that example the start
            // becomes 2200, so 300 seconds already count towards the next unit. When the maximum
            // is reached the rest is dropped.
            from = balance >= max ? now : from + steps * period;
        }
        m_store->Exec("UPDATE currencies SET balance = ?, recharge_from = ? WHERE player_id = ? AND code = ?",
                      {balance, from, playerId, row["code"].get<std::string>()});
    }
}

Json Server::Inventory(const std::string& playerId, const Json&) {
    const int64_t now = Now();
    return m_store->Transaction([&] {
        // Recharging comes first, so the balances and times read below include the periods that
        // have passed.
        Recharge(playerId, now);
        Json balances = Json::object(), recharge = Json::object();
        // The LEFT JOIN keeps balances whose currency is no longer defined. Their recharge columns
        // are null, which the check in the loop needs to handle before reading them as numbers.
        auto rows = m_store->Query(
            "SELECT c.code, c.balance, c.recharge_from, d.recharge_max, d.recharge_seconds FROM currencies c "
            "LEFT JOIN currency_defs d ON d.code = c.code WHERE c.player_id = ? ORDER BY c.code",
            {playerId});
        for (auto& row : rows) {
            const std::string code = row["code"];
            balances[code] = row["balance"];
            if (!row["recharge_seconds"].is_null() && row["recharge_seconds"].get<int64_t>() > 0) {
                const int64_t period = row["recharge_seconds"], from = row["recharge_from"];
                const int64_t balance = row["balance"], max = row["recharge_max"];
                // With a start at 2200, a period of 600 and the time 2500, the next unit comes at
                // 2800, in 300 seconds. A full currency reports now and 0 seconds.
                const int64_t next = balance >= max ? now : from + period;
                recharge[code] = Json{{"rechargeMax", max},
                                      {"rechargeTime", IsoTime(next)},
                                      {"secondsToRecharge", balance >= max ? 0 : std::max<int64_t>(0, next - now)}};
            }
        }
        return Json{{"virtualCurrency", balances}, {"rechargeTimes", recharge}};
    });
}

Json Server::AddCurrency(const std::string& playerId, const Json& body) { return ChangeCurrency(playerId, body, +1); }
Json Server::SubtractCurrency(const std::string& playerId, const Json& body) {
    return ChangeCurrency(playerId, body, -1);
}

// A change carrying a changeId is applied once: a repeat answers the first result.
Json Server::ChangeCurrency(const std::string& playerId, const Json& body, int sign) {
    // Shared by adding and subtracting. The amount in the body is never negative and sign gives
    // the direction, so a caller cannot turn one operation into the other.
    const std::string& code = Text(body, "code");
    const int64_t amount = Integer(body, "amount");
    if (amount < 0) throw ApiError{400, "InvalidParams", "the amount must not be negative"};
    // An empty changeId is treated like a missing one, and the change is then applied on every
    // call.
    const std::string changeId = body.contains("changeId") ? Text(body, "changeId") : std::string();
    const int64_t now = Now();
    return m_store->Transaction([&] {
        // Add 50 to 100 with an id and the answer is 150; after 30 are spent, sending the same id
        // again still answers 150, marked as repeated, and the balance stays 120. The stored
        // result is returned without comparing the new code or amount.
        if (!changeId.empty()) {
            auto seen = m_store->Query(
                "SELECT code, amount, balance FROM currency_changes WHERE player_id = ? AND change_id = ?",
                {playerId, changeId});
            if (!seen.empty())
                return Json{{"code", seen[0]["code"]}, {"balance", seen[0]["balance"]}, {"change", seen[0]["amount"]},
                            {"repeated", true}};
        }
        if (m_store->Query("SELECT 1 FROM currency_defs WHERE code = ?", {code}).empty())
            throw ApiError{400, "UnknownCurrency", "no virtual currency \"" + code + "\""};
        // Periods that have passed are credited before the change, so a player can spend units
        // earned since the last call, and the upsert below compares an up-to-date balance with the
        // maximum.
        Recharge(playerId, now);
        auto rows = m_store->Query("SELECT balance FROM currencies WHERE player_id = ? AND code = ?", {playerId, code});
        // A player may have no row for a currency defined after the account was created; the
        // balance then counts as 0 and the upsert below creates the row.
        const int64_t before = rows.empty() ? 0 : rows[0]["balance"].get<int64_t>();
        const int64_t after = before + sign * amount;
        // Thrown before the change is recorded, so the same changeId can be tried again once the
        // balance is high enough.
        if (after < 0) throw ApiError{409, "InsufficientFunds", "the balance of " + code + " is too low"};
        // A balance that drops below a recharge maximum starts its period now.
        m_store->Exec(
            "INSERT INTO currencies (player_id, code, balance, recharge_from) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (player_id, code) DO UPDATE SET balance = excluded.balance, recharge_from = CASE "
            "WHEN currencies.balance >= (SELECT recharge_max FROM currency_defs WHERE code = excluded.code) "
            "THEN excluded.recharge_from ELSE currencies.recharge_from END",
            {playerId, code, after, now});
        // The signed amount and the resulting balance are stored for a repeat to answer, so
        // subtracting 30 is kept as -30. This belongs in the same transaction as the balance, or a
        // repeat could be applied twice.
        if (!changeId.empty())
            m_store->Exec(
                "INSERT INTO currency_changes (player_id, change_id, code, amount, balance) VALUES (?, ?, ?, ?, ?)",
                {playerId, changeId, code, sign * amount, after});
        return Json{{"code", code}, {"balance", after}, {"change", sign * amount}};
    });
}

Json Server::Statistics(const std::string& playerId, const Json&) {
    Json list = Json::array();
    // The rows go into the answer as they are, so the column names in this query are also the
    // field names that callers see.
    for (auto& row : m_store->Query("SELECT name, value, version FROM statistics WHERE player_id = ? ORDER BY name",
                                    {playerId}))
        list.push_back(row);
    return Json{{"statistics", list}};
}

// Sets each listed statistic to the given value; it does not add to the old one. The version
// starts at 1 and rises with every write, even of an equal value: a new statistic listed with 5
// and then 9 ends at 9 with version 2.
Json Server::UpdateStatistics(const std::string& playerId, const Json& body) {
    auto it = body.find("statistics");
    if (it == body.end() || !it->is_array()) throw ApiError{400, "InvalidParams", "missing list \"statistics\""};
    for (const Json& s : *it)
        if (!s.is_object()) throw ApiError{400, "InvalidParams", "a statistic is not an object"};
    // The entries share one transaction. Their name and value fields are checked as each one is
    // written.
    m_store->Transaction([&] {
        for (const Json& s : *it)
            m_store->Exec(
                "INSERT INTO statistics (player_id, name, value, version) VALUES (?, ?, ?, 1) "
                "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, version = statistics.version + 1",
                {playerId, Text(s, "name"), Integer(s, "value")});
    });
    return Json::object();
}

Json Server::PlayerData(const std::string& playerId, const Json&) {
    Json list = Json::array();
    // seq follows the order in which the keys were first written, so updating a value does not
    // move its entry.
    for (auto& row : m_store->Query("SELECT key, value, updated FROM player_data WHERE player_id = ? ORDER BY seq",
                                    {playerId}))
        list.push_back(Json{{"key", row["key"]}, {"value", row["value"]}, {"updated", IsoTime(row["updated"])}});
    return Json{{"data", list}};
}

Json Server::UpdatePlayerData(const std::string& playerId, const Json& body) {
    auto it = body.find("data");
    if (it == body.end() || !it->is_object()) throw ApiError{400, "InvalidParams", "missing object \"data\""};
    // All entries are checked before the first write. A null value is refused like any other value
    // that is not a text, so this call does not remove keys.
    for (auto& [key, value] : it->items())
        if (!value.is_string() || key.empty()) throw ApiError{400, "InvalidParams", "player data values are texts"};
    const int64_t now = Now();
    m_store->Transaction([&] {
        // A new key gets the player's highest seq plus one, 1 for the first. After keys with 1 and
        // 2, a third gets 3, while rewriting the first changes its value and time and leaves it at
        // 1.
        for (auto& [key, value] : it->items())
            m_store->Exec(
                "INSERT INTO player_data (player_id, key, value, updated, seq) VALUES (?, ?, ?, ?, "
                "(SELECT COALESCE(MAX(seq), 0) + 1 FROM player_data WHERE player_id = ?)) "
                "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, updated = excluded.updated",
                {playerId, key, value.get<std::string>(), now, playerId});
    });
    return Json::object();
}

Json Server::News(const std::string&, const Json&) {
    Json list = Json::array();
    // The timestamp is authored text and is passed through; the order comes from the position in
    // the file, not from that time.
    for (auto& row : m_store->Query("SELECT news_id, title, body, timestamp FROM news ORDER BY position"))
        list.push_back(Json{{"newsId", row["news_id"]}, {"title", row["title"]}, {"body", row["body"]},
                            {"timestamp", row["timestamp"]}});
    return Json{{"news", list}};
}

Json Server::Events(const std::string& playerId, const Json& body) {
    const std::string& name = Text(body, "eventName");
    auto it = body.find("body");
    // A missing body is stored as an empty object, and any other JSON value as its text. Each call
    // adds a row, so an event sent twice is kept twice.
    const std::string payload = it == body.end() ? "{}" : it->dump();
    m_store->Exec("INSERT INTO events (player_id, name, body, received) VALUES (?, ?, ?, ?)",
                  {playerId, name, payload, Now()});
    return Json::object();
}

}  // namespace services
