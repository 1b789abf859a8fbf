#pragma once
// The ad provider's configuration asset: the application ids and the list of
// placements callers name, with the editor's mock-provider switch.
#include <string>
#include <vector>

#include "ads_analytics/AdTypes.h"
#include "engine/Reflection.h"
#include "framework/FeatureConfigBase.h"
#include "framework/QLogPrefix.h"

namespace QMX {

struct ApplicationIdentifier {
    ENGINE_RECORD(ApplicationIdentifier)

public:
    std::string iOSAppId;
    std::string androidAppId;

    // The id of the running platform: the iOS id on iOS, the Android id elsewhere.
    const std::string& Value() const;
    static const QLogPrefix& LogPrefix();
    static void Reflect(engine::TypeBuilder<ApplicationIdentifier>& b);
};

struct AdPlacementData {
    ENGINE_RECORD(AdPlacementData)

public:
    ApplicationIdentifier appId;
    std::string placementId;  // the name callers use
    PlacementType placementType = PlacementType::Banner;

    // The platform's ad unit.
    const std::string& AppId() const { return appId.Value(); }
    static void Reflect(engine::TypeBuilder<AdPlacementData>& b);
};

class IAdsProviderConfig {
public:
    virtual ~IAdsProviderConfig() = default;
    virtual const std::string& AppId() const = 0;
    virtual const std::vector<AdPlacementData>& AdPlacementDataList() const = 0;
    // Null (and an error line) when no entry matches.
    virtual const AdPlacementData* GetPlacementData(const std::string& placementId) const = 0;
    virtual const AdPlacementData* GetPlacementData(PlacementType type) const = 0;
};

class AdsProviderConfig : public AndroidManifestKeysConfig, public IAdsProviderConfig {
    ENGINE_TYPE(AdsProviderConfig, AndroidManifestKeysConfig)

public:
    AdsProviderConfig() = default;
    static void Reflect(engine::TypeBuilder<AdsProviderConfig>& b);

    // The Android application id.
    const std::string& AppId() const override { return appId.androidAppId; }
    const std::vector<AdPlacementData>& AdPlacementDataList() const override { return adPlacementData; }
    // The first entry whose id equals the text exactly (letter case counts).
    const AdPlacementData* GetPlacementData(const std::string& placementId) const override;
    // The first entry of that type.
    const AdPlacementData* GetPlacementData(PlacementType type) const override;
    bool UseEditorMockProvider() const { return useEditorMockProvider; }

    ApplicationIdentifier appId;
    std::vector<AdPlacementData> adPlacementData;
    bool useEditorMockProvider = true;
};

}  // namespace QMX
