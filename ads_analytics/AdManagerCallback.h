#pragma once
// The ads manager's records: the notice that a placement is ready to show,
// and the outcome handed to every show's result callback.
#include <functional>
#include <string>

#include "ads_analytics/AdTypes.h"

namespace QMX {

struct AdsManagerFetchCallbackData {
    std::string ProviderId;   // the mediation id of the service whose manager fetched
    std::string PlacementId;  // the main placement or one of its alternatives
};

class AdManagerCallback {
public:
    // Heights 0.
    AdManagerCallback(std::string providerId, std::string placementId, AdResult result)
        : m_providerId(std::move(providerId)), m_placementId(std::move(placementId)), m_result(result) {}
    // A shown banner: Completed, with its height converted to dp.
    AdManagerCallback(std::string providerId, std::string placementId, float heightInPx);

    // The mediation id, or "QMX" when the facade itself answers.
    const std::string& ProviderId() const { return m_providerId; }
    const std::string& PlacementId() const { return m_placementId; }
    float HeightInPx() const { return m_heightInPx; }
    float HeightInDp() const { return m_heightInDp; }
    AdResult Result() const { return m_result; }

private:
    std::string m_providerId;
    std::string m_placementId;
    float m_heightInPx = 0.f;
    float m_heightInDp = 0.f;
    AdResult m_result = AdResult::None;
};

using AdResultCallback = std::function<void(const AdManagerCallback&)>;

}  // namespace QMX
