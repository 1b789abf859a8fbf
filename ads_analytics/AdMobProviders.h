#pragma once
// The providers over the ad-mediation SDK, one per format, sharing one base
// that starts the SDK, builds ad requests, passes consent to the mediated
// networks and turns impression revenue into PaidEventData. The SDK calls its
// listeners on its own thread: each provider posts the work to the main
// thread, so the facade and the game see every ad event there. The only
// writes made on the SDK's thread are the atomic flags.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads_analytics/AdMobProviderConfig.h"
#include "ads_analytics/AdsService.h"
#include "ads_analytics/IAdProvider.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "framework/QLogPrefix.h"
#include "platform/ads/MobileAds.h"

namespace QMX {

// One impression's revenue.
class PaidEventData {
public:
    PaidEventData(std::string adapterId, std::string mediationId, int cents, std::optional<std::string> placementId,
                  std::string placementType, std::string currencyCode, std::string precision)
        : m_adapterId(std::move(adapterId)),
          m_mediationId(std::move(mediationId)),
          m_cents(cents),
          m_placementType(std::move(placementType)),
          m_currencyCode(std::move(currencyCode)),
          m_precision(std::move(precision)),
          m_placementId(std::move(placementId)) {}
    const std::string& AdapterId() const { return m_adapterId; }
    const std::string& MediationId() const { return m_mediationId; }
    // Micro-units of the currency, held at the 32-bit limits.
    int Cents() const { return m_cents; }
    const std::string& PlacementType() const { return m_placementType; }
    const std::string& CurrencyCode() const { return m_currencyCode; }
    const std::string& Precision() const { return m_precision; }
    const std::optional<std::string>& PlacementId() const { return m_placementId; }

    // The 64-bit micro value as a 32-bit one: held at the limits instead of wrapping.
    static int ClampMicros(int64_t micros);

private:
    std::string m_adapterId, m_mediationId;
    int m_cents;
    std::string m_placementType, m_currencyCode, m_precision;
    std::optional<std::string> m_placementId;
};

class AdMobProviderBase final : public IAdProvider {
public:
    static constexpr const char* PROVIDER_ID = "AdMob";
    static constexpr const char* VUNGLE_CONSENT_VERSION = "1.0.0";
    static const QLogPrefix& LogPrefix();

    AdMobProviderBase();
    ~AdMobProviderBase() override;
    AdMobProviderBase(const AdMobProviderBase&) = delete;
    AdMobProviderBase& operator=(const AdMobProviderBase&) = delete;

    std::string ProviderId() const override { return PROVIDER_ID; }
    bool IsInitialized() const override { return m_isInitialized->load(); }
    bool Init() override;
    void CollectSensitiveData(bool consentStatus) override;

    void SetAdsService(IAdsService* service);
    platform::ads::AdRequest CreateRequest() const;
    void EnableTestMode();
    const AdPlacementData* GetPlacementData(PlacementType type) const;
    // Main thread: raises OnPaidEvent for one impression.
    void HandleAdPaidEvent(PlacementType placementType, const std::optional<std::string>& placementId,
                           const std::string& adapterName, const platform::ads::AdValue& value);
    // Runs the work on the main thread at a later frame, unless this base is gone by then.
    void Post(std::function<void()> work) const;

    static std::string GetShortAdapterId(const std::string& adapterName);
    static std::string PrecisionName(int precision);

    const AdMobProviderConfig* Config() const { return m_config; }
    const std::optional<std::string>& TestDeviceId() const { return testDeviceId; }

    engine::Event<const PaidEventData&> OnPaidEvent;

private:
    void HandleAdapterStatus(const std::vector<platform::ads::AdapterStatus>& status);
    void TellServiceInitialized();

    // Set on the SDK's thread, which holds its own reference.
    std::shared_ptr<std::atomic<bool>> m_isInitialized = std::make_shared<std::atomic<bool>>(false);
    bool isInitializing = false;
    // The facade hears the SDK's start once, whichever path reports it first.
    bool m_serviceTold = false;
    std::optional<std::string> testDeviceId;
    AdMobProviderConfig* m_config = nullptr;
    IAdsService* adsService = nullptr;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The format providers' common part.
class AdMobAdProvider : public virtual IAdProvider {
public:
    std::string ProviderId() const override { return AdMobProviderBase::PROVIDER_ID; }
    bool IsInitialized() const override { return baseProvider->IsInitialized(); }
    bool Init() override;
    void CollectSensitiveData(bool consentStatus) override { baseProvider->CollectSensitiveData(consentStatus); }
    const AdMobProviderConfig* Config() const { return baseProvider->Config(); }

    // Runs the work on the main thread unless the owner of the token is gone by then; safe from any thread.
    static void PostIf(std::weak_ptr<int> alive, std::function<void()> work);

protected:
    AdMobAdProvider(std::shared_ptr<AdMobProviderBase> base, const char* className)
        : baseProvider(std::move(base)), logPrefix(className) {}
    // Posts to the main thread; the work is dropped when this provider is gone by then.
    void Post(std::function<void()> work) const { PostIf(m_alive, std::move(work)); }
    const AdPlacementData* PlacementFor(PlacementType type) const;
    const AdPlacementData* PlacementFor(const std::string& placementId) const;

    std::shared_ptr<AdMobProviderBase> baseProvider;
    QLogPrefix logPrefix;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The interstitial and rewarded providers' common shape: every request form
// looks its placement up (the format's first one when none is named) and
// asks the format's own operation; an unknown placement answers false or does nothing.
template <class Interface>
class AdMobFullscreenProvider : public AdMobAdProvider, public Interface {
public:
    std::string ProviderId() const override { return AdMobAdProvider::ProviderId(); }
    bool IsInitialized() const override { return AdMobAdProvider::IsInitialized(); }
    bool Init() override { return AdMobAdProvider::Init(); }
    void CollectSensitiveData(bool c) override { AdMobAdProvider::CollectSensitiveData(c); }

    AdCallbackEvent& OnEnded() override { return m_ended; }
    AdCallbackEvent& OnFetched() override { return m_fetched; }
    AdCallbackEvent& OnClicked() override { return m_clicked; }
    bool Show() override { return Ask(PlacementFor(m_type), &AdMobFullscreenProvider::ShowPlacement); }
    bool Show(const std::string& id) override { return Ask(PlacementFor(id), &AdMobFullscreenProvider::ShowPlacement); }
    bool IsReady() override { return Ask(PlacementFor(m_type), &AdMobFullscreenProvider::IsPlacementReady); }
    bool IsReady(const std::string& id) override { return Ask(PlacementFor(id), &AdMobFullscreenProvider::IsPlacementReady); }
    void Fetch() override { Ask(PlacementFor(m_type), &AdMobFullscreenProvider::FetchPlacement); }
    void Fetch(const std::string& id) override { Ask(PlacementFor(id), &AdMobFullscreenProvider::FetchPlacement); }

protected:
    AdMobFullscreenProvider(std::shared_ptr<AdMobProviderBase> base, const char* className, PlacementType type)
        : AdMobAdProvider(std::move(base), className), m_type(type) {}
    virtual bool ShowPlacement(const AdPlacementData& data) = 0;
    virtual bool IsPlacementReady(const AdPlacementData& data) = 0;
    // Returns false; the answer comes on OnFetched.
    virtual bool FetchPlacement(const AdPlacementData& data) = 0;

    AdCallbackEvent m_ended, m_fetched, m_clicked;

private:
    bool Ask(const AdPlacementData* data, bool (AdMobFullscreenProvider::*call)(const AdPlacementData&)) {
        return data && (this->*call)(*data);
    }
    PlacementType m_type;
};

class AdMobRewardedProvider final : public AdMobFullscreenProvider<IRewardedAdProvider> {
public:
    explicit AdMobRewardedProvider(std::shared_ptr<AdMobProviderBase> base)
        : AdMobFullscreenProvider(std::move(base), "AdMobRewardedProvider", PlacementType::Rewarded) {}
    ~AdMobRewardedProvider() override;

    void KillWaitForEndRoutine();
    bool IsAdShowing() const { return m_flags->isAdShowing.load(); }
    bool IsAdFetching() const { return isAdFetching; }

protected:
    bool ShowPlacement(const AdPlacementData& data) override;
    bool IsPlacementReady(const AdPlacementData& data) override;
    bool FetchPlacement(const AdPlacementData& data) override;

private:
    engine::Routine WaitForRewardedEnd();
    void Subscribe(const std::shared_ptr<platform::ads::RewardedAd>& ad);

    std::map<std::string, std::shared_ptr<platform::ads::RewardedAd>> rewardedAds;
    std::optional<AdPlacementData> currentShowingAdData;
    std::optional<AdPlacementData> currentLoadingAdData;
    // Shared with the SDK's thread, which sets the reward and clears the showing flag.
    struct ShowFlags {
        std::atomic<bool> isRewardedCompleted{false};
        std::atomic<bool> isAdShowing{false};
    };
    std::shared_ptr<ShowFlags> m_flags = std::make_shared<ShowFlags>();
    bool isAdFetching = false;
    engine::RoutineHandle waitForEnd;
};

class AdMobInterstitialProvider final : public AdMobFullscreenProvider<IInterstitialAdProvider> {
public:
    explicit AdMobInterstitialProvider(std::shared_ptr<AdMobProviderBase> base)
        : AdMobFullscreenProvider(std::move(base), "AdMobInterstitialProvider", PlacementType::Interstitial) {}
    ~AdMobInterstitialProvider() override;

protected:
    bool ShowPlacement(const AdPlacementData& data) override;
    bool IsPlacementReady(const AdPlacementData& data) override;
    bool FetchPlacement(const AdPlacementData& data) override;

private:
    using Ad = platform::ads::InterstitialAd;
    void Subscribe(const std::shared_ptr<Ad>& ad);
    std::optional<std::string> GetPlacementIdByInterstitial(const std::shared_ptr<Ad>& sender) const;

    std::map<std::string, std::shared_ptr<Ad>> interstitials;
};

}  // namespace QMX
