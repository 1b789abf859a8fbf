// The backend start-up through the shipped "Init" scene against a real local
// services process: login, the six loads, their retries through the start-up
// screen's connection popup, uploads and the currency outbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "foundation/SaveGeneric.h"
#include "foundation/TimeManager.h"
#include "framework/backend/PFManager.h"
#include "framework/backend/PFNews.h"
#include "framework/backend/PFPlayerData.h"
#include "framework/backend/PFPlayerInventory.h"
#include "framework/backend/PFPlayerLogin.h"
#include "framework/backend/PFTitleData.h"
#include "menus/Popup_ConnectionFailed.h"
#include "menus/UI_InitScene.h"
#include "ui/UI_Generic.h"
#include "platform/backend/BackendClient.h"
#include "support/EngineTest.h"
#include "support/ServicesFixture.h"
#include "support/TempDataDir.h"

namespace {
using PlayFab::PFManager;
using PlayFab::PFPlayerInventory;
using services::Fault;
using testsupport::PumpFrames;
using testsupport::PumpUntil;

// Runs the client in this process against a services instance of its own, with a fresh data
// folder. Tests look at both sides: the client through its static state, the services through
// their call counts and database. As services is declared after data, it is destroyed first, while
// the folder still exists.
class PFBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prepare();
    }
    // What a process start sets before the first scene.
    void Prepare() {
        platform::backend::BackendClient::SetServiceUrl(services.url());
        engine::SystemInfo::SetDevice("device-pf-test", "test-phone", "linux");
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }
    // A process restart: every piece of process state back as at start, the files kept.
    void RestartProcess() {
        // The reset also clears the service address, device and platform, so Prepare has to follow
        // before the next boot.
        engine::EngineReset::ResetAll();
        Prepare();
    }
    // Two separate flags: the hub has finished its login and loads, and the start-up screen has
    // counted all its steps. Waiting for just one could let a test go on while the other is still
    // moving.
    bool StartupDone() { return PFManager::Initialized && UI_InitScene::Initialized; }
    void BootAndFinish() {
        engine::Player::Boot("Init");
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after it still run.
        ASSERT_TRUE(PumpUntil([&] { return StartupDone(); })) << "start-up did not complete";
    }
    // Reads the balance from the services' own database, so it shows what really arrived there and
    // not what the client believes. -1 means there is no single matching row, which cannot be
    // mistaken for an empty balance.
    int Balance(const std::string& code) {
        auto rows = services.server().store()->Query(
            "SELECT c.balance FROM currencies c JOIN players p ON p.player_id = c.player_id WHERE c.code = ?", {code});
        return rows.size() == 1 ? rows[0]["balance"].get<int>() : -1;
    }
    // The client's own count, to be compared with the balance stored by the services.
    int CoinCount() { return PlayerInventory::GetItemCount(Items::Generic()->Coin.get()); }

    testsupport::TempDataDir data;
    testsupport::ServicesInstance services;
};

TEST_F(PFBackendTest, LoginAndTheSixLoadsApplyTheirAnswersAndTheLoginStepComesLast) {
    std::vector<std::string> steps;
    bool initializedAtLogin = false;
    // Pairs each load's event with a short name, so the order of arrival can be recorded as text.
    const std::pair<engine::Event<>*, const char*> events[] = {
        {&PFManager::_OnTitleDataInitialized, "title"},   {&PFManager::_OnCatalogsInitialized, "catalog"},
        {&PFManager::_OnInventoryInitialized, "inventory"}, {&PFManager::_OnStatisticsInitialized, "statistics"},
        {&PFManager::_OnPlayerDataInitialized, "data"},   {&PFManager::_OnNewsInitialized, "news"}};
    // Subscribed before the boot so that no step is missed. Each handler owns a copy of its name
    // because it outlives the loop.
    for (auto& [e, name] : events) e->Subscribe([&steps, name = std::string(name)] { steps.push_back(name); });
    PFManager::_OnLoginInitialized.Subscribe([&] {
        steps.push_back("login");
        // Read inside the handler, since a check after the boot could not tell whether the flag
        // was set before or after the event.
        initializedAtLogin = PFManager::Initialized;
    });

    BootAndFinish();
    // Six loads and the login. Only the login's place is fixed; the loads may finish in any order.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps.back(), "login");
    EXPECT_TRUE(initializedAtLogin);
    EXPECT_FALSE(PFManager::PlayFabID.empty());
    EXPECT_EQ(PFManager::MinimumAppVersion, "1.0");
    EXPECT_TRUE(PFManager::LogDebugPlayStreamEvents);
    EXPECT_EQ(PlayFab::PFNews::News.size(), 2u);
    EXPECT_TRUE(PlayFab::PFNews::UnreadNewsAvailable());
    ASSERT_TRUE(PFPlayerInventory::RechargeTimes.count("EN"));
    // The energy shown by the client has to equal the balance held by the services.
    EXPECT_EQ(PlayerInventory::GetItemCount(Items::Generic()->Energy.get()), Balance("EN"));
    // The bar's text is updated in a frame, so one more is run before reading it.
    engine::Player::Step();
    EXPECT_EQ(UI_InitScene::Instance()->ProgressText()->text(), "100%");
    // The login id is the device's, so one account per device.
    EXPECT_EQ(services.server().store()->Query("SELECT login_id FROM players")[0]["login_id"],
              "androidDeviceId:device-pf-test");
}

TEST_F(PFBackendTest, TheLoginRequestFollowsThePlatformAndKeepsAGivenTitleId) {
    // Set before the boot so that the check further down can show that start-up does not overwrite
    // it.
    platform::backend::BackendClient::SetTitleId("ABCDE");
    engine::Player::Boot("Init");
    engine::Player::Step();  // the hub starts: the login takes the device id
    PlayFab::PFPlayerLogin* login = PFManager::Login.get();
    ASSERT_TRUE(login);
    struct Case {
        engine::RuntimePlatform platform;
        const char* idField;
        // Whether the request is expected to carry the device model; only the two phone platforms
        // send it.
        bool model;
    } cases[] = {{engine::RuntimePlatform::Android, "androidDeviceId", true},
                 {engine::RuntimePlatform::IPhonePlayer, "iosDeviceId", true},
                 {engine::RuntimePlatform::LinuxPlayer, "customId", false},
                 {engine::RuntimePlatform::OSXEditor, "customId", false}};
    for (const Case& c : cases) {
        engine::Application::SetPlatform(c.platform);
        // The same login object builds every request, so the platform must be looked up each time
        // and not remembered from the start.
        const engine::Json r = login->LoginRequest();
        EXPECT_EQ(r.value(c.idField, ""), "device-pf-test") << c.idField;
        EXPECT_EQ(r.contains("deviceModel"), c.model) << c.idField;
        EXPECT_TRUE(r.value("createAccount", false));
    }
    EXPECT_EQ(platform::backend::BackendClient::TitleId(), "ABCDE");
    // A second hub in a later scene removes its own object; the first keeps its components.
    engine::GameObject* second = engine::GameObject::Create("PFManager");
    // The static pointers already lead to the first hub. If this one took them over and then
    // removed its object, they would point to destroyed components.
    second->AddComponent<PFManager>();
    engine::Player::Step();
    EXPECT_EQ(PFManager::Login.get(), login);
    EXPECT_EQ(PFManager::Instance()->gameObject(), login->gameObject());
}

TEST_F(PFBackendTest, TheBarShowsEachStepsPercentageAndOnlyTheSeventhCompletes) {
    services.server().InjectFault("/login", Fault::Error, -1, 503);  // only the steps given below count
    engine::Player::Boot("Init");
    engine::Player::Step();
    UI_InitScene* screen = UI_InitScene::Instance();
    ASSERT_TRUE(screen);
    // Starts with the text before any step, so seven steps give eight entries.
    std::vector<std::string> shown{screen->ProgressText()->text()};
    for (int i = 0; i < 7; ++i) {
        // Checked before each step, so it covers zero to six completed steps; the flag may only
        // turn true after the seventh.
        EXPECT_FALSE(UI_InitScene::Initialized) << "after " << i << " steps";
        screen->OnStepCompleted();
        engine::Player::Step();
        shown.push_back(screen->ProgressText()->text());
    }
    EXPECT_TRUE(UI_InitScene::Initialized);
    // The values fit a start at 10 with 100/7, about 14.29, added per step: 24.29 shows as 24,
    // 38.57 as 39 and 95.71 as 96. The seventh step would reach 110 and is held at 100.
    EXPECT_EQ(shown, (std::vector<std::string>{"10%", "24%", "39%", "53%", "67%", "81%", "96%", "100%"}));
    screen->OnStepCompleted();  // a repeated step stops at the top
    engine::Player::Step();
    EXPECT_EQ(screen->ProgressText()->text(), "100%");
}

TEST_F(PFBackendTest, EveryLoadFailingOnceGathersItsRetryInOnePopupAndStartupCompletes) {
    // Shorter than the delay of 5 given to the statistics route below, so that load fails by
    // running out of time.
    platform::backend::BackendClient::SetTimeoutSeconds(0.5);
    auto& s = services.server();
    // Each load fails in its own way, by status code, refused connection, timeout or dropped
    // answer, and all must end up as a retry in the same popup. A count of 1 limits the fault to
    // the first call.
    s.InjectFault("/title-data", Fault::Error, 1, 500);
    s.InjectFault("/catalog", Fault::Error, 1, 503);
    s.InjectFault("/inventory", Fault::Refuse, 1);
    s.InjectFault("/statistics", Fault::Delay, 1, 0, 5);
    s.InjectFault("/player-data", Fault::Drop, 1);
    s.InjectFault("/news", Fault::Error, 1, 502);
    // Offline until the popup's own checks find the time service again.
    s.InjectFault("/time", Fault::Refuse, -1);
    engine::Player::Boot("Init");
    Popup_ConnectionFailed* popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        UI_InitScene* screen = UI_InitScene::Instance();
        // The screen does not exist in the first moments after the boot, so the pointer is looked
        // up again on every pass.
        popup = screen ? screen->PopupConnectionFailed() : nullptr;
        return popup && popup->RetryCount() == 6;
    }));
    EXPECT_TRUE(UI_InitScene::Instance()->Manager()->Contains(popup));
    // Six failures, but a single popup on the stack.
    EXPECT_EQ(UI_InitScene::Instance()->Manager()->Popups().size(), 1u);
    // The load faults are used up by now, so a retry made in these frames would succeed and lower
    // the count. That it stays at 6 shows that the popup waits for the time service.
    PumpFrames(120);
    EXPECT_FALSE(PFManager::Initialized);
    EXPECT_EQ(popup->RetryCount(), 6u);

    s.ClearFaults();
    ASSERT_TRUE(PumpUntil([&] { return StartupDone(); }));
    // Two calls per route: the failed one and one retry. More would mean that a load was repeated
    // without need.
    for (const char* route : {"/title-data", "/catalog", "/inventory", "/statistics", "/player-data", "/news"})
        EXPECT_EQ(s.Calls(route), 2) << route;
    EXPECT_EQ(popup->RetryCount(), 0u);
    EXPECT_FALSE(UI_InitScene::Instance()->Manager()->Contains(popup));
}

TEST_F(PFBackendTest, AFailedLoginWaitsInThePopupUntilTheServicesAreBack) {
    // With the whole instance stopped, the login and the popup's online check both find nothing to
    // talk to.
    services.Stop();
    engine::Player::Boot("Init");
    ASSERT_TRUE(PumpUntil([&] {
        UI_InitScene* screen = UI_InitScene::Instance();
        return screen && screen->PopupConnectionFailed()->RetryCount() == 1;
    }));
    // Plenty of frames for repeated checks; the waiting retry must neither run nor be added a
    // second time.
    PumpFrames(200);
    EXPECT_FALSE(PFManager::Initialized);
    EXPECT_EQ(UI_InitScene::Instance()->PopupConnectionFailed()->RetryCount(), 1u);
    services.Restart();
    ASSERT_TRUE(PumpUntil([&] { return StartupDone(); }));
    // The first attempt never reached the stopped services, so only the retry is counted.
    EXPECT_EQ(services.server().Calls("/login"), 1);
}

TEST_F(PFBackendTest, ThePopupRunsEveryGatheredRetryOnceInOrderWhenOnlineAlsoWhilePaused) {
    auto& s = services.server();
    s.InjectFault("/time", Fault::Refuse, -1);
    // Fails once, which puts the start-up's own login retry into the popup ahead of the two added
    // below.
    s.InjectFault("/login", Fault::Refuse, 1);
    engine::Player::Boot("Init");
    ASSERT_TRUE(PumpUntil([&] {
        UI_InitScene* screen = UI_InitScene::Instance();
        return screen && screen->PopupConnectionFailed()->RetryCount() == 1;
    }));
    std::vector<int> ran;
    // These go through the same entry point as the real loads, so they join the open popup: 1 + 2
    // makes 3.
    UI_InitScene::OnConnectionFailed([&] { ran.push_back(1); });
    UI_InitScene::OnConnectionFailed([&] { ran.push_back(2); });
    Popup_ConnectionFailed* popup = UI_InitScene::Instance()->PopupConnectionFailed();
    EXPECT_EQ(popup->RetryCount(), 3u);
    EXPECT_EQ(UI_InitScene::Instance()->Manager()->Popups().size(), 1u);
    // Stops scaled time. The popup has to keep checking the connection regardless, or a paused
    // game could never recover.
    engine::Time::SetTimeScale(0);
    PumpFrames(180);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(TimeManager::InternetConnection());

    s.ClearFaults();
    ASSERT_TRUE(PumpUntil([&] { return StartupDone(); }));
    // Each retry ran exactly once and in the order in which it was added.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // The refused login and its one retry.
    EXPECT_EQ(s.Calls("/login"), 2);
    EXPECT_EQ(popup->RetryCount(), 0u);
}

TEST_F(PFBackendTest, TheServicesKeepThePlayersDataAcrossARestart) {
    BootAndFinish();
    // Copied now, because the restart clears the static value it will be compared with.
    const std::string id = PFManager::PlayFabID;
    PlayFab::PFPlayerData::UpdateUserData({{"LevelCompleted Forest 1", "true"}});
    // The upload must have reached the services before they are restarted, or there would be
    // nothing to bring back.
    ASSERT_TRUE(PumpUntil([] { return PlayFab::PFPlayerData::PendingKeys() == 0; }));
    services.Restart();
    RestartProcess();
    // Clears the local progress, so the completed level found below can only have come from the
    // services.
    Progress::Reset();
    BootAndFinish();
    EXPECT_EQ(PFManager::PlayFabID, id);
    EXPECT_NE(std::find(Progress::CompletedLevels.begin(), Progress::CompletedLevels.end(), "Forest 1"),
              Progress::CompletedLevels.end());
}

TEST_F(PFBackendTest, UploadsOfOneKeyGoOneAtATimeAndTheLatestValueWins) {
    BootAndFinish();
    // Start-up may already have made uploads, so the test counts from here.
    const int before = services.server().Calls("/player-data/update");
    PlayFab::PFPlayerData::UpdateUserData({{"ItemCounts", "{\"a\":1}"}});
    PlayFab::PFPlayerData::UpdateUserData({{"ItemCounts", "{\"a\":2}"}});
    PlayFab::PFPlayerData::UpdateUserData({{"ItemCounts", "{\"a\":3}"}});
    ASSERT_TRUE(PumpUntil([] { return PlayFab::PFPlayerData::PendingKeys() == 0; }));
    // Three updates, two requests: the first value is sent straight away, the next two arrive
    // while it is under way, and only the later of them is sent afterwards.
    EXPECT_EQ(services.server().Calls("/player-data/update") - before, 2);
    auto rows = services.server().store()->Query("SELECT value FROM player_data WHERE key = 'ItemCounts'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["value"], "{\"a\":3}");

    // A failed upload leaves the latest value to send; the next upload carries it.
    services.server().InjectFault("/player-data/update", Fault::Error, 1, 500);
    PlayFab::PFPlayerData::UpdateUserData({{"LevelCompleted A", "true"}});
    // Waiting for no pending keys would never end here, as the failed key stays pending; a few
    // frames let the failure arrive.
    PumpFrames(3);
    EXPECT_EQ(PlayFab::PFPlayerData::PendingKeys(), 1u);
    // Only B is passed in, yet the request also takes along A, which is still waiting.
    PlayFab::PFPlayerData::UpdateUserData({{"LevelCompleted B", "true"}});
    ASSERT_TRUE(PumpUntil([] { return PlayFab::PFPlayerData::PendingKeys() == 0; }));
    // Finding both rows shows that A was delivered too, without being set again.
    EXPECT_EQ(services.server()
                  .store()
                  ->Query("SELECT key FROM player_data WHERE key IN ('LevelCompleted A', 'LevelCompleted B')")
                  .size(),
              2u);
}

// Outside start-up an upload that fails asks the overlay: its connection popup gathers every retry,
// opens once, and when the device is online again sends the latest value and closes.
TEST_F(PFBackendTest, AFailedUploadRetriesFromTheOverlaysConnectionPopupOnceOnline) {
    BootAndFinish();
    // The overlay is not part of the "Init" scene that was booted, so the test creates it from its
    // template.
    engine::World::Instantiate(engine::Resources::Load<engine::GameObject>(UI_Generic::TemplatePath));
    UI_Generic* overlay = UI_Generic::Instance();
    ASSERT_TRUE(overlay && overlay->Popup_ConnectionFailed());
    Popup_ConnectionFailed* popup = overlay->Popup_ConnectionFailed();
    PopupManager* stack = overlay->PopupManager();
    auto& s = services.server();
    // Keeps the popup's online check failing, so retries gather until the faults are cleared.
    s.InjectFault("/time", Fault::Refuse, -1);
    s.InjectFault("/player-data/update", Fault::Refuse, -1);

    PlayFab::PFPlayerData::UpdateUserData({{"ItemCounts", "{\"a\":1}"}});
    // Waits for the first failure before sending more, so the later ones meet a popup that is
    // already open.
    ASSERT_TRUE(PumpUntil([&] { return popup->RetryCount() == 1; }));
    EXPECT_TRUE(overlay->CanvasObject()->activeSelf());
    PlayFab::PFPlayerData::UpdateUserData({{"ItemCounts", "{\"a\":2}"}});
    PlayFab::PFPlayerData::UpdateUserData({{"LevelCompleted Forest 1", "true"}});
    // Every failed upload adds its own retry, even when an earlier one for the same key is
    // waiting.
    ASSERT_TRUE(PumpUntil([&] { return popup->RetryCount() == 3; }));
    EXPECT_EQ(stack->Popups().size(), 1u);
    EXPECT_EQ(stack->TopPopup(), popup);
    PumpFrames(120);  // offline: nothing is retried
    EXPECT_EQ(popup->RetryCount(), 3u);
    // Three retries but two keys: ItemCounts is held once, with its newest value.
    EXPECT_EQ(PlayFab::PFPlayerData::PendingKeys(), 2u);

    s.ClearFaults();
    // Both conditions are needed, as the keys can be delivered before the popup has left the
    // stack.
    ASSERT_TRUE(PumpUntil([&] { return PlayFab::PFPlayerData::PendingKeys() == 0 && !stack->Contains(popup); }));
    EXPECT_EQ(popup->RetryCount(), 0u);
    auto rows = s.store()->Query(
        "SELECT key, value FROM player_data WHERE key IN ('ItemCounts', 'LevelCompleted Forest 1') ORDER BY key");
    ASSERT_EQ(rows.size(), 2u);
    // The rows are sorted by key, so ItemCounts comes first; its older value 1 must not have won.
    EXPECT_EQ(rows[0]["value"], "{\"a\":2}");
    EXPECT_EQ(rows[1]["value"], "true");
    // errors.front() is evaluated only when the check fails, so an empty list does no harm here.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PFBackendTest, ACurrencyChangeThatMissedTheBackendSurvivesARestartAndIsDeliveredOnce) {
    BootAndFinish();
    // The balance after start-up is the base for all sums below, so the test does not depend on
    // the starting amount.
    const int coins = Balance("CO");
    services.server().InjectFault("/currency/add", Fault::Refuse, -1);
    PFPlayerInventory::AddVirtualCurrency(VIRTUALCURRENCY::Coin, 25);
    PFPlayerInventory::AddVirtualCurrency(VIRTUALCURRENCY::Coin, 5);
    PumpFrames(5);
    // The changes are kept as two entries, not merged into one of 30.
    EXPECT_EQ(PFPlayerInventory::PendingChanges(), 2);
    // Nothing has reached the services yet.
    EXPECT_EQ(Balance("CO"), coins);

    services.Restart();  // no faults any more
    RestartProcess();
    // Checked before the boot: the entries were read back from the data folder, as the process
    // state is gone.
    EXPECT_EQ(PFPlayerInventory::PendingChanges(), 2);
    BootAndFinish();
    EXPECT_EQ(PFPlayerInventory::PendingChanges(), 0);
    // 25 + 5, each delivered once.
    EXPECT_EQ(Balance("CO"), coins + 30);
    // The outbox drained before the start-up balances were applied.
    EXPECT_EQ(CoinCount(), coins + 30);

    // A further restart proves that delivered entries were also removed from the stored outbox;
    // sent again, they would give 60 instead of 30.
    RestartProcess();
    BootAndFinish();
    EXPECT_EQ(Balance("CO"), coins + 30);
}

TEST_F(PFBackendTest, AChangeTheBackendRefusesIsDroppedNotResent) {
    BootAndFinish();
    // The services answer this change with a refusal, which is final, unlike a connection that
    // fails.
    PFPlayerInventory::AddVirtualCurrency(VIRTUALCURRENCY::PerkToken, 1);
    ASSERT_TRUE(PumpUntil([] { return PFPlayerInventory::PendingChanges() == 0; }));
    // A single call: the refused change was not tried again.
    EXPECT_EQ(services.server().Calls("/currency/add"), 1);
    // An accepted change afterwards shows that the refused one does not block the outbox.
    PFPlayerInventory::AddVirtualCurrency(VIRTUALCURRENCY::Gem, 3);
    ASSERT_TRUE(PumpUntil([] { return PFPlayerInventory::PendingChanges() == 0; }));
    EXPECT_EQ(services.server().Calls("/currency/add"), 2);
    EXPECT_EQ(Balance("HC"), 3);
}

TEST_F(PFBackendTest, PlayerEventsFollowTheTitleDataSwitch) {
    BootAndFinish();
    PFManager::SendPlayStreamEvent({{"CompletedLevel", "Forest 1"}}, "player_level_completed");
    // The switch is on after start-up, so the event is sent.
    ASSERT_TRUE(PumpUntil([&] { return services.server().Calls("/events") == 1; }));
    PFManager::LogDebugPlayStreamEvents = false;
    PFManager::SendPlayStreamEvent({{"CompletedLevel", "Forest 2"}}, "player_level_completed");
    // Gives a wrongly sent event time to arrive before the count is checked.
    PumpFrames(5);
    EXPECT_EQ(services.server().Calls("/events"), 1);
    // A differently cased switch leaves events off.
    PlayFab::PFTitleData::Apply({{"data", {{"LogDebugPlayStreamEvents", "True"}}}});
    EXPECT_FALSE(PFManager::LogDebugPlayStreamEvents);
}

}  // namespace
