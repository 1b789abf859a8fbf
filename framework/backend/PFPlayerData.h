#pragma once
// The backend's player data.
#include <map>
#include <string>

namespace PlayFab {

class PFPlayerData {
public:
    // Uploads the keys and texts; returns at once.
    static void UpdateUserData(const std::map<std::string, std::string>& data);
};

}  // namespace PlayFab
