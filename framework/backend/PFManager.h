#pragma once
// The backend client hub.
#include <nlohmann/json.hpp>
#include <string>

namespace PlayFab {

class PFManager {
public:
    // True once the login and every start-up load have finished.
    static inline bool Initialized = false;
    static void SendPlayStreamEvent(const nlohmann::ordered_json& body, const std::string& eventName);
};

}  // namespace PlayFab
