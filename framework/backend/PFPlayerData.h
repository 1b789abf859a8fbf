#pragma once
// The saved progress on the backend: item counts and levels, the gear loadout,
// level completions and flags. Read at start-up (old local saves converted
// first, the missing default items granted after); uploaded key by key.
//
// Uploads of one key go out one at a time: a key waits while its previous
// upload is unanswered, and what goes out (first or on retry) is the latest
// value given, so an older value never overwrites a newer one.
#include <map>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "framework/backend/PFManager.h"

namespace PlayFab {

class PFPlayerData : public engine::MonoBehaviour {
    ENGINE_TYPE(PFPlayerData, engine::MonoBehaviour)
public:
    LoadHandle Initialize();
    static void OnInitializeSuccess(const engine::Json& answer);
    // Uploads the keys and texts; returns at once.
    static void UpdateUserData(const std::map<std::string, std::string>& data);
    static void ResetPlayerProgress();
    // Sends the latest value of every key not already on its way; nothing before a session exists.
    static void SendReady();

    // Keys whose latest value has not reached the backend (for tests).
    static size_t PendingKeys();
    static void ResetForTests();
};

}  // namespace PlayFab
