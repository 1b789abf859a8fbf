// The per-placement ad managers: fetch waits, readiness with expiry, shows and the rewarded queue.
#include "ads_analytics/AdManagerRewarded.h"
#include "tests/ads_analytics/AdsFixture.h"

namespace {

using namespace QMX;
using adstest::AdsTest;
using Status = AdManagerBase::AdStatus;

constexpr double FRAME = 1.0 / 60.0;

class AdManagersTest : public AdsTest {
protected:
    // Runs until the rewarded provider saw the given number of fetches (or the frame budget ran out).
    void RunUntilFetches(adstest::FakeRewarded& provider, size_t count, int64_t maxFrames = 20000) {
        engine::Player::RunUntil([&] { return provider.fetches.size() >= count; }, maxFrames);
    }
    // Seconds between consecutive fetch attempts, the first measured from the build.
    std::vector<double> Gaps(double builtAt) const {
        std::vector<double> out;
        double last = builtAt;
        for (const auto& f : rewarded->fetches) {
            out.push_back(f.time - last);
            last = f.time;
        }
        return out;
    }
    std::vector<std::unique_ptr<AdsProviderConfig>> owned;
};

TEST_F(AdManagersTest, FailedFetchesRetryAfterTheShortThenTheLongWaitWithoutLimit) {
    struct Case {
        const char* settings;
        std::vector<double> gaps;  // seconds, the first from the build
    };
    const double twoFrames = 2 * FRAME;
    const Case cases[] = {
        // Defaults: attempts 1 to 4 two frames apart, every later one after 30 s and a frame.
        {R"({})", {twoFrames, twoFrames, twoFrames, twoFrames, 30 + FRAME, 30 + FRAME, 30 + FRAME}},
        // A long wait below the minimum waits 5 s.
        {R"({"fetchShortTimes":0,"delayBetweenFetchLong":2})", {twoFrames, 5 + FRAME, 5 + FRAME}},
        // A short wait of 1 s, and a negative one, wait 1 s and a frame.
        {R"({"delayBetweenFetchShort":1})", {1 + FRAME, 1 + FRAME, 1 + FRAME}},
        {R"({"delayBetweenFetchShort":-4})", {1 + FRAME, 1 + FRAME}},
        // No short attempts: the long wait from the first failure on.
        {R"({"fetchShortTimes":0})", {twoFrames, 30 + FRAME, 30 + FRAME}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        engine::EngineReset::ResetAll();
        QConfigs::ResetForTests();
        rewarded = std::make_shared<adstest::FakeRewarded>();
        rewarded->fetchResult = AdResult::Failed;
        ManagerConfig().ApplyJson(c.settings);
        QAdsManager::Init();
        StartProviders();
        const double builtAt = engine::Time::timeAsDouble();
        RunUntilFetches(*rewarded, c.gaps.size());
        const std::vector<double> gaps = Gaps(builtAt);
        ASSERT_EQ(gaps.size(), c.gaps.size());
        for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], c.gaps[i], FRAME * 0.6) << "attempt " << i + 1;
        for (size_t i = 0; i < rewarded->fetches.size(); ++i) EXPECT_EQ(rewarded->fetches[i].placement, "rewarded");
        EXPECT_EQ(Manager("rewarded")->CurrentFetchTimes(), static_cast<int>(c.gaps.size()));
        EXPECT_EQ(Manager("rewarded")->Status(), Status::WaitingForFetch);
    }
}

TEST_F(AdManagersTest, TheLongWaitHaltsWhileTheGameIsPaused) {
    rewarded->fetchResult = AdResult::Failed;
    ManagerConfig().ApplyJson(R"({"fetchShortTimes":0,"delayBetweenFetchLong":10})");
    QAdsManager::Init();
    StartProviders();
    RunUntilFetches(*rewarded, 1);
    engine::Time::SetTimeScale(0.f);
    engine::Player::RunRealSeconds(60);
    EXPECT_EQ(rewarded->fetches.size(), 1u);
    engine::Time::SetTimeScale(1.f);
    engine::Player::RunRealSeconds(9.9);
    EXPECT_EQ(rewarded->fetches.size(), 1u);
    engine::Player::RunRealSeconds(0.2);
    EXPECT_EQ(rewarded->fetches.size(), 2u);
}

TEST_F(AdManagersTest, ACompletedFetchResetsTheCountAndTellsEveryPlacementOfTheAdUnit) {
    adstest::AddProviderConfig(owned, "AdsProviderConfig", "Shared",
                               {{"rewarded", PlacementType::Rewarded, "unit-1"}, {"rewarded_alt", PlacementType::Rewarded, "unit-1"}});
    std::vector<std::string> ready;
    QAdsManager::OnAdFetch.Subscribe([&](const AdsManagerFetchCallbackData& d) { ready.push_back(d.ProviderId + " " + d.PlacementId); });
    rewarded->fetchResult = AdResult::Failed;
    QAdsManager::Init();
    StartProviders();
    RunUntilFetches(*rewarded, 5);  // the fifth attempt waits the long wait
    EXPECT_EQ(Manager("rewarded")->CurrentFetchTimes(), 5);
    rewarded->fetchResult = AdResult::Completed;
    RunUntilFetches(*rewarded, 6);
    EXPECT_EQ(Manager("rewarded")->Status(), Status::ReadyToShow);
    EXPECT_EQ(Manager("rewarded")->CurrentFetchTimes(), 0);
    EXPECT_EQ(ready, (std::vector<std::string>{"Fake rewarded", "Fake rewarded_alt"}));
    EXPECT_EQ(rewarded->FetchesOf("rewarded_alt"), 0);  // one ad unit, one fetch

    // Shown under the alternative: the SDK is asked for the main placement, the caller hears the alternative.
    QAdsManager::ShowRewarded("rewarded_alt", outcomes.Callback());
    EXPECT_EQ(rewarded->shows.back(), "rewarded");
    rewarded->End(AdResult::Completed);
    ASSERT_EQ(outcomes.heard.size(), 1u);
    EXPECT_EQ(outcomes.heard[0].PlacementId(), "rewarded_alt");
    EXPECT_EQ(outcomes.heard[0].Result(), AdResult::Completed);
    EXPECT_EQ(outcomes.heard[0].ProviderId(), "Fake");
    // After the reset count the next attempt gets the short wait again.
    const double endedAt = engine::Time::timeAsDouble();
    RunUntilFetches(*rewarded, 7);
    EXPECT_NEAR(rewarded->fetches.back().time - endedAt, 2 * FRAME, FRAME * 0.6);
}

TEST_F(AdManagersTest, AReadyAdTheSdkDroppedIsFetchedAgainUnlessTheMediatorKeepsAds) {
    StartAdsManager();
    ASSERT_TRUE(QAdsManager::CanShowAd("rewarded"));
    rewarded->Drop("rewarded");
    warnings.clear();
    EXPECT_FALSE(QAdsManager::CanShowAd("rewarded"));
    EXPECT_EQ(WarningsWith("Ad did expired - fetch new one rewarded"), 1u);
    EXPECT_EQ(Manager("rewarded")->Status(), Status::WaitingForFetch);
    engine::Player::RunFrames(2);
    EXPECT_TRUE(QAdsManager::CanShowAd("rewarded"));
    EXPECT_EQ(rewarded->FetchesOf("rewarded"), 2);

    engine::EngineReset::ResetAll();
    QConfigs::ResetForTests();
    rewarded = std::make_shared<adstest::FakeRewarded>();
    ManagerConfig().ApplyJson(R"({"adsProvider":6})");
    StartAdsManager();
    rewarded->Drop("rewarded");
    EXPECT_TRUE(QAdsManager::CanShowAd("rewarded"));
}

TEST_F(AdManagersTest, AShowEndsOnlyOnItsOwnPlacementAndAReplacedCallbackHearsFailed) {
    StartAdsManager();
    AdManagerBase* manager = Manager("rewarded");
    adstest::Outcomes first, second;
    QAdsManager::ShowRewarded("rewarded", first.Callback());
    rewarded->EndFor("interstitial", AdResult::Completed);
    EXPECT_EQ(manager->Status(), Status::Showing);
    EXPECT_TRUE(first.heard.empty());

    // A second show asked of the manager itself: the first caller hears Failed now, the SDK
    // refuses the second (an ad is showing), and the first ad's end reaches nobody.
    manager->ShowAd(second.Callback(), "rewarded");
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.heard[0].Result(), AdResult::Failed);
    ASSERT_EQ(second.heard.size(), 1u);
    EXPECT_EQ(second.heard[0].Result(), AdResult::Failed);
    rewarded->End(AdResult::Completed);
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(second.heard.size(), 1u);
    EXPECT_EQ(interstitial->shows.size(), 0u);
}

TEST_F(AdManagersTest, UnderAdMobOnlyTheHeadOfTheRewardedQueueFetches) {
    adstest::AddProviderConfig(owned, "AdsProviderConfig", "Queue",
                               {{"A", PlacementType::Rewarded, "unit-a"},
                                {"B", PlacementType::Rewarded, "unit-b"},
                                {"C", PlacementType::Rewarded, "unit-c"}});
    rewarded->pending = true;
    QAdsManager::Init();
    StartProviders();
    engine::Player::RunFrames(10);
    EXPECT_EQ(rewarded->FetchesOf("A"), 1);
    EXPECT_EQ(rewarded->fetches.size(), 1u);
    EXPECT_EQ(Manager("B")->Status(), Status::WaitingForFetch);
    EXPECT_EQ(QAdsManager::Service()->RewardedAdsQueue(), (std::vector<std::string>{"A", "B", "C"}));

    rewarded->Answer("A", AdResult::Completed);
    engine::Player::RunFrames(10);
    EXPECT_EQ(Manager("A")->Status(), Status::ReadyToShow);
    EXPECT_EQ(rewarded->FetchesOf("B"), 1);
    EXPECT_EQ(rewarded->FetchesOf("C"), 0);

    rewarded->Answer("B", AdResult::Failed);  // B goes behind C
    engine::Player::RunFrames(10);
    EXPECT_EQ(rewarded->FetchesOf("C"), 1);
    EXPECT_EQ(rewarded->FetchesOf("B"), 1);
    EXPECT_EQ(QAdsManager::Service()->RewardedAdsQueue(), (std::vector<std::string>{"C", "B"}));

    rewarded->Answer("C", AdResult::Completed);
    engine::Player::RunFrames(10);
    EXPECT_EQ(rewarded->FetchesOf("B"), 2);
    EXPECT_EQ(rewarded->FetchesOf("A"), 1);
}

TEST_F(AdManagersTest, MediatorsServingPlacementsOnlyGetAManagerPerPlacement) {
    adstest::AddProviderConfig(owned, "AdsProviderConfig", "Shared",
                               {{"rewarded", PlacementType::Rewarded, "unit-1"}, {"rewarded_alt", PlacementType::Rewarded, "unit-1"}});
    ManagerConfig().ApplyJson(R"({"adsProvider":3})");
    StartAdsManager();
    EXPECT_NE(Manager("rewarded"), Manager("rewarded_alt"));
    EXPECT_EQ(dynamic_cast<AdManagerRewardedQueue*>(Manager("rewarded")), nullptr);
    EXPECT_EQ(rewarded->FetchesOf("rewarded"), 1);
    EXPECT_EQ(rewarded->FetchesOf("rewarded_alt"), 1);
    EXPECT_EQ(QAdsManager::Service()->DefaultRewardedPlacement(), std::optional<std::string>("rewarded"));
}

}  // namespace
