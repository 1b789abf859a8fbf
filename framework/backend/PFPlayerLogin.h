#pragma once
// The login component of the backend hub: logs the device in with the login
// request of the running platform; a failure retries through the start-up
// screen's connection-failed popup, so at most one login is in flight.
#include <string>

#include "engine/GameObject.h"
#include "engine/Reflection.h"

namespace PlayFab {

class PFPlayerLogin : public engine::MonoBehaviour {
    ENGINE_TYPE(PFPlayerLogin, engine::MonoBehaviour)
public:
    struct iOSKeyChainToken {
        std::string userId;
        std::string uuid;
    };

    bool Initialized = false;

    void Login();
    void OnLoginSuccess(const engine::Json& result);
    // The login request of the running platform (for tests).
    engine::Json LoginRequest() const;

private:
    void SendLogin();
    std::string m_uuid;
};

}  // namespace PlayFab
