// The ads manager and its services: start-up, readiness, routing and exactly one answer per show.
#include "ads_analytics/AdManagerRewarded.h"
#include "ads_analytics/BaseAdMediation.h"
#include "framework/ConfigsModel.h"
#include "tests/ads_analytics/AdsFixture.h"

namespace {

using namespace QMX;
using adstest::AdsTest;
using Status = AdManagerBase::AdStatus;

// Fixture for tests that compare answered shows as text. An answer starting with "QMX" came from
// the ads manager itself, one starting with "Fake" came through the test provider, so the first
// word shows which layer ended the show.
class AdsManagerServiceTest : public AdsTest {
protected:
    // Joins provider, placement and result with single spaces in the order the answers arrived. A
    // show answered without a placement id therefore reads "QMX  Failed", with two spaces, and the
    // expected strings below depend on that.
    std::vector<std::string> Heard() const {
        std::vector<std::string> out;
        for (const auto& c : outcomes.heard) out.push_back(c.ProviderId() + " " + c.PlacementId() + " " + ToString(c.Result()));
        return out;
    }
    // Passed to AddProviderConfig. It is a fixture member, so whatever it holds lives through the
    // whole test body and TearDown.
    std::vector<std::unique_ptr<AdsProviderConfig>> owned;
};

// Walks one process through three states: not initialised, initialised with the SDK not started,
// and started. In the first two, a show must be answered inside the call itself, because callers
// wait for their callback and nothing would answer them later.
TEST_F(AdsManagerServiceTest, BeforeTheServiceCanShowEveryShowIsAnsweredFailedAtOnce) {
    // Not initialised.
    EXPECT_FALSE(QAdsManager::CanShowAd("rewarded"));
    // No frame runs between these calls and the check, so the answers have to be synchronous. The
    // overloads without a placement answer with an empty id, as there is no default placement to
    // name yet.
    QAdsManager::ShowRewarded("rewarded", outcomes.Callback());
    QAdsManager::ShowRewarded(outcomes.Callback());
    QAdsManager::ShowInterstitial(outcomes.Callback());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"QMX rewarded Failed", "QMX  Failed", "QMX  Failed"}));

    // Initialised, but the mediation has not started: no managers yet.
    outcomes.heard.clear();
    QAdsManager::Init();
    ASSERT_TRUE(QAdsManager::IsInitialized());
    StartProvidersWithoutSdk();
    // Passing frames alone must not build any managers. Only the SDK's own start notice further
    // down does that, so the placement list is still empty after five frames.
    engine::Player::RunFrames(5);
    EXPECT_FALSE(QAdsManager::CanShowAd("rewarded"));
    EXPECT_TRUE(QAdsManager::Service()->Placements().empty());
    QAdsManager::ShowInterstitial("interstitial", outcomes.Callback());
    QAdsManager::ShowAd("", outcomes.Callback());
    QAdsManager::ShowAd("unknown", nullptr);  // no callback: nothing to answer
    EXPECT_EQ(Heard(), (std::vector<std::string>{"QMX interstitial Failed", "QMX  Failed"}));
    // Nothing may be fetched before the SDK has started, even though shows were already requested.
    EXPECT_EQ(rewarded->fetches.size(), 0u);

    // Once the SDK reports itself started the shipped placements are built and fetched.
    QAds::Service().ServiceInitialized();
    // The frames let the fetches begun by the start notice finish. Asking for readiness straight
    // after the notice would be too early.
    engine::Player::RunFrames(2);
    EXPECT_TRUE(QAdsManager::CanShowAd("rewarded"));
    EXPECT_TRUE(QAdsManager::CanShowAd("interstitial"));
    EXPECT_FALSE(QAdsManager::CanShowAd(""));
    EXPECT_EQ(QAdsManager::Service()->DefaultRewardedPlacement(), std::optional<std::string>("rewarded"));
    EXPECT_EQ(QAdsManager::Service()->DefaultInterstitialPlacement(), std::optional<std::string>("interstitial"));
    // The shipped settings list no banner placement, so this default stays unset instead of
    // holding an empty string.
    EXPECT_FALSE(QAdsManager::Service()->DefaultBannerPlacement().has_value());
    EXPECT_NE(dynamic_cast<AdManagerRewardedQueue*>(Manager("rewarded")), nullptr);  // the shipped mediator is AdMob
}

// A missing settings asset has to leave the manager in the same state as before Init: an error is
// logged, and shows are still answered Failed.
TEST_F(AdsManagerServiceTest, WithoutTheSettingsAssetTheManagerStaysUninitialised) {
    // Replaces the loaded configs with an empty model. This has to happen before Init, which looks
    // the settings up there.
    QConfigs::ResetForTests(std::make_unique<ConfigsModel>());
    QAdsManager::Init();
    EXPECT_FALSE(QAdsManager::IsInitialized());
    // Compares whole error lines, so a change to the message text or its prefix breaks this check.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "[QAdsManager] AdsManagerConfig does not exist"), errors.end());
    QAdsManager::ShowRewarded("rewarded", outcomes.Callback());
    EXPECT_EQ(Heard(), std::vector<std::string>{"QMX rewarded Failed"});
}

// Init may run more than once in a process, for example from the start-up hook and again by hand.
// The second call must neither replace the service, add a second entry to the mediation list, nor
// fetch again.
TEST_F(AdsManagerServiceTest, ASecondInitKeepsTheService) {
    StartAdsManager();
    QMXAdsService* service = QAdsManager::Service();
    QAdsManager::Init();
    EXPECT_EQ(QAdsManager::Service(), service);
    EXPECT_EQ(QAdsManager::MediationsList().size(), 1u);
    // One fetch in total: the one from StartAdsManager.
    EXPECT_EQ(rewarded->FetchesOf("rewarded"), 1);
}

// No explicit Init call here: running the registered start-up hooks has to be enough.
TEST_F(AdsManagerServiceTest, TheStartUpHookBuildsTheServiceFromTheShippedSettings) {
    engine::RuntimeInitialize::RunOnce();
    EXPECT_TRUE(QAdsManager::IsInitialized());
}

// One ad can be on screen at a time, and each caller keeps its own answer. The second show fails
// at once with "QMX", the first caller hears "Fake" only when the ad ends, so the refusal comes
// first in the list although it was asked for later.
TEST_F(AdsManagerServiceTest, ASecondShowWhileShowingIsRefusedAndTheFirstStillHearsItsEnd) {
    StartAdsManager();
    QAdsManager::ShowRewarded(outcomes.Callback());  // the default rewarded placement
    EXPECT_EQ(Manager("rewarded")->Status(), Status::Showing);
    EXPECT_FALSE(QAdsManager::CanShowAd("rewarded"));
    QAdsManager::ShowRewarded("rewarded", outcomes.Callback());
    EXPECT_EQ(Heard(), std::vector<std::string>{"QMX rewarded Failed"});
    rewarded->End(AdResult::Completed);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"QMX rewarded Failed", "Fake rewarded Completed"}));
    // The shown ad is used up, so the placement needs frames to become ready again before the next
    // part can start.
    engine::Player::RunFrames(2);
    EXPECT_TRUE(QAdsManager::CanShowAd("rewarded"));

    // A refused show at the SDK reaches the caller once, as Failed.
    rewarded->showing = true;
    QAdsManager::ShowRewarded("rewarded", outcomes.Callback());
    // The "Fake" prefix shows that this refusal came back through the provider, unlike the
    // manager's own refusal above.
    EXPECT_EQ(Heard().back(), "Fake rewarded Failed");
    // Three answers for three shows that got one each: the refused second show, the completed
    // first one and this one. A fourth would mean a failure was reported twice.
    EXPECT_EQ(outcomes.heard.size(), 3u);
}

// Changing the provider settings at run time replaces the managers. A show in progress would lose
// its manager, so it is answered Failed during the rebuild, and its real end must not answer it a
// second time.
TEST_F(AdsManagerServiceTest, AProviderAssetChangeRebuildsAndAnswersAShowInProgress) {
    StartAdsManager();
    ASSERT_TRUE(QAdsManager::CanShowAd("interstitial"));
    QAdsManager::ShowInterstitial("interstitial", outcomes.Callback());
    // Kept only to compare addresses after the rebuild; nothing is read through it.
    AdManagerBase* before = Manager("rewarded");

    // The rebuild happens inside this call: the Failed answer and the new manager are checked
    // before any frame runs.
    ProviderConfig().ApplyJson(R"({"useEditorMockProvider":true})");
    EXPECT_EQ(Heard(), std::vector<std::string>{"Fake interstitial Failed"});
    EXPECT_NE(Manager("rewarded"), before);
    EXPECT_FALSE(QAdsManager::CanShowAd("rewarded"));  // the ready ad is forgotten and fetched again
    interstitial->End(AdResult::Completed);              // the old show's end reaches nobody now
    EXPECT_EQ(outcomes.heard.size(), 1u);
    engine::Player::RunFrames(2);
    EXPECT_TRUE(QAdsManager::CanShowAd("rewarded"));
    // Two fetches: one at the start and one after the rebuild.
    EXPECT_EQ(rewarded->FetchesOf("rewarded"), 2);

    // Every later change rebuilds again.
    ProviderConfig().ApplyJson(R"({})");
    engine::Player::RunFrames(2);
    // An empty JSON object also counts as a change, and the listener is still attached after the
    // first rebuild.
    EXPECT_EQ(rewarded->FetchesOf("rewarded"), 3);
}

// The ad unit, not the placement, decides how many managers exist. Two placements on one unit
// share the loaded ad, so showing through one makes the other unavailable.
TEST_F(AdsManagerServiceTest, PlacementsSharingAnAdUnitShareOneManager) {
    // "rewarded" is listed twice with different units and the first entry wins. That can be seen
    // below: it shares its manager with "revive", which is on unit-1, so unit-2 was not used.
    adstest::AddProviderConfig(owned, "AdsProviderConfig", "Shared",
                               {{"rewarded", PlacementType::Rewarded, "unit-1"},
                                {"rewarded", PlacementType::Rewarded, "unit-2"},
                                {"revive", PlacementType::Rewarded, "unit-1"},
                                {"interstitial", PlacementType::Interstitial, "unit-3"}});
    StartAdsManager();
    QMXAdsService& service = *QAdsManager::Service();
    EXPECT_EQ(service.Placements(), (std::vector<std::string>{"rewarded", "revive", "interstitial"}));
    // Searches for a part of the message, since the logged line may carry a prefix.
    EXPECT_NE(std::find_if(errors.begin(), errors.end(), [](const std::string& e) { return e.find("rewarded is listed more than once") != std::string::npos; }),
              errors.end());
    EXPECT_EQ(Manager("rewarded"), Manager("revive"));
    EXPECT_EQ(service.GetMainPlacementId("revive"), "revive");  // an alternative has its own entry
    EXPECT_EQ(service.GetMainPlacementId("nothing"), "nothing");
    EXPECT_EQ(service.DefaultRewardedPlacement(), std::optional<std::string>("rewarded"));
    EXPECT_TRUE(QAdsManager::CanShowAd("revive"));
    QAdsManager::ShowRewarded("revive", outcomes.Callback());
    EXPECT_FALSE(QAdsManager::CanShowAd("rewarded"));  // the same ad is showing
    rewarded->End(AdResult::Skipped);
    // The answer names the placement the caller asked for, "revive", not "rewarded", which has the
    // same manager.
    EXPECT_EQ(Heard(), std::vector<std::string>{"Fake revive Skipped"});
}

// The main service is asked first and an alternative is used only when the main one has no ready
// ad. The test makes both ready, then takes the ad away from the main one.
TEST_F(AdsManagerServiceTest, AnAlternativeServiceShowsWhatTheMainOneCannot) {
    StartAdsManager();
    // A second service over the same facade, whose ad is ready when the main one's is not.
    auto alternative = std::make_shared<QMXAdsService>(std::make_shared<BaseAdMediation>(), true);
    QAdsManager::RegisterAlternativeMediation(alternative);
    // Emptied so that the comparison below proves the second registration logs exactly one warning
    // and nothing else.
    warnings.clear();
    QAdsManager::RegisterAlternativeMediation(alternative);
    EXPECT_EQ(warnings, std::vector<std::string>{"[QAdsManager] Don't add same mediation multiple times! mediation"});
    ASSERT_EQ(QAdsManager::MediationsList().size(), 2u);

    // Both ready: the main service wins.
    engine::Player::RunFrames(2);
    ASSERT_TRUE(alternative->CanShowAd("interstitial"));
    QAdsManager::ShowInterstitial("interstitial", outcomes.Callback());
    EXPECT_EQ(Manager("interstitial")->Status(), Status::Showing);
    // The alternative's ad must stay unused when the main service shows.
    EXPECT_EQ(alternative->Manager("interstitial")->Status(), Status::ReadyToShow);
    interstitial->End(AdResult::Completed);

    // Only the alternative ready: it shows.
    Manager("interstitial")->Destroy();
    engine::Player::RunFrames(2);
    // Asks the main service directly, so the alternative's ready ad cannot affect the result. It
    // also confirms that the frames did not bring the destroyed ad back.
    ASSERT_FALSE(QAdsManager::Service()->CanShowAd("interstitial"));
    QAdsManager::ShowInterstitial("interstitial", outcomes.Callback());
    EXPECT_EQ(alternative->Manager("interstitial")->Status(), Status::Showing);
    interstitial->End(AdResult::Skipped);
    // One answer per show, whichever service handled it.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Fake interstitial Completed", "Fake interstitial Skipped"}));
}

// An alternative registered before Init can load ads by itself, but the facade passes on neither
// its notices nor its readiness while there is no main service.
TEST_F(AdsManagerServiceTest, FetchNoticesReachTheManagerOnlyWhileTheMainServiceExists) {
    std::vector<std::string> ready;
    QAdsManager::OnAdFetch.Subscribe([&](const AdsManagerFetchCallbackData& d) { ready.push_back(d.PlacementId); });
    auto early = std::make_shared<QMXAdsService>(std::make_shared<BaseAdMediation>(), true);
    QAdsManager::RegisterAlternativeMediation(early);
    // Starts the providers without building the main service, unlike StartAdsManager in the other
    // tests.
    StartProviders();
    engine::Player::RunFrames(2);
    // The alternative really is ready, so the two checks below fail for want of a main service and
    // not for want of an ad.
    EXPECT_TRUE(early->CanShowAd("rewarded"));
    EXPECT_TRUE(ready.empty());
    EXPECT_FALSE(QAdsManager::CanShowAd("rewarded"));  // asked by nobody before Init
}

}  // namespace
