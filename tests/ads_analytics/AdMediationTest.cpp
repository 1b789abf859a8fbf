// The mediation adapter over the ads facade.
#include "ads_analytics/BaseAdMediation.h"
#include "framework/ConfigsModel.h"
#include "tests/ads_analytics/AdsFixture.h"

namespace {

using namespace QMX;
using adstest::AdsTest;

// Checks the adapter in both directions: its calls must reach the fake providers behind the ads
// facade, and what the fakes answer must come back as the adapter's own events. Listen turns each
// event into one line of text, so a test compares content and order in a single check. Where
// Listen comes after StartProviders, the "initialize" event has already passed and is missing from
// the expected list.
class AdMediationTest : public AdsTest {
protected:
    // Records every event of the adapter as "event placement mediation result height".
    void Listen(BaseAdMediation& m) {
        // Builds one handler per event name. The inner lambda copies the name pointer, because the
        // parameter is gone once record returns; the string literals it points to live on. The
        // height is cut to a whole number, so 120.f is written as 120.
        const auto record = [this](const char* name) {
            return [this, name](const AdCallback& c) {
                heard.push_back(std::string(name) + " " + c.PlacementId + " " + c.MediationId + " " + ToString(c.Result) + " " +
                                std::to_string(static_cast<int>(c.HeightInPx)));
            };
        };
        m.OnInitialize.Subscribe([this] { heard.push_back("initialize"); });
        m.OnBannerFetched.Subscribe(record("bannerFetched"));
        m.OnBannerShown.Subscribe(record("bannerShown"));
        m.OnBannerClicked.Subscribe(record("bannerClicked"));
        m.OnBannerHidden.Subscribe(record("bannerHidden"));
        m.OnInterstitialEnded.Subscribe(record("interstitialEnded"));
        m.OnInterstitialFetched.Subscribe(record("interstitialFetched"));
        m.OnRewardedEnded.Subscribe(record("rewardedEnded"));
        m.OnRewardedFetched.Subscribe(record("rewardedFetched"));
    }
    std::vector<std::string> heard;
    std::vector<std::unique_ptr<AdsProviderConfig>> owned;
};

// The fetch is answered inside the call, even with no provider started: the mediation id is then
// UNKNOWN and the height 50. That is why its line stands before "initialize". Readiness ignores
// the placement name and depends on the start alone.
TEST_F(AdMediationTest, BannerFetchAnswersAtOnceAndReadinessFollowsTheFacade) {
    BaseAdMediation mediation;
    Listen(mediation);
    mediation.FetchBanner("banner");  // before the facade has started
    EXPECT_FALSE(mediation.IsBannerReady("anything"));
    EXPECT_FALSE(mediation.IsInitialized());
    StartProviders();
    EXPECT_TRUE(mediation.IsBannerReady("anything"));
    EXPECT_TRUE(mediation.IsInitialized());
    EXPECT_EQ(heard, (std::vector<std::string>{"bannerFetched banner UNKNOWN Completed 50", "initialize"}));
}

TEST_F(AdMediationTest, RefusedShowsEndAsFailedOnTheirFormatOnly) {
    BaseAdMediation mediation;
    StartProviders();
    Listen(mediation);
    mediation.ShowRewarded("rewarded");  // nothing fetched
    mediation.ShowInterstitial("interstitial");
    mediation.ShowBanner("banner");
    EXPECT_EQ(heard, (std::vector<std::string>{"rewardedEnded rewarded Fake Failed 0", "interstitialEnded interstitial Fake Failed 0",
                                               "bannerShown banner Fake Failed 0"}));
    // The rewarded provider was really asked although nothing had been fetched, so the adapter
    // does not hold the show back itself.
    EXPECT_EQ(rewarded->shows, std::vector<std::string>{"rewarded"});
}

TEST_F(AdMediationTest, FacadeCallbacksBecomeMediationEvents) {
    // Each fake gets its own id, so the expected lines show which provider an id was taken from.
    banner = std::make_shared<adstest::FakeBanner>("BannerSdk");
    rewarded = std::make_shared<adstest::FakeRewarded>("RewardedSdk");
    BaseAdMediation mediation;
    StartProviders();
    Listen(mediation);
    // Full-screen events carry the callback's provider id; banner events the adapter's own id.
    mediation.FetchRewarded("rewarded");
    // An answer for a placement nobody fetched is passed on as well; the adapter does not filter
    // by placement.
    rewarded->Answer("other", AdResult::Failed);
    mediation.ShowRewarded("rewarded");
    rewarded->End(AdResult::Completed);
    banner->shown.Invoke(BannerCallbackData("ignored", 120.f, "banner"));
    // A banner failure has no event of its own: it comes out as bannerShown with the result
    // Failed.
    banner->failed.Invoke(BannerCallbackData("ignored", 0.f, "banner"));
    banner->hidden.Invoke(BannerCallbackData("ignored", 120.f, "banner"));
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "rewardedFetched rewarded RewardedSdk Completed 0", "rewardedFetched other RewardedSdk Failed 0",
                         "rewardedEnded rewarded RewardedSdk Completed 0", "bannerShown banner BannerSdk Completed 120",
                         "bannerShown banner BannerSdk Failed 0", "bannerHidden banner BannerSdk Completed 120"}));
    EXPECT_EQ(mediation.MediationId(), "BannerSdk");
}

// The interstitial provider's id "AdMob" picks the asset named AdsAdMobMediationConfig, although
// it was added second. Once that asset is renamed nothing matches, and the first one is used. Each
// check builds a new adapter, so no earlier lookup can supply the answer.
TEST_F(AdMediationTest, TheProviderAssetNamedAfterTheInterstitialProviderIsChosen) {
    interstitial = std::make_shared<adstest::FakeInterstitial>("AdMob");
    StartProviders();
    const adstest::Placements none;
    AdsProviderConfig* first = adstest::AddProviderConfig(owned, "AdsProviderConfig", "GameAdsConfig", none);
    AdsProviderConfig* second = adstest::AddProviderConfig(owned, "Second", "AdsAdMobMediationConfig", none);
    EXPECT_EQ(BaseAdMediation().GetAdsProviderConfig(), second);
    second->set_name("OtherConfig");
    EXPECT_EQ(BaseAdMediation().GetAdsProviderConfig(), first);

    // With an empty model each lookup logs its own error: two for the provider config, then one
    // for the manager config, where the mediator falls back to Other.
    QConfigs::ResetForTests(std::make_unique<ConfigsModel>());
    errors.clear();
    BaseAdMediation without;
    EXPECT_EQ(without.GetAdsProviderConfig(), nullptr);
    EXPECT_EQ(without.GetAdsProviderConfig(), nullptr);  // looked up again, not cached
    EXPECT_EQ(without.AdsMediation(), AdsMediator::Other);
    EXPECT_EQ(errors, (std::vector<std::string>{"[QAds:BaseAdMediation] No ads mediation config", "[QAds:BaseAdMediation] No ads mediation config",
                                                "[QAds:BaseAdMediation] No ads manager config"}));
}

TEST_F(AdMediationTest, ConsentAndMediatorComeFromTheFacadeAndTheSettings) {
    BaseAdMediation mediation;
    StartProviders();
    EXPECT_EQ(mediation.AdsMediation(), AdsMediator::AdMob);
    mediation.CollectSensitiveData(true);
    EXPECT_EQ(QAds::GetGDPRConsent(), std::optional<bool>(true));
    // One entry means the facade passed the consent on to the provider exactly once.
    EXPECT_EQ(rewarded->consents, std::vector<bool>{true});
    EXPECT_EQ(mediation.CurrentBannerPosition(), BannerPosition::BottomCenter);
}

}  // namespace
