#pragma once
// Log text of the hosted platform's errors.
#include <string>

#include "platform/remote_config/HostedApp.h"

namespace QMX {

class FirebaseUtils {
public:
    // The message, then per inner error "\n" + its message, and " Exc: " + the
    // message of that inner error's own first inner error.
    static std::string GetFullErrorMessage(const platform::PlatformError& error);
};

}  // namespace QMX
