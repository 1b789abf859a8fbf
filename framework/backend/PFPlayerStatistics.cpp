/*
 * Copies the backend's statistics into the save store at start-up and sends single new values the
 * other way. Both directions use the statistic's name as the save key.
 */
#include "framework/backend/PFPlayerStatistics.h"

#include "engine/Log.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveRecords.h"

namespace PlayFab {

LoadHandle PFPlayerStatistics::Initialize() {
    auto handle = std::make_shared<LoadCompletion>();
    StartupRequest::Make("/statistics", engine::Json::object(), [handle](const engine::Json& answer) {
        handle->done = true;
        // The player-data load also does this; the two answers may come in either order, and the
        // store must be ready before Restore.
        Save::Generic::Initialize();
        std::string text = "Statistics initialized with data: \n";
        for (const engine::Json& s : answer.value("statistics", engine::Json::array())) {
            const std::string name = s.value("name", "");
            const int value = s.value("value", 0);
            if (name.empty()) continue;
            // Restore takes text, so a value of 42 is passed as "42".
            Save::Records::Restore(name, std::to_string(value));
            text += "Stat: " + name + " : " + std::to_string(value) + "\n";
        }
        engine::Debug::Log(text);
        PFManager::_OnStatisticsInitialized.Invoke();
    })->Send();
    return handle;
}

// The local value is written first and stays if the send fails; a failure is logged without a
// retry.
void PFPlayerStatistics::ReportStatistic(const std::string& name, int value) {
    Save::Generic::Set<int>(name, value);
    platform::backend::BackendClient::Call(
        "/statistics/update", engine::Json{{"statistics", {{{"name", name}, {"value", value}}}}},
        [](const engine::Json&) { engine::Debug::Log("Statistic updates successfully"); }, PFManager::OnPlayFabError);
}

ENGINE_REGISTER(PFPlayerStatistics);

}  // namespace PlayFab
