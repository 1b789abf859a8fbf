#pragma once
// Mock ad providers the ads service installs inside the editor when the
// provider asset asks for it: fetching succeeds at once, and showing opens the
// EditorAdsGUI panel on which the developer picks the outcome. Clicked events
// are never raised; the banner mock shows nothing.
#include <set>
#include <string>

#include "ads_analytics/IAdProvider.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace QMX {

class BaseEditorAdProvider : public virtual IFullscreenAdProvider {
public:
    static constexpr const char* PROVIDER_ID = "EditorAds";

    ~BaseEditorAdProvider() override;

    std::string ProviderId() const override { return PROVIDER_ID; }
    bool IsInitialized() const override { return true; }
    bool Init() override;
    void CollectSensitiveData(bool consent) override;

    AdCallbackEvent& OnEnded() override { return m_ended; }
    AdCallbackEvent& OnFetched() override { return m_fetched; }
    AdCallbackEvent& OnClicked() override { return m_clicked; }

    // False while a panel is open or when the placement was not fetched.
    bool Show() override { return Show(GetPlacementId()); }
    bool Show(const std::string& placementId) override;
    bool IsReady() override { return IsReady(GetPlacementId()); }
    bool IsReady(const std::string& placementId) override;
    void Fetch() override { Fetch(GetPlacementId()); }
    void Fetch(const std::string& placementId) override;

    // The first placement of this provider's format in the provider asset; empty without one.
    std::string GetPlacementId() const;
    // The open panel's object, or null.
    engine::GameObject* EditorAdsGuiObject() const { return editorAdsGuiObject.get(); }
    const std::string& LastShownPlacement() const { return lastShownPlacement; }
    const std::string& LastFetchedPlacement() const { return lastFetchedPlacement; }

protected:
    BaseEditorAdProvider() = default;
    // Raises the ended event for the shown placement.
    virtual void OnAdResult(AdResult result);
    // The concrete class's name, for the log prefix.
    virtual const char* ClassName() const = 0;

    PlacementType placementType = PlacementType::Banner;
    std::string logPrefix;

private:
    void HandleAdResult(AdResult result);
    void CloseGUI();

    std::set<std::string> fetchedPlacements;
    std::string lastShownPlacement;
    std::string lastFetchedPlacement;
    engine::Ref<engine::GameObject> editorAdsGuiObject;
    engine::EventToken m_resultToken = 0;
    AdCallbackEvent m_ended, m_fetched, m_clicked;
};

class InterstitialEditorAdProvider final : public BaseEditorAdProvider, public IInterstitialAdProvider {
public:
    InterstitialEditorAdProvider() { placementType = PlacementType::Interstitial; }
    bool Init() override;

protected:
    const char* ClassName() const override { return "InterstitialEditorAdProvider"; }
};

class RewardedEditorAdsProvider final : public BaseEditorAdProvider, public IRewardedAdProvider {
public:
    RewardedEditorAdsProvider() { placementType = PlacementType::Rewarded; }
    bool Init() override;

protected:
    const char* ClassName() const override { return "RewardedEditorAdsProvider"; }
};

class BannerEditorAdsProvider final : public IBannerAdProvider {
public:
    std::string ProviderId() const override { return BaseEditorAdProvider::PROVIDER_ID; }
    bool IsInitialized() const override { return true; }
    bool Init() override;
    void CollectSensitiveData(bool consent) override;
    BannerCallbackEvent& OnBannerShown() override { return m_shown; }
    BannerCallbackEvent& OnBannerFailed() override { return m_failed; }
    BannerCallbackEvent& OnBannerClicked() override { return m_clicked; }
    BannerCallbackEvent& OnBannerHidden() override { return m_hidden; }
    bool Show(BannerPosition) override { return false; }
    bool Show(const std::string&, BannerPosition) override { return false; }
    void Hide() override {}

private:
    std::string logPrefix;
    BannerCallbackEvent m_shown, m_failed, m_clicked, m_hidden;
};

}  // namespace QMX
