#pragma once
// The backend client hub.
#include <string>

#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

namespace PlayFab {

class PFManager : public SingletonBehaviour<PFManager> {
public:
    // True once the login and every start-up load have finished.
    static inline bool Initialized = false;
    // The backend player id of the login; empty until the first login succeeds.
    static inline std::string PlayFabID;
    // Sends one player telemetry event while the title-data switch allows it.
    static void SendPlayStreamEvent(const engine::Json& body, const std::string& eventName);
};

}  // namespace PlayFab
