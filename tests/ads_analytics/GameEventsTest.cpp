// The game's analytics vocabulary as the "qan" service receives it.
#include "ads_analytics/AnalyticsFixture.h"
#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/QANManager.h"
#include "economy/Items.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "foundation/GameManager.h"
#include "menus/TutorialManager.h"

namespace analyticstest {
namespace {

using Manager = Analytics::QAN::Manager;
using Economy = Manager::EconomyEvents;
using Progression = Manager::ProgressionEvents;

// Registers a recording service under the name "qan" and lets each test report through the static
// event classes of the Manager, then read back what arrived. Events are read in order through
// events or by name through Find, and parameters through ValueAs, where a null result is how a
// test asserts that a parameter was not sent.
class GameEventsTest : public AnalyticsTest {
protected:
    void SetUp() override {
        // The base set-up runs first, and a new recorder is registered for each test, because the
        // tests compare exact event counts and indices.
        AnalyticsTest::SetUp();
        QAnalytics::CollectSensitiveData(true);
        qan = Register("qan");
    }
    std::shared_ptr<RecordingService> qan;
};

TEST_F(GameEventsTest, EconomyEventsOnePerItemWithOneFunnel) {
    engine::World::Instantiate(engine::Resources::Load<engine::GameObject>("Templates/Items"));
    Item* coin = Items::GetItemWithID("Currency_Coin");
    Item* gem = Items::GetItemWithID("Currency_Gem");
    ASSERT_TRUE(coin && gem);
    // A textual GUID has 36 characters: 32 hex digits and four hyphens. A second call has to give
    // another value.
    const std::string funnel = Analytics::Main::GetUniqueID();
    EXPECT_EQ(funnel.size(), 36u);
    EXPECT_NE(funnel, Analytics::Main::GetUniqueID());

    // The coin is listed twice, with 3 and 2, so three events show that entries of the same item
    // are not merged; merging would give two.
    Economy::ReportEconomyEvent(Economy::EVENT::buy, funnel, Economy::ST1::spent,
                                Economy::MOVEMENT_REASON_NAME::menu_lootbox,
                                {ItemData(coin, 3), ItemData(gem, 1), ItemData(coin, 2)});
    ASSERT_EQ(qan->events.size(), 3u);
    // The first entry's amount comes back in the first event, so the order of the list is kept.
    EXPECT_EQ(*ValueAs<int32_t>(qan->events[0], "value"), 3);
    for (const auto& e : qan->events) {
        EXPECT_EQ(e.EventName(), "buy");
        EXPECT_EQ(*ValueAs<std::string>(e, "funnel_instance_id"), funnel);
        EXPECT_EQ(*ValueAs<std::string>(e, "movement_reason_name"), "menu_lootbox");
        EXPECT_EQ(*ValueAs<std::string>(e, "st1"), "spent");
        // The loop runs over different items, so st2 only has to be present and non-empty, not
        // equal to one fixed text.
        EXPECT_FALSE(ValueAs<std::string>(e, "st2")->empty());
    }

    // Each of the two calls carries debug in one place only, first as the event type and then as
    // the reason, so either one alone must suppress the event. The count stays at the 3 from
    // above.
    Economy::ReportEconomyEvent(Economy::EVENT::debug, funnel, Economy::ST1::reward,
                                Economy::MOVEMENT_REASON_NAME::menu_perk, {ItemData(coin, 1)});
    Economy::ReportEconomyEvent(Economy::EVENT::receive_as_reward, funnel, Economy::ST1::reward,
                                Economy::MOVEMENT_REASON_NAME::debug, {ItemData(coin, 1)});
    EXPECT_EQ(qan->events.size(), 3u) << "debug type or reason sends nothing";
}

TEST_F(GameEventsTest, ProgressionEvents) {
    GameManager* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    // The stage comes back as checkpoint_id, hence the 4 below.
    game->Stage = 4;
    Progression::ReportProgressionEvent(Progression::EVENT::checkpoint, Progression::GAMEMODE::challenge,
                                        Progression::RESULT::none);
    const AnalyticsEvent* checkpoint = qan->Find("checkpoint");
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(*ValueAs<std::string>(*checkpoint, "gameplay_id"), "0") << "endless: the world index alone";
    EXPECT_EQ(*ValueAs<int32_t>(*checkpoint, "checkpoint_id"), 4);
    // RESULT::none leaves the parameter out instead of sending a number for it.
    EXPECT_EQ(ValueAs<int32_t>(*checkpoint, "gameplay_result"), nullptr);
    EXPECT_EQ(*ValueAs<std::string>(*checkpoint, "st1"), "gameplay");

    // With a TutorialManager present the finish event is dropped; the one event counted is the
    // earlier checkpoint.
    engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    Progression::ReportProgressionEvent(Progression::EVENT::finish, Progression::GAMEMODE::regular_levels,
                                        Progression::RESULT::win);
    EXPECT_EQ(qan->events.size(), 1u) << "nothing from the tutorial level";
}

TEST_F(GameEventsTest, DefaultParametersFollowTheSession) {
    // Reported before OnAppStarted on purpose: this event has no axgroup and a session count of 0,
    // while the ping after it has both the group and a count of 1.
    Manager::LaunchEvents::ReportLaunchEvent(Manager::LaunchEvents::EVENT::launch);
    Analytics::Main::OnAppStarted("default_default");
    Manager::FocusEvents::ReportFocusEvent(Manager::FocusEvents::EVENT::ping);
    ASSERT_EQ(qan->events.size(), 2u);
    EXPECT_EQ(ValueAs<std::string>(qan->events[0], "axgroup"), nullptr);
    EXPECT_EQ(*ValueAs<int32_t>(qan->events[0], "sessions"), 0) << "launch carries the previous count";
    EXPECT_EQ(*ValueAs<std::string>(qan->events[1], "axgroup"), "default_default");
    EXPECT_EQ(*ValueAs<int32_t>(qan->events[1], "sessions"), 1);
    EXPECT_EQ(*ValueAs<std::string>(qan->events[1], "st1"), "focus");
    EXPECT_EQ(*ValueAs<bool>(qan->events[1], "is_tester"), false);

    // The name is reported with capitals but found in lower case, and the empty text argument
    // leaves st3 out altogether.
    Manager::ReportCustomEvent("Tutorial_Started", "tutorial", "gameplay", "", {{"step", "1"}});
    const AnalyticsEvent* custom = qan->Find("tutorial_started");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(ValueAs<std::string>(*custom, "st3"), nullptr);
    EXPECT_EQ(*ValueAs<std::string>(*custom, "step"), "1");
}

TEST_F(GameEventsTest, PaidImpressionIsAMonetizationEvent) {
    // The value 2500 is sent unchanged as cents and divided by 10000 as ad_amount: 2500 / 10000 =
    // 0.25, which a double holds exactly, so plain equality works.
    Manager::PurchaseEvents::HandlePaidEvent("admob", "max", 2500, "rewarded", "USD", "", "level_end");
    ASSERT_EQ(qan->monetization, std::vector<std::string>{"ad_impression"});
    const AnalyticsEvent& e = qan->events.back();
    EXPECT_EQ(*ValueAs<double>(e, "ad_amount"), 0.25);
    EXPECT_EQ(*ValueAs<int32_t>(e, "cents"), 2500);
    // Unlike the empty text in a custom event, an empty precision is still sent as a parameter.
    EXPECT_EQ(*ValueAs<std::string>(e, "ad_precision"), "") << "kept as given";
    EXPECT_EQ(*ValueAs<std::string>(e, "st3"), "admob");
}

}  // namespace
}  // namespace analyticstest
