#pragma once
// The backend client hub.
#include <string>

#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class PFManager : public SingletonBehaviour<PFManager> {
public:
    // Sends one player telemetry event while the title-data switch allows it.
    static void SendPlayStreamEvent(const engine::Json& body, const std::string& eventName);
};
