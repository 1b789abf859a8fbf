// The ads facade, its consent and density rules, and the editor's mock providers.
#include <cmath>

#include "ads_analytics/EditorAdProviders.h"
#include "ads_analytics/EditorAdsGUI.h"
#include "ads_analytics/QAdsUtils.h"
#include "engine/ImmediateGUI.h"
#include "engine/UITestDriver.h"
#include "framework/ConfigsModel.h"
#include "framework/QPlayerPrefs.h"
#include "tests/ads_analytics/AdsFixture.h"

namespace {

using namespace QMX;
using adstest::AdsTest;
using engine::RuntimePlatform;

// Tests the QAds facade from registration to the events a game hears, along with the density
// conversion and the placement lookup beside it. Providers are registered per format, starting the
// service initializes them and hands them the stored consent, and their events come back through
// the facade's own events. The first fixture runs on Android with fakes the test scripts directly.
// The second runs as the macOS editor, where registering a provider installs a mock instead, and
// shows are ended by tapping the buttons the mock draws.
class AdsFacadeTest : public AdsTest {};

TEST_F(AdsFacadeTest, WithoutProvidersEveryCallIsRefusedWithAWarningAndNamesNoProvider) {
    EXPECT_EQ(QAds::Banner().GetAdProviderName(), "UNKNOWN");
    EXPECT_EQ(QAds::Interstitial().GetAdProviderName(), "UNKNOWN");
    EXPECT_EQ(QAds::Rewarded().GetAdProviderName(), "UNKNOWN");

    // The count below starts here: IsReady, TryShow, Show, Fetch and Hide add one warning each,
    // which makes 5.
    warnings.clear();
    EXPECT_FALSE(QAds::Rewarded().IsReady("rewarded"));
    EXPECT_EQ(warnings, std::vector<std::string>{"[QAds:AdsService] Provider is not initialized yet!"});
    EXPECT_FALSE(QAds::Interstitial().TryShow("interstitial"));
    EXPECT_FALSE(QAds::Banner().Show("banner", BannerPosition::TopLeft));
    QAds::Rewarded().Fetch("rewarded");
    QAds::Banner().Hide();
    EXPECT_EQ(warnings.size(), 5u);
    EXPECT_FALSE(QAds::IsAdsServiceInitialized());
}

TEST_F(AdsFacadeTest, RegisteredProvidersAreStartedOnceAndTheirEventsReRaised) {
    rewarded->initialized = true;  // already running: not started again
    // A provider that fails to start is tried once and reported as an error; the rewarded one is
    // still usable afterwards.
    interstitial->initSucceeds = false;
    StartProviders();
    EXPECT_EQ(rewarded->inits, 0);
    EXPECT_EQ(interstitial->inits, 1);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "[QAds:AdsService] Failed to initialize interstitial ad provider! Make sure you set application IDs in config file!"),
              errors.end());
    EXPECT_EQ(QAds::Rewarded().GetAdProviderName(), "Fake");

    std::vector<std::string> heard;
    // The handlers subscribe to the facade and not to the provider, which is why they keep working
    // when the provider is replaced further down.
    QAds::Rewarded().OnFetched.Subscribe([&](const IAdCallbackData& d) { heard.push_back("fetched " + d.PlacementId()); });
    QAds::Rewarded().OnEnded.Subscribe([&](const IAdCallbackData& d) { heard.push_back("ended " + ToString(d.Result())); });
    QAds::Rewarded().Fetch("rewarded");
    EXPECT_TRUE(QAds::Rewarded().IsReady("rewarded"));
    EXPECT_TRUE(QAds::Rewarded().TryShow("rewarded"));
    rewarded->End(AdResult::Skipped);
    EXPECT_EQ(heard, (std::vector<std::string>{"fetched rewarded", "ended Skipped"}));

    // A new provider takes the subscriptions with it: the old one's events reach nobody.
    auto second = std::make_shared<adstest::FakeRewarded>("Second");
    QAds::Rewarded().RegisterAdProvider(second);
    rewarded->Answer("rewarded", AdResult::Completed);
    second->Answer("rewarded", AdResult::Failed);
    EXPECT_EQ(heard.back(), "fetched rewarded");
    // Both providers would add the same text, so the last entry alone proves little. The size
    // does: two entries before the swap plus one after it, although two fetches were answered.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(QAds::Rewarded().GetAdProviderName(), "Second");
}

TEST_F(AdsFacadeTest, ConsentIsStoredPassedToEveryProviderAndRaisedOnlyOnAChange) {
    StartProviders();
    std::vector<bool> raised;
    QAds::OnCollectSensitiveDataSet.Subscribe([&](bool c) { raised.push_back(c); });
    EXPECT_FALSE(QAds::GetGDPRConsent().has_value());
    EXPECT_FALSE(QAds::ConsentFlagExist());
    EXPECT_FALSE(QAds::IsGDPRAccepted());

    QAds::CollectSensitiveData(false);  // the first consent ever stored is raised, even false
    EXPECT_EQ(QAds::GetGDPRConsent(), std::optional<bool>(false));
    EXPECT_TRUE(QAds::ConsentFlagExist());
    EXPECT_FALSE(QAds::IsGDPRAccepted());
    QAds::CollectSensitiveData(true);
    QAds::SetConsent(true);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
    EXPECT_TRUE(QAds::IsGDPRAccepted());
    // Providers are told on each call, even when the value is unchanged: they receive false, true,
    // true while the event was raised for false and true only.
    for (const auto* received : {&banner->consents, &interstitial->consents, &rewarded->consents})
        EXPECT_EQ(*received, (std::vector<bool>{false, true, true}));

    // The stored consent survives a restart and reaches providers that start later.
    engine::ResetLocalStoresForTests();
    EXPECT_EQ(QAds::GetGDPRConsent(), std::optional<bool>(true));
    // Starting the service again passes the stored answer on without raising the event: each list
    // of three becomes four, while the raised count stays at two.
    QAds::Service().ServiceInitialized();
    EXPECT_EQ(rewarded->consents.back(), true);
    EXPECT_EQ(rewarded->consents.size(), 4u);
    EXPECT_EQ(raised.size(), 2u);
}

// The factor is the dpi divided by 160, rounded to one decimal on Android and to a whole number on
// iPhone, and fixed at 1 on the other platforms tried here. For example 460 / 160 = 2.875 becomes
// 3 on iPhone, while 60 / 160 = 0.375 would round to 0 and is raised to 1.
TEST_F(AdsFacadeTest, DensityFactorFollowsThePlatform) {
    struct Case {
        RuntimePlatform platform;
        float dpi;
        float factor;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, 420.f, 2.6f},       // 2.625 to one decimal
        {RuntimePlatform::Android, 480.f, 3.0f},
        {RuntimePlatform::Android, 200.f, 1.2f},       // 1.25: the tie goes to the even digit
        {RuntimePlatform::IPhonePlayer, 326.f, 2.0f},  // 2.04 to a whole number
        {RuntimePlatform::IPhonePlayer, 460.f, 3.0f},
        {RuntimePlatform::OSXEditor, 420.f, 1.0f},
        {RuntimePlatform::LinuxPlayer, 96.f, 1.0f},
        {RuntimePlatform::IPhonePlayer, 60.f, 1.0f},   // a screen below one dp per pixel does not divide by zero
    };
    for (const Case& c : cases) {
        engine::Application::SetPlatform(c.platform);
        engine::Screen::SetResolution(1080, 1920, c.dpi);
        // The factor is kept after its first use, so without this reset later cases would read the
        // result of the first.
        QAdsUtils::ResetForTests();
        EXPECT_FLOAT_EQ(QAdsUtils::DpToPxScaleFactor(), c.factor) << c.dpi;
        // With a factor of 2.6, 50 dp is 130 pixels. The banner data goes the other way: it takes
        // 100 pixels and reports about 38.5 dp.
        EXPECT_FLOAT_EQ(QAdsUtils::ConvertDpToPixels(50.f), 50.f * c.factor);
        EXPECT_FLOAT_EQ(BannerCallbackData("p", 100.f, "x").HeightInDp(), 100.f / c.factor);
    }
    // Kept once computed.
    engine::Screen::SetResolution(1080, 1920, 160.f);
    EXPECT_FLOAT_EQ(QAdsUtils::DpToPxScaleFactor(), 1.0f);
}

TEST_F(AdsFacadeTest, PlacementDataIsFoundByExactIdOrByType) {
    const AdsProviderConfig& config = ProviderConfig();
    ASSERT_NE(config.GetPlacementData("rewarded"), nullptr);
    EXPECT_EQ(config.GetPlacementData("rewarded")->placementType, PlacementType::Rewarded);
    EXPECT_EQ(config.GetPlacementData(PlacementType::Interstitial)->placementId, "interstitial");
    EXPECT_EQ(config.GetPlacementData("interstitial")->AppId(), "arvelle-android-interstitial");
    errors.clear();
    // Ids are matched with case, so the capital letter is enough to miss. A miss returns null and
    // logs an error, for an id and for a type alike.
    EXPECT_EQ(config.GetPlacementData("Rewarded"), nullptr);
    EXPECT_EQ(config.GetPlacementData(PlacementType::Banner), nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[AdMobProviderConfig] Placement data for Rewarded not found! Make sure it's set in config file!",
                          "[AdMobProviderConfig] Placement data with type Banner not found! Make sure it's set in config file!"}));
    // Sets the platform directly instead of through UsePlatform, which would reload the
    // configuration assets while config still refers to one of them. The ad unit is chosen at the
    // time of the call, so the same entry now gives the iOS one.
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(config.GetPlacementData("rewarded")->AppId(), "arvelle-ios-rewarded");
}

// Inside the editor with the shipped asset's switch on.
class EditorAdsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Must follow the base SetUp, which selects Android. It also reloads the assets, so a
        // switch turned off by one test is on again for the next.
        UsePlatform(RuntimePlatform::OSXEditor);
    }
    static BaseEditorAdProvider& Mock() {
        // A cast to a reference throws when the registered provider is not a mock, so a wrong
        // setup stops the test here instead of passing on a null.
        return dynamic_cast<BaseEditorAdProvider&>(*QAds::Service().RewardedAdProvider());
    }
};

TEST_F(EditorAdsTest, TheMocksReplaceTheGivenProvidersAndStartTheService) {
    // Nothing calls ServiceInitialized here; registering is enough for the service to report
    // itself started.
    StartProvidersWithoutSdk();
    EXPECT_EQ(rewarded->inits, 0);
    EXPECT_EQ(QAds::Rewarded().GetAdProviderName(), "EditorAds");
    EXPECT_EQ(QAds::Interstitial().GetAdProviderName(), "EditorAds");
    EXPECT_EQ(QAds::Banner().GetAdProviderName(), "EditorAds");
    EXPECT_TRUE(QAds::IsAdsServiceInitialized());
    EXPECT_FALSE(QAds::Banner().Show("banner", BannerPosition::BottomCenter));

    // With the switch off the given providers stay.
    ProviderConfig().ApplyJson(R"({"useEditorMockProvider":false})");
    // The switch takes effect at registration, so the provider is registered again to see the
    // change.
    QAds::Rewarded().RegisterAdProvider(rewarded);
    EXPECT_EQ(QAds::Rewarded().GetAdProviderName(), "Fake");
}

TEST_F(EditorAdsTest, FetchShowAndTheSkippedButtonEndTheShownPlacement) {
    StartProvidersWithoutSdk();
    std::vector<std::string> heard;
    QAds::Rewarded().OnFetched.Subscribe([&](const IAdCallbackData& d) {
        heard.push_back("fetched " + d.ProviderId() + " " + d.PlacementId() + " " + ToString(d.Result()));
    });
    QAds::Rewarded().OnEnded.Subscribe([&](const IAdCallbackData& d) {
        heard.push_back("ended " + d.ProviderId() + " " + d.PlacementId() + " " + ToString(d.Result()));
    });

    EXPECT_FALSE(QAds::Rewarded().TryShow("rewarded"));  // not fetched: no panel
    EXPECT_EQ(Mock().EditorAdsGuiObject(), nullptr);
    QAds::Rewarded().Fetch();  // the asset's first rewarded placement
    EXPECT_TRUE(QAds::Rewarded().IsReady("rewarded"));
    EXPECT_TRUE(QAds::Rewarded().TryShow("rewarded"));
    // Showing uses up the fetched ad, so the placement is no longer ready until the next fetch.
    EXPECT_FALSE(QAds::Rewarded().IsReady("rewarded"));
    ASSERT_NE(Mock().EditorAdsGuiObject(), nullptr);
    EXPECT_EQ(Mock().EditorAdsGuiObject()->name(), "EditorAds");
    // A fetch is accepted while the panel is open, but a second show is not. The refusal keeps the
    // loaded ad, which the last line of the test then shows.
    QAds::Rewarded().Fetch("rewarded");
    EXPECT_FALSE(QAds::Rewarded().TryShow("rewarded"));  // one panel at a time

    // The panel is drawn during a frame, so one has to pass before its box and three buttons can
    // be read.
    engine::Player::Step();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const auto& drawn = engine::GUI::drawnControls();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].text, "Editor Ads");
    EXPECT_EQ(drawn[0].rect, (engine::Rect{10, 10, float(w - 20), float(h - 20)}));
    const char* labels[] = {"Result: Failed", "Result: Skipped", "Result: Completed"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i + 1].text, labels[i]);
        // Buttons are half the screen wide and a twelfth high, with 20 pixels between them. The
        // divisions are on integers: at 1080 by 1920 the left edge is 540 - 270 + 10 = 280 and the
        // tops are 790, 970 and 1150.
        EXPECT_EQ(drawn[i + 1].rect, (engine::Rect{float(w / 2 - w / 4 + 10), float(h / 2 - h / 12 - 10 + i * (h / 12 + 20)),
                                                    float(w / 2), float(h / 12)}));
    }

    ASSERT_TRUE(engine::UITestDriver::TapGUIButton("Result: Skipped"));
    // Two fetches give two entries, and the refused shows add none. The fetch made without an id
    // reports the placement it resolved to.
    EXPECT_EQ(heard, (std::vector<std::string>{"fetched EditorAds rewarded Completed", "fetched EditorAds rewarded Completed",
                                               "ended EditorAds rewarded Skipped"}));
    // A further frame lets the panel go away and refreshes the list of drawn controls.
    engine::Player::Step();
    EXPECT_EQ(Mock().EditorAdsGuiObject(), nullptr);
    EXPECT_TRUE(Mock().LastShownPlacement().empty());
    EXPECT_TRUE(engine::GUI::drawnControls().empty());
    EXPECT_TRUE(QAds::Rewarded().TryShow("rewarded"));  // fetched again while the panel was open
}

TEST_F(EditorAdsTest, TheAdsManagerPlaysTheShippedPlacementsOnTheMocks) {
    // The manager is created before any provider exists and still picks up the mocks once they are
    // registered.
    QAdsManager::Init();
    StartProvidersWithoutSdk();  // the rewarded mock starts the service itself
    engine::Player::RunFrames(2);
    ASSERT_TRUE(QAdsManager::CanShowAd("rewarded"));
    ASSERT_TRUE(QAdsManager::CanShowAd("interstitial"));

    QAdsManager::ShowRewarded(outcomes.Callback());
    // Each show needs a frame before its tap, as the button can be found only after it has been
    // drawn.
    engine::Player::Step();
    ASSERT_TRUE(engine::UITestDriver::TapGUIButton("Result: Completed"));
    QAdsManager::ShowInterstitial("interstitial", outcomes.Callback());
    engine::Player::Step();
    ASSERT_TRUE(engine::UITestDriver::TapGUIButton("Result: Failed"));
    // The callback hears a failed show as well as a completed one, in the order the shows ended.
    ASSERT_EQ(outcomes.heard.size(), 2u);
    EXPECT_EQ(outcomes.heard[0].PlacementId(), "rewarded");
    EXPECT_EQ(outcomes.heard[0].Result(), AdResult::Completed);
    EXPECT_EQ(outcomes.heard[0].ProviderId(), "EditorAds");
    EXPECT_EQ(outcomes.heard[1].PlacementId(), "interstitial");
    EXPECT_EQ(outcomes.heard[1].Result(), AdResult::Failed);
    engine::Player::RunFrames(3);
    EXPECT_TRUE(QAdsManager::CanShowAd("rewarded"));  // fetched again after the show
}

TEST_F(EditorAdsTest, WithoutAProviderAssetTheMocksUseAnEmptyPlacementId) {
    // This mock is used on its own and never registered, so its placement id can come only from
    // the configuration.
    InterstitialEditorAdProvider mock;
    mock.Init();
    EXPECT_EQ(mock.GetPlacementId(), "interstitial");
    // Swapping in a bare configuration model takes the asset away from a mock that is already
    // running; the id is looked up again on the next call, not remembered from Init.
    QConfigs::ResetForTests(std::make_unique<ConfigsModel>());
    EXPECT_EQ(mock.GetPlacementId(), "");
    mock.Fetch();
    EXPECT_EQ(mock.LastFetchedPlacement(), "");
    EXPECT_TRUE(mock.IsReady(""));
}

}  // namespace
