#pragma once
// The device's unique identifier: generated once per data folder and kept there
// (file "device-id"), so two data folders are two devices.
#include <string>

namespace platform {

class DeviceIdentity {
public:
    static constexpr const char* kFileName = "device-id";
    // The stored identifier, or a new one written to the folder; empty when the
    // folder cannot be written (the error is logged).
    static std::string LoadOrCreate(const std::string& dataDir);
};

}  // namespace platform
