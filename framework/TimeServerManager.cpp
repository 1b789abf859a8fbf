/*
 * Keeps an estimate of server time as the device clock plus a stored difference, and refreshes it
 * through a chain of routines. RequestRoutine fetches the time; a good answer passes through
 * SetServerTime and SetDifference, a failed one leads to RetryDelayRoutine, which asks again.
 * While requestRoutine is set, RequestServerTime does nothing, so code that wants a new request
 * must empty the slot first. SetIsConnected answers the waiting connectivity questions, from a
 * request's result or when the answer window runs out. Any focus change marks the time as not
 * secure until a new answer is accepted.
 */
#include "framework/TimeServerManager.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "framework/DateTimeUtils.h"
#include "framework/PauseManager.h"
#include "framework/QConfigs.h"
#include "framework/RoutineManager.h"
#include "platform/backend/WebRequest.h"

namespace QMX {

namespace {
int64_t DeviceUnixSeconds() {
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return DateTimeUtils::ToTimestamp(DateTimeUtils::DateTime(now.time_since_epoch()));
}

// Decimal text with an optional sign and surrounding white space.
std::optional<int64_t> ParseInt64(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    // The first test catches text without digits, the second a number outside 64 bits. After that
    // only white space may follow: "1700000000\n" passes, "12a" does not.
    if (end == begin || errno == ERANGE) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0') return std::nullopt;
    return static_cast<int64_t>(v);
}
}  // namespace

TimeServerManager::TimeServerManager() {
    auto configs = QConfigs::GetConfigsByBaseClass<TimeServerConfig>();
    if (!configs.empty()) config = configs.front();
    // config must be set before the first request below, because RequestRoutine reads the address,
    // token and timeout from it.
    if (!config) {
        defaultConfig = std::make_unique<TimeServerConfig>();
        config = defaultConfig.get();
    }
    // The difference from the last run gives a usable estimate before the first answer, but
    // isTimeSecure stays false until then.
    serverTimeDiff = static_cast<int64_t>(engine::PlayerPrefs::GetFloat(SERVER_DIFF_KEY, 0.f));
    RequestServerTime();
    if (PauseManager* pause = PauseManager::Instance())
        focusToken = pause->OnApplicationFocusChange.Subscribe([this](bool f) { HandleApplicationFocus(f); });
    recheckRoutine = RoutineManager::StartRoutine(RecheckRoutine());
}

TimeServerManager::~TimeServerManager() {
    *alive = false;
    if (PauseManager* pause = PauseManager::Instance()) pause->OnApplicationFocusChange.Unsubscribe(focusToken);
    RoutineManager::StopRoutine(requestRoutine);
    RoutineManager::StopRoutine(internetRoutine);
    RoutineManager::StopRoutine(recheckRoutine);
}

int64_t TimeServerManager::GetServerTime() const { return DeviceUnixSeconds() + serverTimeDiff; }

bool TimeServerManager::CachedInternetConnectionStatus() const {
    return isConnected && engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void TimeServerManager::RequestServerTime() {
    if (requestRoutine) return;
    didEnterBackground = false;
    // Counted at the start of a request, so the first failure already sees 1. Only an answer that
    // parses sets it back to 0.
    retryConnectionTimes += 1;
    requestRoutine = RoutineManager::StartRoutine(RequestRoutine());
}

int TimeServerManager::GetReconnectDelayTime() const {
    // With the default delays, counts 1 to 9 wait 2 seconds, 10 to 14 wait 5 seconds, and 15 or
    // more wait 15 seconds.
    if (retryConnectionTimes < SHORT_RETRY_TIMEOUT_COUNT) return config->ShortRetryDelayInSeconds();
    if (retryConnectionTimes < SHORT_RETRY_TIMEOUT_COUNT + MEDIUM_RETRY_TIMEOUT_COUNT)
        return config->MediumRetryDelayInSeconds();
    return config->LongRetryDelayInSeconds();
}

engine::Routine TimeServerManager::RequestRoutine() {
    platform::WebRequestOptions request;
    request.url = config->ServerUrl();
    request.headers["Authorization"] = config->AuthorizationToken();
    request.timeoutSeconds = config->ConnectionTimeoutInSeconds();
    auto result = std::make_shared<std::optional<platform::WebResponse>>();
    // The callback shares ownership of result and does not touch this object, so a response that
    // arrives after the routine was stopped still has a valid place to go.
    platform::WebRequest::Send(std::move(request), [result](const platform::WebResponse& r) { *result = r; });
    std::shared_ptr<bool> stillAlive = alive;
    // The frame owns result; the wait reads it through a plain pointer.
    const std::optional<platform::WebResponse>* answer = result.get();
    co_await engine::WaitUntil([answer] { return answer->has_value(); });
    // Tested through the local copy of the pointer, before any member is used after the wait.
    if (!*stillAlive) co_return;
    const platform::WebResponse& r = **answer;
    if (!r.networkError() && !r.httpError()) {
        // Emptied first, because SetServerTime may call RequestServerTime, which returns at once
        // while the slot is taken.
        requestRoutine = {};
        SetServerTime(r.body);
        co_return;
    }
    engine::Debug::LogWarning("Error (" + std::to_string(r.status) + ") server connection: " +
                              (r.error.empty() ? r.body : r.error));
    StopAnswerWindow();
    // An HTTP error still proves that a server was reached, so it counts as connected; a network
    // error does not.
    SetIsConnected(r.httpError());
    requestRoutine = RoutineManager::StartRoutine(RetryDelayRoutine());
}

engine::Routine TimeServerManager::RetryDelayRoutine() {
    co_await engine::WaitForSecondsRealtime(static_cast<float>(GetReconnectDelayTime()));
    // This routine occupies the slot itself and must release it, or the call below would do
    // nothing and the retries would end.
    requestRoutine = {};
    RequestServerTime();
}

void TimeServerManager::SetServerTime(const std::string& body) {
    // Focus was lost while the request was under way, so its answer is dropped and a new one
    // requested. RequestServerTime clears the flag, which lets the next answer through.
    if (didEnterBackground) {
        RequestServerTime();
        return;
    }
    StopAnswerWindow();
    if (std::optional<int64_t> value = ParseInt64(body)) {
        SetDifference(*value - DeviceUnixSeconds());
        retryConnectionTimes = 0;
        SetIsTimeSecure(true);
        SetIsConnected(true);
        return;
    }
    engine::Debug::LogWarning("Error parsing server date");
    // Unreadable text still came from a server, so the connection counts as up, while the retry
    // count keeps growing towards the longer delays.
    SetIsConnected(true);
    requestRoutine = RoutineManager::StartRoutine(RetryDelayRoutine());
}

void TimeServerManager::SetDifference(int64_t difference) {
    engine::PlayerPrefs::SetFloat(SERVER_DIFF_KEY, static_cast<float>(difference));
    serverTimeDiff = difference;
    const int64_t threshold = config->DetectDifferenceMinSeconds();
    // A threshold below 1, such as the default 0, turns the check off. There must also be an
    // earlier answer to compare with: with a threshold of 60, a change from 100 to 400 reports
    // 300.
    if (threshold >= 1 && cachedServerTimeDiff) {
        const int64_t d = std::llabs(std::llabs(*cachedServerTimeDiff) - std::llabs(difference));
        if (d > threshold) OnServerTimeCheatDetected.Invoke(d);
    }
    cachedServerTimeDiff = difference;
}

void TimeServerManager::HandleApplicationFocus(bool hasFocus) {
    engine::Debug::Log("HandleApplicationFocus " + std::string(hasFocus ? "True" : "False"));
    SetIsTimeSecure(false);
    if (hasFocus) {
        RequestServerTime();
    } else {
        didEnterBackground = true;
        // Without the old value, the first answer after a return to the foreground only sets a new
        // base for comparison and reports no jump.
        cachedServerTimeDiff.reset();
    }
}

void TimeServerManager::CheckInternetConnection(std::function<void(bool)> responseHandler) {
    internetConnectionEventsToSend.push_back(std::move(responseHandler));
    // With a free slot the new request will bring the answer. If a request or a retry delay is
    // already running, the window limits the wait; further questions join the one that is open.
    if (!requestRoutine) {
        RequestServerTime();
        return;
    }
    if (!internetRoutine) internetRoutine = RoutineManager::StartRoutine(AnswerWindowRoutine());
}

engine::Routine TimeServerManager::AnswerWindowRoutine() {
    co_await engine::WaitForSeconds(static_cast<float>(config->ICMaxResponseTime()));
    // Emptied before the handlers run, so that a handler which asks again can open a new window.
    internetRoutine = {};
    SetIsConnected(false);
}

// An answer settles the question the window was waiting for.
void TimeServerManager::StopAnswerWindow() {
    if (!internetRoutine) return;
    RoutineManager::StopRoutine(internetRoutine);
    internetRoutine = {};
}

engine::Routine TimeServerManager::RecheckRoutine() {
    for (;;) {
        // Read anew in each round, so a change of network takes effect after the current wait.
        // With the defaults this is 60 seconds on carrier data and 300 otherwise.
        const bool carrier =
            engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaCarrierDataNetwork;
        co_await engine::WaitForSeconds(
            static_cast<float>(carrier ? config->ICCheckTimeOnCarrierInMinutes() : config->ICCheckTimeOnWIFIInMinutes()));
        RequestServerTime();
    }
}

void TimeServerManager::SetIsConnected(bool value) {
    if (value != isConnected) OnInternetConnectionStatusChange.Invoke(value);
    // The list is moved out first, so a handler that calls CheckInternetConnection adds to the
    // fresh list and not to the one being walked. Event listeners and handlers run before
    // isConnected changes and still read the old value from it.
    auto waiting = std::move(internetConnectionEventsToSend);
    internetConnectionEventsToSend.clear();
    for (auto& handler : waiting)
        if (handler) handler(value);
    isConnected = value;
}

void TimeServerManager::SetIsTimeSecure(bool value) {
    if (value == isTimeSecure) return;
    isTimeSecure = value;
    OnServerTimeSecure.Invoke(value);
}

}  // namespace QMX
