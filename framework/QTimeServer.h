#pragma once
// The trusted-time client.
#include <cstdint>
#include <functional>

namespace QMX {

class QTimeServer {
public:
    // Trusted Unix time in seconds; 0 without the time service.
    static int64_t GetTime();
    // Calls the handler once, on the main thread, with whether the internet is reachable.
    static void CheckInternetConnection(std::function<void(bool)> responseHandler);
};

}  // namespace QMX
