#pragma once
// The engine's web request: HTTP off the main thread. Each request runs on a
// small shared pool of workers; its one completion handler runs on the main
// thread at the start of a later frame, never inside the caller's stack. The
// time-out is wall-clock seconds and covers connecting and each read or write.
// A frame never waits on the network.
#include <functional>
#include <map>
#include <string>

namespace platform {

struct WebResponse {
    int status = 0;     // HTTP status; 0 when no answer arrived
    std::string body;   // the downloaded body
    std::string error;  // the transport's error text when no answer arrived
    bool networkError() const { return status == 0; }
    bool httpError() const { return status >= 400; }
};

struct WebRequestOptions {
    std::string method = "GET";  // GET or POST
    std::string url;             // http://host:port/path
    std::map<std::string, std::string> headers;
    std::string body;
    std::string contentType = "application/json";
    double timeoutSeconds = 5;
};

class WebRequest {
public:
    using Done = std::function<void(const WebResponse&)>;
    static void Send(WebRequestOptions request, Done done);

    // Requests whose answers have not yet been handed to the main thread.
    static int InFlight();
    // Blocks the calling thread (wall clock) until nothing is in flight; true
    // when that happened in time. For runners on a virtual clock and tests,
    // between frames: never called from a frame.
    static bool WaitIdle(double seconds);
    // Stops the worker threads, each after the request it is making: at the end of the process, before
    // the static state they use goes.
    static void Shutdown();
};

}  // namespace platform
