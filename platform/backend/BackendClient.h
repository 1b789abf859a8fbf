#pragma once
// The hosted game-backend client's stand-in: one call per route of the local
// services, JSON in and out. Each call runs through the web request, so its
// one handler (success or failure, never both) runs on the main thread on a
// later frame. Every call after login carries the session ticket.
#include <functional>
#include <string>

#include "engine/Reflection.h"

namespace platform::backend {

struct BackendError {
    std::string error;         // short code: the services' own, or "ConnectionError" / "ServiceUnavailable"
    int httpStatus = 0;        // 0 when no answer arrived
    std::string errorMessage;  // the services' message or the transport's error text
    std::string route;
    // The full report for the log: route, status, code and message.
    std::string GenerateErrorReport() const;
    bool transportFailure() const { return httpStatus == 0 || httpStatus >= 500; }
};

class BackendClient {
public:
    using Success = std::function<void(const engine::Json&)>;
    using Failure = std::function<void(const BackendError&)>;

    // "http://127.0.0.1:PORT"; empty until the runner knows the services.
    static void SetServiceUrl(std::string url);
    static const std::string& ServiceUrl();
    // The client's settings: the title id (empty until set).
    static const std::string& TitleId();
    static void SetTitleId(std::string titleId);
    static const std::string& SessionTicket();
    static void SetSessionTicket(std::string ticket);
    static double TimeoutSeconds();
    static void SetTimeoutSeconds(double seconds);

    static void Call(const std::string& route, engine::Json body, Success onSuccess, Failure onFailure);

    static void ResetForTests();
};

}  // namespace platform::backend
