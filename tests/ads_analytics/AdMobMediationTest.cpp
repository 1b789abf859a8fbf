// The mediation providers over the ad-mediation SDK stand-in: the SDK answers
// on its own thread, the providers hand every answer to the main thread.
#include <climits>
#include <thread>

#include "ads_analytics/AdMobBannerProvider.h"
#include "ads_analytics/AdManagerBanner.h"
#include "tests/ads_analytics/MediationSdkFixture.h"

using namespace QMX;
namespace sdk = platform::ads;

namespace {

class AdMobMediationTest : public adstest::MediationSdkTest {
protected:
    // Fetches the rewarded placement and waits for its answer.
    AdResult FetchRewarded() {
        std::optional<AdResult> fetched;
        // Subscribed before the call, because a refused fetch answers inside Fetch itself and a
        // later subscription would miss it.
        const auto token = QAds::Rewarded().OnFetched.Subscribe([&](const IAdCallbackData& d) { fetched = d.Result(); });
        Rewarded().Fetch("rewarded");
        EXPECT_TRUE(PumpUntil([&] { return fetched.has_value(); }));
        QAds::Rewarded().OnFetched.Unsubscribe(token);
        // None stands for a wait that ran out, so a caller comparing with Completed or Failed
        // fails as well.
        return fetched.value_or(AdResult::None);
    }
    // Shows the fetched rewarded ad; the result the end watcher reports.
    AdResult ShowRewarded() {
        std::optional<AdResult> ended;
        const auto token = QAds::Rewarded().OnEnded.Subscribe([&](const IAdCallbackData& d) { ended = d.Result(); });
        // True only means the show was accepted. How it went comes later through OnEnded, and even
        // an ad that fails after starting returns true here.
        EXPECT_TRUE(Rewarded().Show("rewarded"));
        EXPECT_TRUE(PumpUntil([&] { return ended.has_value(); }));
        QAds::Rewarded().OnEnded.Unsubscribe(token);
        return ended.value_or(AdResult::None);
    }
};

TEST_F(AdMobMediationTest, TheSdkAnswersOnItsOwnThreadAndTheProvidersOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id startedOn, fetchedOn;
    sdk::MobileAds::Initialize([&](const std::vector<sdk::AdapterStatus>&) { startedOn = std::this_thread::get_id(); });
    // Waits without pumping the main thread, so the callback can only have run on the SDK's
    // thread, and it is finished before startedOn is read.
    ASSERT_TRUE(sdk::MobileAds::WaitIdle(2000));
    EXPECT_NE(startedOn, mainThread);
    // A default id belongs to no thread. Without this check a callback that never ran would pass
    // the comparison above.
    EXPECT_NE(startedOn, std::thread::id());

    InstallMediation();
    const auto token = QAds::Rewarded().OnFetched.Subscribe([&](const IAdCallbackData&) { fetchedOn = std::this_thread::get_id(); });
    EXPECT_EQ(FetchRewarded(), AdResult::Completed);
    QAds::Rewarded().OnFetched.Unsubscribe(token);
    EXPECT_EQ(fetchedOn, mainThread);
    EXPECT_TRUE(Rewarded().IsReady("rewarded"));
}

TEST_F(AdMobMediationTest, BeforeTheSdkHasStartedAFetchFailsAtOnceAndTheFacadeHearsTheStartOnce) {
    // Keeps the SDK starting for 200 ms, so the fetch below surely comes too early.
    Configure([](sdk::Settings& s) { s.startLatencyMs = 200; });
    int told = 0;
    const auto token = QAds::OnAdsServiceInitialized.Subscribe([&] { ++told; });
    QAdsAdMobMediation::Init();
    std::optional<AdResult> fetched;
    const auto f = QAds::Rewarded().OnFetched.Subscribe([&](const IAdCallbackData& d) { fetched = d.Result(); });
    Rewarded().Fetch("rewarded");
    EXPECT_EQ(fetched, AdResult::Failed) << "answered in the caller's frame";
    QAds::Rewarded().OnFetched.Unsubscribe(f);
    ASSERT_TRUE(PumpUntil([&] { return told > 0; }));
    // The first report ends the wait above; a wrong second one would only show up after some more
    // pumping.
    Settle();
    EXPECT_EQ(told, 1);
    // The SDK reported before the ads service was known, and its posted step runs after: still once.
    AdMobProviderBase base;
    base.Init();
    ASSERT_TRUE(PumpUntil([&] { return base.IsInitialized(); }));
    // base finished starting with no service to tell, so handing it the service has to make up for
    // the report. The count goes from 1 to 2, and the extra Settle shows that it does not reach 3.
    base.SetAdsService(&QAds::Service());
    Settle();
    EXPECT_EQ(told, 2);
    QAdsAdMobMediation::Init();
    EXPECT_EQ(WarningsWith("Service already initialized"), 1u);
    QAds::OnAdsServiceInitialized.Unsubscribe(token);
}

// The result is fixed when the watcher sees the ad close: Completed if the reward is in by then,
// Skipped otherwise. A failure after the start therefore also ends as Skipped, because no reward
// came.
TEST_F(AdMobMediationTest, ARewardedShowEndsByWhatTheAdDidAndWhenTheRewardCame) {
    struct Case {
        const char* name;
        sdk::ShowOutcome outcome;
        bool rewardBeforeClose;
        AdResult expected;
    };
    // A reward that arrives after the watcher saw the close no longer counts.
    const Case cases[] = {
        {"complete, reward first", sdk::ShowOutcome::Complete, true, AdResult::Completed},
        {"complete, reward after the close", sdk::ShowOutcome::Complete, false, AdResult::Skipped},
        {"skip", sdk::ShowOutcome::Skip, true, AdResult::Skipped},
        {"fail after the show started", sdk::ShowOutcome::Fail, true, AdResult::Skipped},
    };
    InstallMediation();
    RecordLogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure([&](sdk::Settings& s) {
            s.outcome = c.outcome;
            s.rewardBeforeClose = c.rewardBeforeClose;
        });
        ASSERT_EQ(FetchRewarded(), AdResult::Completed);
        // Drops the lines of the fetch, so the counts below cover this show alone.
        logs.clear();
        EXPECT_EQ(ShowRewarded(), c.expected);
        EXPECT_FALSE(Rewarded().IsAdShowing());
        // In the second case the reward is still on its way here. It must arrive and be logged
        // without changing the Skipped that was already reported.
        Settle();
        if (!c.rewardBeforeClose) {
            EXPECT_EQ(LogsWith("Rewarded ad completed, placementId: rewarded"), 1u) << "the late reward did arrive";
        }
        if (c.outcome == sdk::ShowOutcome::Fail) {
            EXPECT_EQ(WarningsWith("Failed to complete Rewarded ad, placementId: rewarded"), 1u);
        }
    }
}

TEST_F(AdMobMediationTest, ASecondShowOrFetchWhileOneIsUnderWayIsRefused) {
    InstallMediation();
    RecordLogs();
    // A load of 100 ms is still running when the second Fetch is called right after the first.
    Configure([](sdk::Settings& s) { s.loadLatencyMs = 100; });
    std::vector<AdResult> fetched;
    const auto f = QAds::Rewarded().OnFetched.Subscribe([&](const IAdCallbackData& d) { fetched.push_back(d.Result()); });
    Rewarded().Fetch("rewarded");
    Rewarded().Fetch("rewarded");
    // Nothing has been pumped yet, so this single entry is the refusal of the second call. The
    // first load goes on undisturbed and adds Completed as the second entry.
    EXPECT_EQ(fetched, (std::vector<AdResult>{AdResult::Failed})) << "the second fails at once";
    EXPECT_TRUE(PumpUntil([&] { return fetched.size() == 2; }));
    EXPECT_EQ(fetched.back(), AdResult::Completed);
    QAds::Rewarded().OnFetched.Unsubscribe(f);

    Configure([](sdk::Settings& s) { s.showDurationMs = 100; });
    std::optional<AdResult> ended;
    const auto token = QAds::Rewarded().OnEnded.Subscribe([&](const IAdCallbackData& d) { ended = d.Result(); });
    ASSERT_TRUE(Rewarded().Show("rewarded"));
    logs.clear();
    // The refusal raises no end event that could be mistaken for the first show's: ended still
    // becomes Completed when the running ad closes.
    EXPECT_FALSE(Rewarded().Show("rewarded"));
    EXPECT_EQ(LogsWith("Show Rewarded ad"), 0u) << "refused without a log line";
    EXPECT_TRUE(PumpUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(ended, AdResult::Completed);
    QAds::Rewarded().OnEnded.Unsubscribe(token);
}

TEST_F(AdMobMediationTest, ALoadWithoutFillFailsAndAnExpiredAdIsNotReady) {
    InstallMediation();
    // At a fill rate of 0 every load comes back without an ad.
    Configure([](sdk::Settings& s) { s.fillRate = 0.0; });
    EXPECT_EQ(FetchRewarded(), AdResult::Failed);
    EXPECT_EQ(WarningsWith("Failed to load Rewarded ad, placementId: rewarded, error: No fill"), 1u);
    EXPECT_FALSE(Rewarded().IsReady("rewarded"));
    EXPECT_FALSE(Rewarded().Show("rewarded"));
    EXPECT_EQ(WarningsWith("Failed to show, Rewarded ad is not ready, placementId: rewarded False"), 1u);

    Configure([](sdk::Settings& s) {
        s.fillRate = 1.0;
        s.expiryMs = 1000;
    });
    ASSERT_EQ(FetchRewarded(), AdResult::Completed);
    EXPECT_TRUE(Rewarded().IsReady("rewarded"));
    // Expiry runs on real time, so engine frames would not help. 1050 ms is just past the 1000 ms
    // set above, and the ready check before it has to run within that second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    EXPECT_FALSE(Rewarded().IsReady("rewarded"));
}

TEST_F(AdMobMediationTest, RequestsAskForNonPersonalisedAdsUnlessConsentWasGiven) {
    InstallMediation();
    // Created lists the ads in the order they were made, so the last one belongs to the latest
    // FetchRewarded. It is looked up anew on each call because every fetch adds an ad.
    auto lastRequest = [] { return sdk::MobileAds::Created().back()->LastRequest(); };
    FetchRewarded();
    EXPECT_EQ(lastRequest().Extras().count("npa"), 1u) << "no consent stored";
    // A refusal has to give the same request as no answer at all; only a stored true removes the
    // entry.
    QAds::SetConsent(false);
    FetchRewarded();
    ASSERT_EQ(lastRequest().Extras().count("npa"), 1u);
    EXPECT_EQ(lastRequest().Extras().at("npa"), "1");
    QAds::SetConsent(true);
    FetchRewarded();
    EXPECT_TRUE(lastRequest().Extras().empty());
}

TEST_F(AdMobMediationTest, ConsentReachesEveryNetworkInOrderAndChartboostRestrictsOnlyWithoutIt) {
    AdMobProviderBase base;
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        // Clears the recorded network calls, so the second pass does not compare against those of
        // the first.
        sdk::MobileAds::ResetForTests();
        base.CollectSensitiveData(consent);
        std::vector<std::string> told;
        for (const sdk::NetworkCall& c : sdk::MobileAds::NetworkCalls()) told.push_back(c.network + " " + c.call + " " + c.value);
        // For consent true these are "true", "false" and "1"; for false they are "false", "true"
        // and "0". Chartboost is told whether to restrict collection, so it gets the negated
        // value, while the others get the consent itself as a word or a digit.
        const std::string f = consent ? "true" : "false", n = consent ? "false" : "true", d = consent ? "1" : "0";
        EXPECT_EQ(told, (std::vector<std::string>{
                            "AppLovin has user consent " + f, "ironSource consent " + f, "Chartboost restrict data collection " + n,
                            "EngineMakerAds gdpr consent " + f, "AdColony gdpr required " + f, "AdColony gdpr consent string " + d,
                            "Tapjoy user consent " + d, "Tapjoy subject to gdpr " + f, "Fyber gdpr consent " + f}));
    }
}

// Three billion micros do not fit an int, whose maximum is 2147483647, so Cents reports that
// maximum instead of a wrapped negative number. The adapter's class name loses its package and the
// MediationAdapter ending, which leaves AppLovin.
TEST_F(AdMobMediationTest, APaidImpressionIsReportedWithTheShortAdapterIdAndItsMicrosHeldAtTheLimit) {
    Configure([](sdk::Settings& s) {
        s.adapterClassName = "com.mediation.applovin.AppLovinMediationAdapter";
        s.paidValueMicros = 3'000'000'000LL;
        s.currencyCode = "EUR";
        s.precision = 1;
    });
    InstallMediation();
    std::vector<PaidEventData> paid;
    const auto token = QAdsAdMobMediation::OnPaidEvent.Subscribe([&](const PaidEventData& p) { paid.push_back(p); });
    ASSERT_EQ(FetchRewarded(), AdResult::Completed);
    ShowRewarded();
    // The paid event is separate from the end of the show and may come after it, so it gets its
    // own wait.
    ASSERT_TRUE(PumpUntil([&] { return !paid.empty(); }));
    QAdsAdMobMediation::OnPaidEvent.Unsubscribe(token);
    EXPECT_EQ(paid[0].AdapterId(), "AppLovin");
    EXPECT_EQ(paid[0].MediationId(), "AdMob");
    EXPECT_EQ(paid[0].Cents(), INT_MAX);
    EXPECT_EQ(paid[0].PlacementType(), "Rewarded");
    EXPECT_EQ(paid[0].PlacementId(), "rewarded");
    EXPECT_EQ(paid[0].CurrencyCode(), "EUR");
    EXPECT_EQ(paid[0].Precision(), "Estimated");

    EXPECT_EQ(PaidEventData::ClampMicros(12500), 12500);
    // The lower limit holds too: minus five billion is below -2147483648 and becomes INT_MIN.
    EXPECT_EQ(PaidEventData::ClampMicros(-5'000'000'000LL), INT_MIN);
    // Covers the endings that are cut off: Adapter, RewardedAdapter and MediationAdapter, with and
    // without a package in front. An empty name stays empty.
    const std::pair<const char*, const char*> names[] = {
        {"", ""}, {"UnityAdapter", "Unity"}, {"com.x.FacebookRewardedAdapter", "Facebook"}, {"a.b.VungleMediationAdapter", "Vungle"}};
    for (auto [full, shortId] : names) EXPECT_EQ(AdMobProviderBase::GetShortAdapterId(full), shortId) << full;
}

// No reward is involved, so closing alone means Completed. A failure is reported as Failed here,
// where a rewarded ad would end as Skipped.
TEST_F(AdMobMediationTest, AnInterstitialEndsCompletedWhenClosedAndFailedWhenItCouldNotPlay) {
    InstallMediation();
    for (auto [outcome, expected] : {std::pair{sdk::ShowOutcome::Complete, AdResult::Completed}, std::pair{sdk::ShowOutcome::Fail, AdResult::Failed}}) {
        Configure([&](sdk::Settings& s) { s.outcome = outcome; });
        // Declared inside the loop, so an answer from the first pass cannot end a wait in the
        // second.
        std::optional<AdResult> fetched, ended;
        const auto f = QAds::Interstitial().OnFetched.Subscribe([&](const IAdCallbackData& d) { fetched = d.Result(); });
        const auto e = QAds::Interstitial().OnEnded.Subscribe([&](const IAdCallbackData& d) { ended = d.Result(); });
        Interstitial().Fetch("interstitial");
        ASSERT_TRUE(PumpUntil([&] { return fetched.has_value(); }));
        ASSERT_TRUE(Interstitial().Show("interstitial"));
        EXPECT_TRUE(PumpUntil([&] { return ended.has_value(); }));
        EXPECT_EQ(ended, expected);
        QAds::Interstitial().OnFetched.Unsubscribe(f);
        QAds::Interstitial().OnEnded.Unsubscribe(e);
    }
}

// ---------------------------------------------------------------- banners

class AdMobBannerTest : public adstest::MediationSdkTest {
protected:
    // The base SetUp has to come first, because the placement is added to the config it leaves
    // behind. The tests install the mediation afterwards, so the providers find the banner
    // placement there.
    void SetUp() override {
        MediationSdkTest::SetUp();
        AdPlacementData banner;
        banner.placementId = "banner";
        banner.placementType = PlacementType::Banner;
        banner.appId.androidAppId = "arvelle-android-banner";
        QConfigs::GetConfig<AdMobProviderConfig>()->adPlacementData.push_back(banner);
    }
    static AdMobBannerProvider& Banner() { return *QAdsAdMobMediation::BannerProvider(); }
    // Returns null while no banner has been made, so tests call it only once a view is known to
    // exist. The kind is checked before the static cast, which does no check of its own.
    static std::shared_ptr<sdk::BannerView> LastView() {
        std::shared_ptr<sdk::BannerView> last;
        for (const auto& ad : sdk::MobileAds::Created())
            if (ad->Kind() == sdk::AdKind::Banner) last = std::static_pointer_cast<sdk::BannerView>(ad);
        return last;
    }
    static int ViewsMade() {
        int n = 0;
        // The comparison adds 1 for a banner and 0 for other ads. Views that a later one has
        // replaced still count, which lets tests see each new attempt.
        for (const auto& ad : sdk::MobileAds::Created()) n += ad->Kind() == sdk::AdKind::Banner;
        return n;
    }
};

TEST_F(AdMobBannerTest, APersistentBannerWhoseShowFailsIsFetchedAndShownAgainUntilItIsUp) {
    Configure([](sdk::Settings& s) { s.fillRate = 0.0; });
    QAdsManager::Init();
    InstallMediation();
    engine::Player::RunFrames(3);
    ASSERT_TRUE(QAdsManager::ShowBannerPersistent("banner", BannerPosition::TopCenter));
    // Three views mean the first show and at least two repeats, all without fill.
    ASSERT_TRUE(PumpUntil([] { return ViewsMade() >= 3; })) << "each failure refetches and shows again";
    auto* manager = dynamic_cast<AdManagerBanner*>(QAdsManager::Service()->Manager("banner"));
    ASSERT_NE(manager, nullptr);
    // The failures must not pile up in the fetch count, which stays at 1 or below after three or
    // more attempts.
    EXPECT_LE(manager->CurrentFetchTimes(), 1);
    EXPECT_EQ(LastView()->Position(), sdk::AdPosition::Top);

    Configure([](sdk::Settings& s) { s.fillRate = 1.0; });
    // Nobody asks for the banner again here: the running retries pick up the new fill rate and
    // bring it up by themselves.
    ASSERT_TRUE(PumpUntil([&] { return manager->DidFetchBanner(); }));
    EXPECT_TRUE(LastView()->Visible());
    EXPECT_EQ(Banner().Status(), AdMobBannerProvider::BannerLoadingStatus::Loaded);

    QAdsManager::HideBanner("banner");
    EXPECT_FALSE(LastView()->Visible());
    // Hiding also ends the persistent request, so a direct attempt to show it again is refused.
    EXPECT_FALSE(manager->TryShowBannerPersistent());
    // Counted after the hide, so any view made while settling would be a retry that should have
    // ended.
    const int views = ViewsMade();
    Settle();
    EXPECT_EQ(ViewsMade(), views) << "a hidden banner is not shown again";
}

TEST_F(AdMobBannerTest, AReloadOfTheSameHeightIsNotReportedAgainButANewHeightIs) {
    InstallMediation();
    int shown = 0;
    const auto token = Banner().OnBannerShown().Subscribe([&](const IBannerCallbackData&) { ++shown; });
    QAdsAdMobMediation::SetBannerSize(AdMobBannerAdSize::FullWidth);
    ASSERT_TRUE(Banner().Show("banner", BannerPosition::BottomCenter));
    EXPECT_FALSE(Banner().Show("banner", BannerPosition::BottomCenter)) << "refused while loading";
    ASSERT_TRUE(PumpUntil([&] { return shown == 1; }));
    EXPECT_EQ(LastView()->Size(), sdk::BannerSize::AdaptiveFullWidth);
    EXPECT_EQ(LastView()->Position(), sdk::AdPosition::Bottom);
    // 150 is the height already reported for this banner, so the reload changes nothing for
    // listeners. The 120 further down is a new height and is reported.
    LastView()->Refresh(150.f);
    // An event that must not come cannot be waited for, so the test pumps for a while and then
    // checks that the count is still 1.
    Settle();
    EXPECT_EQ(shown, 1);
    LastView()->Refresh(120.f);
    EXPECT_TRUE(PumpUntil([&] { return shown == 2; }));
    Banner().OnBannerShown().Unsubscribe(token);
}

TEST_F(AdMobBannerTest, PositionsMapToTheSdksAndAnUnknownOneCreatesNoBanner) {
    const std::pair<BannerPosition, sdk::AdPosition> map[] = {
        {BannerPosition::TopLeft, sdk::AdPosition::TopLeft},       {BannerPosition::TopCenter, sdk::AdPosition::Top},
        {BannerPosition::TopRight, sdk::AdPosition::TopRight},     {BannerPosition::Centered, sdk::AdPosition::Center},
        {BannerPosition::BottomLeft, sdk::AdPosition::BottomLeft}, {BannerPosition::BottomCenter, sdk::AdPosition::Bottom},
        {BannerPosition::BottomRight, sdk::AdPosition::BottomRight}};
    for (auto [position, expected] : map) EXPECT_EQ(BannerPositionExtensions::ToAdMobBannerPosition(position), expected);
    InstallMediation();
    // 9 is not among the seven mapped positions. The show is refused before a view is created, and
    // the value appears in the error.
    EXPECT_FALSE(Banner().Show("banner", static_cast<BannerPosition>(9)));
    EXPECT_EQ(ViewsMade(), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"[AdMobProviderBase] Given banner position 9 is not defined"}));
    // The size can be set once the mediation is installed; without that the same call returns
    // false, as the next test checks.
    EXPECT_TRUE(QAdsAdMobMediation::SetBannerSize(AdMobBannerAdSize::Banner));
}

// Neither the manager nor the mediation is started here. ShowBanner still calls back within the
// call, with Failed and the provider id QMX, so a caller is not left waiting. HideBanner has no
// callback and can only warn.
TEST_F(AdMobBannerTest, BannerCallsBeforeTheAdsManagerStartedAnswerFailedOrWarn) {
    std::vector<AdManagerCallback> heard;
    QAdsManager::ShowBanner([&](const AdManagerCallback& c) { heard.push_back(c); }, BannerPosition::BottomCenter);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].ProviderId(), "QMX");
    EXPECT_EQ(heard[0].PlacementId(), "");
    EXPECT_EQ(heard[0].Result(), AdResult::Failed);
    QAdsManager::HideBanner();
    EXPECT_EQ(WarningsWith("AdsManagerIsNotInitialized"), 1u);
    EXPECT_FALSE(QAdsAdMobMediation::SetBannerSize(AdMobBannerAdSize::Banner));
}

}  // namespace
