/*
 * Describes the provider asset to the engine's reflection and answers lookups in its placement
 * list. Both lookups scan the list from the front and return a pointer to the stored entry, or log
 * an error and return null. ApplicationIdentifier picks the id for the running platform, for the
 * application and for each placement alike.
 */
#include "ads_analytics/AdsProviderConfig.h"

#include "ads_analytics/QAds.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "framework/QLog.h"

namespace QMX {

const std::string& ApplicationIdentifier::Value() const {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? iOSAppId : androidAppId;
}

const QLogPrefix& ApplicationIdentifier::LogPrefix() {
    // Built on the first call, so QAds::LogPrefix() is not needed during static initialization.
    static const QLogPrefix prefix{QAds::LogPrefix(), "ApplicationIdentifier"};
    return prefix;
}

void ApplicationIdentifier::Reflect(engine::TypeBuilder<ApplicationIdentifier>& b) {
    b.field("iOSAppId", &ApplicationIdentifier::iOSAppId).field("androidAppId", &ApplicationIdentifier::androidAppId);
}
ENGINE_REGISTER(ApplicationIdentifier);

void AdPlacementData::Reflect(engine::TypeBuilder<AdPlacementData>& b) {
    b.field("appId", &AdPlacementData::appId)
        .field("placementId", &AdPlacementData::placementId)
        .field("placementType", &AdPlacementData::placementType);
}
ENGINE_REGISTER(AdPlacementData);

void AdsProviderConfig::Reflect(engine::TypeBuilder<AdsProviderConfig>& b) {
    b.field("appId", &AdsProviderConfig::appId)
        .field("adPlacementData", &AdsProviderConfig::adPlacementData)
        .field("useEditorMockProvider", &AdsProviderConfig::useEditorMockProvider);
}
ENGINE_REGISTER(AdsProviderConfig);

// The pointer refers to an element of adPlacementData, so it must not be kept across a change to
// that list.
const AdPlacementData* AdsProviderConfig::GetPlacementData(const std::string& placementId) const {
    for (const AdPlacementData& data : adPlacementData)
        if (data.placementId == placementId) return &data;
    engine::Debug::LogError("[" + TypeName() + "] Placement data for " + placementId +
                            " not found! Make sure it's set in config file!");
    return nullptr;
}

// With several entries of one type, list order decides: if entries 1 and 3 are both Rewarded,
// entry 1 is returned, and entry 3 is found only through its placementId.
const AdPlacementData* AdsProviderConfig::GetPlacementData(PlacementType type) const {
    for (const AdPlacementData& data : adPlacementData)
        if (data.placementType == type) return &data;
    const std::string texts[] = {TypeName(), ToString(type)};
    engine::Debug::LogError(
        QLogs::Format("[{0}] Placement data with type {1} not found! Make sure it's set in config file!", texts, 2));
    return nullptr;
}

}  // namespace QMX
