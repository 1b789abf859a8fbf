// The game's ad placements over the ads manager with scripted providers.
#include "ads_analytics/AdManager.h"
#include "ads_analytics/AnalyticsMain.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "foundation/SaveGeneric.h"
#include "ui/UI_Generic.h"
#include "tests/ads_analytics/AdsFixture.h"

using namespace QMX;

namespace {

// Runs the game's rewarded and interstitial placements through AdManager against scripted
// providers and checks what the player would notice: frozen time, muted sound, the pending flag,
// and which callback ran. SetUp clears the save, creates the AdManager and a sound source, then
// starts the ads manager and runs two frames, so the first fetches are done before a test asks for
// an ad. A test then calls Request or ShowInterstitial, and the ad stays on screen until the test
// calls End on the fake provider. The success and failure counters add up over the requests of one
// test.
class AdPlacementsTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The tests write the session count and the completed-ad counter to the save, so it is
        // emptied before AdManager is created.
        Save::Generic::ResetForTests();
        ads = engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
        sound = engine::GameObject::Create("Sound")->AddComponent<engine::AudioSource>();
        StartAdsManager();
        engine::Time::SetTimeScale(1.f);
    }
    void TearDown() override {
        // Time scale is global and a test may end on another value; the skill refresh test
        // finishes at 0.5.
        engine::Time::SetTimeScale(1.f);
        AdsTest::TearDown();
    }
    // Asks for a rewarded ad and counts which callback ran.
    void Request(AdManager::Placement placement, bool freezes) {
        AdManager::ShowRewardedAd([this] { ++successes; }, placement, [this] { ++failures; }, freezes);
    }
    static void SetSessions(int n) { Save::Generic::Set<int>("SessionCount", n); }

    AdManager* ads = nullptr;
    engine::AudioSource* sound = nullptr;
    int successes = 0, failures = 0;
};

TEST_F(AdPlacementsTest, ARewardedAdFreezesAndMutesUntilItEndsAndOnlyACompletedOnePays) {
    struct Case {
        AdResult result;
        int successes, failures;
    };
    // Skipped and None run neither callback, so the caller hears nothing from a request that ended
    // either way. Failed alone runs the failure callback.
    const Case cases[] = {{AdResult::Completed, 1, 0}, {AdResult::Skipped, 0, 0}, {AdResult::None, 0, 0}, {AdResult::Failed, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.result));
        successes = failures = 0;
        // The counter runs on through the loop: the Completed case raises it, so later cases can
        // only be judged by the difference.
        const int completedBefore = Analytics::Main::RewardedAdsCompleted();
        // The fake drops an ad once it is shown, so the manager needs these frames to have the
        // next one ready for each case.
        engine::Player::RunFrames(3);
        ASSERT_TRUE(QAdsManager::CanShowAd("rewarded"));
        Request(AdManager::Placement::respawn, true);
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_TRUE(sound->mute());
        EXPECT_TRUE(AdManager::RewardedPending());
        // End raises the ended event directly, and the checks below run without stepping a frame:
        // unfreezing, unmuting and the callback all happen inside this call.
        rewarded->End(c.result);
        EXPECT_EQ(engine::Time::timeScale(), 1.f);
        EXPECT_FALSE(sound->mute());
        EXPECT_FALSE(AdManager::RewardedPending());
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(Analytics::Main::RewardedAdsCompleted() - completedBefore, c.result == AdResult::Completed ? 1 : 0);
    }
}

TEST_F(AdPlacementsTest, WithoutAnAdTheRequestFailsAtOnceAndASkillRefreshNeverTouchesTheTimeScale) {
    rewarded->fetchResult = AdResult::Failed;
    // SetUp has already loaded an ad. It has to be dropped as well as the next fetch made to fail,
    // or the placement would still be ready.
    rewarded->loaded.clear();
    QAdsManager::Service()->Manager("rewarded")->StartFetching();
    engine::Player::RunFrames(3);
    ASSERT_FALSE(QAdsManager::CanShowAd("rewarded"));
    Request(AdManager::Placement::free_chest, true);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(AdManager::RewardedPending());

    // A scale of 0.5 is neither the frozen 0 nor the normal 1, so both a freeze and a restore to 1
    // would show up here.
    engine::Time::SetTimeScale(0.5f);
    Request(AdManager::Placement::refresh_skills, false);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // One failure came from the chest request and one from this refresh.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(successes, 0);
}

// The shipped overlay shows the ad-failed notice for an ad that failed while showing and for none to show;
// nothing is granted, and the notice's button closes it. A skipped ad shows nothing.
TEST_F(AdPlacementsTest, AFailedOrMissingAdOpensTheAdFailedNoticeAndGrantsNothing) {
    engine::World::Instantiate(engine::Resources::Load<engine::GameObject>(UI_Generic::TemplatePath));
    UI_Generic* overlay = UI_Generic::Instance();
    ASSERT_TRUE(overlay && overlay->Popup_AdFailed());
    PopupManager* stack = overlay->PopupManager();
    // Runs frames until the popup stack stops acting. It is used before pressing the notice's
    // button and again before reading the stack after closing.
    auto settle = [&] { engine::Player::RunUntil([&] { return !stack->PopupActing(); }, 300); };
    engine::Player::RunFrames(3);

    Request(AdManager::Placement::respawn, true);
    rewarded->End(AdResult::Skipped);
    EXPECT_TRUE(stack->Popups().empty());

    Request(AdManager::Placement::respawn, true);
    rewarded->End(AdResult::Failed);
    EXPECT_EQ(stack->TopPopup(), overlay->Popup_AdFailed());
    EXPECT_TRUE(overlay->CanvasObject()->activeSelf());
    // The freeze belongs to the ad and not to the notice: time already runs while the notice is
    // open.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    settle();
    overlay->Popup_AdFailed()->Confirm();
    settle();
    EXPECT_TRUE(stack->Popups().empty());

    rewarded->fetchResult = AdResult::Failed;
    rewarded->loaded.clear();
    QAdsManager::Service()->Manager("rewarded")->StartFetching();
    engine::Player::RunFrames(3);
    Request(AdManager::Placement::free_chest, true);
    EXPECT_EQ(stack->TopPopup(), overlay->Popup_AdFailed());
    EXPECT_EQ(successes, 0);
    // The ad that failed while showing and the missing ad count one failure each; the skipped one
    // adds none.
    EXPECT_EQ(failures, 2);
}

TEST_F(AdPlacementsTest, ARequestWhileOneIsPendingIsRefusedAndLeavesThePendingOneAlone) {
    Request(AdManager::Placement::respawn, true);
    int secondSuccess = 0, secondFailure = 0;
    // The second request has its own counters, so a callback run for the wrong request would be
    // seen.
    AdManager::ShowRewardedAd([&] { ++secondSuccess; }, AdManager::Placement::refresh_skills, [&] { ++secondFailure; }, false);
    EXPECT_EQ(secondFailure, 1);
    EXPECT_EQ(AdManager::CurrentPlacement(), AdManager::Placement::respawn);
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the pending request keeps the game frozen";
    // The result goes to the request that was pending: its success callback runs, and the refused
    // one is not paid.
    rewarded->End(AdResult::Completed);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(secondSuccess, 0);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(AdPlacementsTest, TheCompletedAdCounterCountsEveryCompletion) {
    // Starting from 20 shows that the count carries on from the saved value, giving 21 and not 1.
    Save::Generic::Set<int>("RewardedAdsCompleted", 20);
    engine::Player::RunFrames(3);
    Request(AdManager::Placement::energy, true);
    rewarded->End(AdResult::Completed);
    EXPECT_EQ(Analytics::Main::RewardedAdsCompleted(), 21);
    EXPECT_EQ(successes, 1);
}

TEST_F(AdPlacementsTest, AnInterstitialNeedsFourSessionsAndMoreThanTheIntervalOfScaledTime) {
    AdManager::SetInterstitialInterval(120.f);
    // The fake records a show before checking whether an ad is loaded, so a count of 0 means the
    // provider was not even asked.
    auto shows = [this] { return static_cast<int>(interstitial->shows.size()); };
    SetSessions(3);
    // A timer of 500 is far past the interval of 120, which leaves the session count as the only
    // reason to refuse.
    ads->SetInterstitialTimer(500.f);
    AdManager::ShowInterstitial(false);
    EXPECT_EQ(shows(), 0) << "third session";

    SetSessions(4);
    ads->SetInterstitialTimer(119.f);
    AdManager::ShowInterstitial(false);
    ads->SetInterstitialTimer(120.f);
    AdManager::ShowInterstitial(false);
    EXPECT_EQ(shows(), 0) << "the timer must be strictly above the interval";
    // The session count is still 4 here, so this shows that forcing skips the timer and says
    // nothing about the session rule.
    AdManager::ShowInterstitial(true);
    EXPECT_EQ(shows(), 1) << "the debug button ignores the timer";
    EXPECT_EQ(ads->InterstitialTimer(), 0.f);
    EXPECT_TRUE(sound->mute());
    interstitial->End(AdResult::Completed);
    EXPECT_FALSE(sound->mute());

    // The timer runs on scaled time: it stands still while the game is paused.
    engine::Time::SetTimeScale(0.f);
    engine::Player::RunFrames(30);
    EXPECT_EQ(ads->InterstitialTimer(), 0.f);
    engine::Time::SetTimeScale(1.f);
    engine::Player::RunFrames(30);
    EXPECT_GT(ads->InterstitialTimer(), 0.f);
}

TEST_F(AdPlacementsTest, TheLevelEndPlacementIsSetEvenWhenNoInterstitialIsAvailable) {
    SetSessions(4);
    // Leaves a placement other than level_end behind, so the check below cannot pass on a leftover
    // value.
    Request(AdManager::Placement::salesman, true);
    rewarded->End(AdResult::Skipped);
    interstitial->loaded.clear();
    interstitial->fetchResult = AdResult::Failed;
    QAdsManager::Service()->Manager("interstitial")->StartFetching();
    engine::Player::RunFrames(3);
    ASSERT_FALSE(QAdsManager::CanShowAd("interstitial"));
    AdManager::ShowInterstitial(true);
    EXPECT_EQ(AdManager::CurrentPlacement(), AdManager::Placement::level_end);
    // The provider is not asked when nothing is loaded, and the sound stays on, as no ended event
    // would come to unmute it.
    EXPECT_TRUE(interstitial->shows.empty());
    EXPECT_FALSE(sound->mute());
}

}  // namespace
