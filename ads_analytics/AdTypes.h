/*
 * Defines the enums and the read-only records that carry an ad's outcome or a banner's size from a
 * provider to its listeners. Listeners work through the interfaces, while the two final classes
 * hold the data, which is set in the constructor and has no setters. The ids come back as
 * references into the record.
 */
#pragma once
// The ads layer's shared vocabulary: ad outcomes, formats, banner positions and
// the provider-neutral callback records the providers raise.
#include <string>

namespace QMX {

enum class AdResult { None = 0, Completed = 1, Skipped = 2, Failed = 3 };
// The values are spelled out because ToString prints the bare number for a value it has no name
// for.
enum class PlacementType { Banner = 0, Interstitial = 1, Rewarded = 2 };
enum class BannerPosition { TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, BottomLeft = 4, BottomCenter = 5, BottomRight = 6 };

// "Completed", "Banner", ...: the names logs and panel labels show.
std::string ToString(AdResult result);
std::string ToString(PlacementType type);

// Both callback interfaces inherit this one virtually, so a class implementing the two would hold
// a single base, and ProviderId() would not be ambiguous.
class IBaseAdCallbackData {
public:
    virtual ~IBaseAdCallbackData() = default;
    virtual const std::string& ProviderId() const = 0;
    virtual const std::string& PlacementId() const = 0;
};

class IAdCallbackData : public virtual IBaseAdCallbackData {
public:
    virtual AdResult Result() const = 0;
};

class IBannerCallbackData : public virtual IBaseAdCallbackData {
public:
    virtual float HeightInPx() const = 0;
    virtual float HeightInDp() const = 0;
    virtual float Height() const = 0;
};

class AdCallbackData final : public IAdCallbackData {
public:
    AdCallbackData(std::string providerId, std::string placementId, AdResult result)
        : m_providerId(std::move(providerId)), m_placementId(std::move(placementId)), m_result(result) {}
    // The reference lives only as long as the record, so a listener that keeps the id must copy
    // it.
    const std::string& ProviderId() const override { return m_providerId; }
    const std::string& PlacementId() const override { return m_placementId; }
    AdResult Result() const override { return m_result; }

private:
    std::string m_providerId;
    std::string m_placementId;
    AdResult m_result;
};

class BannerCallbackData final : public IBannerCallbackData {
public:
    // The dp height is converted from the pixel height once, here.
    BannerCallbackData(std::string providerId, float heightInPx, std::string placementId);
    const std::string& ProviderId() const override { return m_providerId; }
    const std::string& PlacementId() const override { return m_placementId; }
    float HeightInPx() const override { return m_heightInPx; }
    float HeightInDp() const override { return m_heightInDp; }
    // Height without a unit means pixels, the same value as HeightInPx.
    float Height() const override { return m_heightInPx; }

private:
    std::string m_providerId;
    std::string m_placementId;
    float m_heightInPx;
    float m_heightInDp;
};

}  // namespace QMX
