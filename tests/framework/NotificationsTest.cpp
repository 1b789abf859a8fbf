// Local notifications over the scheduler stand-in, and the game's reminder.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Graphic.h"
#include "engine/Player.h"
#include "foundation/SaveGeneric.h"
#include "framework/LocalNotificationsConfig.h"
#include "framework/Notifications.h"
#include "framework/QConfigs.h"
#include "framework/QNotifications.h"
#include "platform/notifications/NotificationScheduler.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

using platform::NotificationScheduler;
using QMX::NotificationData;
using QMX::QNotifications;

// Whole seconds since the epoch, the unit in which the scheduler's fire times are compared below.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Fixture with a fresh data folder for each test. The folder is created after the engine's own
// set-up and removed before its tear-down.
class NotificationsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = std::make_unique<testsupport::TempDataDir>();
    }
    void TearDown() override {
        data.reset();
        EngineTest::TearDown();
    }
    // The process ends and starts again over the same data folder.
    void Relaunch() {
        // Read before the reset and set again after it, so the next launch finds the files of the
        // previous one.
        const std::string folder = engine::Application::persistentDataPath();
        engine::EngineReset::ResetAll();
        engine::Application::SetPersistentDataPath(folder);
    }
    // Complete, valid data apart from the delay, so a test can spoil one field and know what
    // caused the refusal.
    static NotificationData Data(int delay) {
        NotificationData d;
        d.title = "Title";
        d.text = "Text";
        d.delayInSeconds = delay;
        d.intentData = "open:calendar";
        return d;
    }
    std::unique_ptr<testsupport::TempDataDir> data;
};

TEST_F(NotificationsTest, BeforeAServiceOperationsWarnAndAnswerNeutralValues) {
    QMX::QLocalNotifications& local = QNotifications::Local();
    // "-1" is the id that stands for "not scheduled".
    EXPECT_EQ(local.ScheduleNotification(Data(60)), "-1");
    EXPECT_EQ(local.GetLastIntentData(), "");
    EXPECT_EQ(local.GetConsentStatus(), QMX::ConsentStatus::Undefined);
    local.ClearAllNotifications();
    // One warning for each of the four calls above.
    EXPECT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings.front(), std::string("[QLocalNotifications] ") +
                                    QMX::QLocalNotifications::NOTIFICATIONS_NOT_INITIALIZED_WARNING);
    EXPECT_TRUE(NotificationScheduler::List().empty());
}

TEST_F(NotificationsTest, ValidDataIsScheduledOnTheChannelAndInvalidDataIsNot) {
    QMX::QNotificationsLocal::Init();
    QMX::QLocalNotifications& local = QNotifications::Local();
    // The delay must be at least one second; zero is refused just like a negative value.
    for (int delay : {0, -5}) EXPECT_EQ(local.ScheduleNotification(Data(delay)), "-1");
    NotificationData noTitle = Data(60);
    // The delay of 60 is valid, so the empty title alone is what gets this refused.
    noTitle.title.clear();
    EXPECT_EQ(local.ScheduleNotification(noTitle), "-1");

    // The fire time is taken from the clock somewhere inside the call. Reading the clock before
    // and after gives both bounds and leaves room for a second that ticks over in between.
    const int64_t before = Now();
    const std::string id = local.ScheduleNotification(Data(3600));
    ASSERT_NE(id, "-1");
    auto listed = NotificationScheduler::List();
    ASSERT_EQ(listed.size(), 1u);
    // The scheduler keeps a number while callers hold its decimal text, and that text is what
    // cancels the notification.
    EXPECT_EQ(std::to_string(listed[0].id), id);
    EXPECT_EQ(listed[0].channelId, "default_notif_channel_id");
    EXPECT_EQ(listed[0].category, "default_category");
    EXPECT_EQ(listed[0].intentData, "open:calendar");
    EXPECT_GE(listed[0].fireTime, before + 3600);
    EXPECT_LE(listed[0].fireTime, Now() + 3600);

    local.ClearScheduledNotification(id);
    EXPECT_TRUE(NotificationScheduler::List().empty());
}

TEST_F(NotificationsTest, ChannelTakesTheAssetsNamesOrTheDefaultsWithoutOne) {
    QMX::LocalNotificationsConfig* config = QMX::QConfigs::GetConfig<QMX::LocalNotificationsConfig>();
    ASSERT_NE(config, nullptr) << "the shipped QMXConfigs/LocalNotificationsConfig";
    // Changes the loaded config in place; Init reads the name from the same object, so no saving
    // is needed.
    config->channelName = "Rewards";
    QMX::QNotificationsLocal::Init();
    ASSERT_EQ(NotificationScheduler::Channels().size(), 1u);
    EXPECT_EQ(NotificationScheduler::Channels()[0].name, "Rewards");

    QMX::QConfigs::TryRemoveConfigs<QMX::LocalNotificationsConfig>();
    Notifications::Init();  // the game still starts the feature
    auto channels = NotificationScheduler::Channels();
    // Still one channel, now with the default name, so the second start replaced "Rewards" instead
    // of adding a channel next to it.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].name, "Notifications");
    EXPECT_EQ(channels[0].description, "Main app notifications");
    EXPECT_EQ(channels[0].importance, 3);
    EXPECT_EQ(warnings.back(),
              "[AndroidLocalNotificationsService] LocalNotificationsConfig is missing; the channel gets the default "
              "name and description.");
}

TEST_F(NotificationsTest, ASecondInitKeepsAChannelToSendOn) {
    QMX::QNotificationsLocal::Init();  // at load
    Notifications::Init();             // at boot
    EXPECT_EQ(NotificationScheduler::Channels().size(), 1u);
    // Sending after both starts shows that the second one did not leave the feature without its
    // channel.
    Notifications::ScheduleNotification("Title", "Text", 60);
    EXPECT_EQ(NotificationScheduler::List().size(), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NotificationsTest, ReminderWaitsForInitAndConsentThenFiresADayLater) {
    // The waiting reminder runs as a routine in engine frames, so it needs a component in the
    // world and Player::Step to move on.
    engine::GameObject::Create("Notifications")->AddComponent<Notifications>();
    Notifications::ScheduleNotification("Title", "Text", 60);  // not initialised: nothing
    // Unlike the plain notification above, which is dropped, this request is remembered and waits
    // for Init.
    Notifications::ScheduleDailyRewardNotification();
    for (int i = 0; i < 5; ++i) engine::Player::Step();
    EXPECT_TRUE(NotificationScheduler::List().empty());

    Notifications::Init();
    // Taken before the frame that schedules the reminder, so it is a valid lower bound for the
    // fire time.
    const int64_t initialised = Now();
    engine::Player::Step();
    auto listed = NotificationScheduler::List();
    // Exactly one entry: the reminder arrived and the early plain notification did not.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, "Daily Reward");
    // The text is one of these four, so the test accepts whichever was picked.
    const std::vector<std::string> texts = {
        "It's time to claim your free reward!", "There's a reward for you waiting to be claimed!",
        "Your daily reward is ready to be claimed!", "Come back to claim your daily reward!"};
    EXPECT_NE(std::find(texts.begin(), texts.end(), listed[0].text), texts.end());
    EXPECT_EQ(listed[0].smallIcon, "small_0");
    EXPECT_EQ(listed[0].largeIcon, "large_0");
    EXPECT_NE(engine::Sprite::Load("small_0"), nullptr);  // shipped with the application
    EXPECT_NE(engine::Sprite::Load("large_0"), nullptr);
    // 86400 seconds are 24 hours, counted from the moment of scheduling and not from a fixed time
    // of day.
    EXPECT_GE(listed[0].fireTime, initialised + 86400);
    EXPECT_LE(listed[0].fireTime, Now() + 86400);
    // The default is false, so true can only come from a stored consent.
    EXPECT_TRUE(Save::Generic::Get<bool>("NotificationsConsent", false));

    for (int i = 0; i < 5; ++i) engine::Player::Step();  // the routine has ended
    EXPECT_EQ(NotificationScheduler::List().size(), 1u);
}

TEST_F(NotificationsTest, TheNextLaunchCancelsTheReminderOfThePreviousOne) {
    Notifications::Init();
    // Init has already run, so the reminder is scheduled within this call, without a component or
    // a frame.
    Notifications::ScheduleDailyRewardNotification();
    ASSERT_EQ(NotificationScheduler::List().size(), 1u);

    Relaunch();
    EXPECT_EQ(NotificationScheduler::List().size(), 1u);  // kept by the device meanwhile
    // Starting the feature clears what the last launch left behind, so a returning player is not
    // reminded of a visit already made.
    Notifications::Init();
    EXPECT_TRUE(NotificationScheduler::List().empty());
}

}  // namespace
