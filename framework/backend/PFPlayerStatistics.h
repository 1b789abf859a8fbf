#pragma once
// The player's statistics on the backend; each is also kept in the save store
// as an int under its name.
#include <string>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "framework/backend/PFManager.h"

namespace PlayFab {

class PFPlayerStatistics : public engine::MonoBehaviour {
    ENGINE_TYPE(PFPlayerStatistics, engine::MonoBehaviour)
public:
    LoadHandle Initialize();
    // Stores the value under name locally and sends it as a player statistic.
    static void ReportStatistic(const std::string& name, int value);
};

}  // namespace PlayFab
