/*
 * Turns a route and a JSON body into a POST through WebRequest and sorts the answer into one of
 * two callbacks. Address, title id, ticket and time-out live in one process-wide State; Call reads
 * what it needs when it is made, so a later setter does not change a request already sent. The
 * title id is stored and handed back, but Call does not send it.
 */
#include "platform/backend/BackendClient.h"

#include <utility>

#include "engine/Player.h"
#include "platform/backend/WebRequest.h"

namespace platform::backend {

namespace {
struct State {
    std::string url;
    std::string titleId;
    std::string ticket;
    double timeout = 10;
};
State& S() {
    static State s;
    return s;
}
const bool kReset = (engine::EngineReset::Register("BackendClient", [] { BackendClient::ResetForTests(); }), true);
}  // namespace

// A 503 without a readable body on route "/login" gives "/login failed: HTTP 503
// ServiceUnavailable".
std::string BackendError::GenerateErrorReport() const {
    std::string out = route + " failed: ";
    out += httpStatus ? "HTTP " + std::to_string(httpStatus) : std::string("no answer");
    if (!error.empty()) out += " " + error;
    if (!errorMessage.empty()) out += ": " + errorMessage;
    return out;
}

void BackendClient::SetServiceUrl(std::string url) { S().url = std::move(url); }
const std::string& BackendClient::ServiceUrl() { return S().url; }
const std::string& BackendClient::TitleId() { return S().titleId; }
void BackendClient::SetTitleId(std::string titleId) { S().titleId = std::move(titleId); }
const std::string& BackendClient::SessionTicket() { return S().ticket; }
void BackendClient::SetSessionTicket(std::string ticket) { S().ticket = std::move(ticket); }
double BackendClient::TimeoutSeconds() { return S().timeout; }
void BackendClient::SetTimeoutSeconds(double seconds) { S().timeout = seconds; }
void BackendClient::ResetForTests() { S() = State{}; }

void BackendClient::Call(const std::string& route, engine::Json body, Success onSuccess, Failure onFailure) {
    WebRequestOptions request;
    request.method = "POST";
    // Without an address the request fails like an unreachable host, on a later frame.
    request.url = S().url.empty() ? "unset://" : S().url + route;
    request.body = body.dump();
    request.timeoutSeconds = S().timeout;
    // An empty ticket leaves the header out, as before login.
    if (!S().ticket.empty()) request.headers["X-Session-Ticket"] = S().ticket;
    // The handler runs after Call has returned, so it owns copies of the route and both callbacks.
    WebRequest::Send(std::move(request), [route, onSuccess = std::move(onSuccess),
                                       onFailure = std::move(onFailure)](const WebResponse& r) {
        if (r.status == 200) {
            engine::Json answer = engine::Json::parse(r.body, nullptr, false);
            // Success needs a 200 whose body is a JSON object; a 200 with "[]" or broken JSON
            // falls through and is reported as InvalidAnswer.
            if (!answer.is_discarded() && answer.is_object()) {
                if (onSuccess) onSuccess(answer);
                return;
            }
        }
        BackendError e;
        e.route = route;
        e.httpStatus = r.status;
        if (r.status == 0) {
            e.error = "ConnectionError";
            e.errorMessage = r.error;
        } else {
            engine::Json answer = engine::Json::parse(r.body, nullptr, false);
            // Unreadable JSON yields a discarded value, which is no object, so both texts stay
            // empty and the fallback code below is chosen.
            if (answer.is_object()) {
                e.error = answer.value("error", "");
                e.errorMessage = answer.value("message", "");
            }
            if (e.error.empty()) e.error = r.status == 200 ? "InvalidAnswer" : "ServiceUnavailable";
        }
        if (onFailure) onFailure(e);
    });
}

}  // namespace platform::backend
