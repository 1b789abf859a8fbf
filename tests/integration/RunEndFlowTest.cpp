// Plays a campaign run in "Game" through the flow hub's steps to its end: completed, abandoned or resumed.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/AnalyticsModel.h"
#include "ads_analytics/QAnalytics.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PermaLevels.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SaveManager.h"
#include "framework/backend/PFManager.h"
#include "hero/PlayerIngame.h"
#include "hero/SkillLibrary.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Headshot.h"
#include "levels/LevelManager.h"
#include "levels/LevelTestWorlds.h"
#include "levels/QuestArena.h"
#include "menus/LoadingScreen.h"
#include "RunSetup.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using engine::GameObject; using engine::Player; using engine::SceneManager;
using RT = LevelRoom::TYPE;

namespace {

// Raises by hand the events that play would raise and checks what their handlers leave in the loot
// bag, inventory, progress, resume record and analytics. SetUp builds the campaign and the
// managers, then each test calls LoadGame, which loads the scene and only afterwards starts
// logging events and backend saves into one ordered list. Anything the load itself reads, such as
// a resume record or the count of started games, must be set before that call. The analytics
// fixture adds two recording services to the same set-up, registered before the load because the
// start events are sent during it.
class RunEndFlow : public testsupport::EngineTest {
protected:
    RunEndFlow() { Save::Generic::ResetForTests(); }
    ~RunEndFlow() override { runtest::ResetRunState(); }
    void SetUp() override {
        EngineTest::SetUp();
        Save::LevelInProgress::ResetForTests();
        Loot::ResetForTests();
        PlayerInventory::ResetState();
        Progress::Reset();
        // These tests load "Game" directly, so the flag is set by hand; TearDown clears it again
        // for the tests that follow.
        Initializer::ValidInitialization = true;
        forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        level = leveltest::AddLevel(forest, "Forest_01", {RT::Battle, RT::Exploration, RT::Gate, RT::Reward, RT::Quest},
                                    "Forest_Boss_01");
        leveltest::PlayCampaign(forest, level);
        // The process's managers of the start-up scene that the run's end reaches.
        engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/Items"));
        engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/Managers/SkillLibrary"));
        GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        // The lookup needs the item registry instantiated above.
        coin = Items::GetItemWithID("Currency_Coin");
        ASSERT_NE(coin, nullptr);
    }
    void TearDown() override {
        // The events are static and outlive the fixture, while the handlers capture it; each token
        // goes back to the event that issued it.
        for (auto& [event, token] : tokens) event->Unsubscribe(token);
        engine::Debug::logMessageReceived().Unsubscribe(logToken);
        Initializer::ValidInitialization = false;
        EngineTest::TearDown();
    }

    void LoadGame() {
        SceneManager::LoadScene("Game");
        ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
        Player::RunFrames(2);
        ASSERT_NE(GameManager::Instance(), nullptr);
        // Comes last so that events and saves raised by the load itself stay out of the list.
        Listen();
    }

    // Joins after the save manager, which subscribes once when it starts.
    void Listen() {
        logToken = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) {
                // The log message is the sign of a backend save used here; other messages are
                // ignored.
                if (m == "SAVING") steps.push_back("backend save");
            });
        for (auto [event, name] : {std::pair{&GenericGameEvents::GateOpened, "GateOpened"},
                                   std::pair{&GenericGameEvents::BattleArenaCompleted, "BattleArenaCompleted"},
                                   std::pair{&GenericGameEvents::LevelCompleted, "LevelCompleted"},
                                   std::pair{&GenericGameEvents::GameAbandoned, "GameAbandoned"},
                                   std::pair{&GenericGameEvents::GameOver, "GameOver"}}) {
            // A structured binding cannot be captured by a lambda in C++17, and the handler
            // outlives this loop, so it gets its own copy of the text.
            const std::string label = name;
            tokens.emplace_back(event, event->Subscribe([this, label] { steps.push_back(label); }));
        }
    }

    testsupport::TempDataDir data;
    ::World* forest = nullptr;
    Level* level = nullptr;
    Item* coin = nullptr;
    std::vector<std::string> steps;
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> tokens;
    engine::EventToken logToken = 0;
};

TEST_F(RunEndFlow, CompletedLevelGrantsTheLootOnceAndRecordsTheCompletion) {
    LoadGame();
    EXPECT_EQ(Analytics::Main::GamesStarted(), 1);
    EXPECT_TRUE(Loot::Current.empty());
    const int coinsBefore = PlayerInventory::GetItemCount(coin);

    // No gate object is needed: the manager's handler raises GateOpened, as the list of steps at
    // the end shows.
    GameManager::Instance()->OnGateOpened(nullptr);
    GenericGameEvents::OnBattleArenaStart();
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Battle);
    // Added before the arena is completed, because the record written on completion is expected to
    // contain it.
    Loot::AddItem(ItemData(coin, 30));
    GenericGameEvents::OnBattleArenaCompleted();
    ASSERT_TRUE(Save::LevelInProgress::SaveData.has_value()) << "a cleared arena leaves a resume record";
    EXPECT_EQ(Save::LevelInProgress::SaveData->Loot.size(), 1u);

    QuestArena* boss = GameObject::Create("QuestArena")->AddComponent<QuestArena>();
    GenericGameEvents::OnQuestArenaEntered(boss);
    GenericGameEvents::OnQuestArenaBattleStart(boss);
    GenericGameEvents::OnQuestArenaCompleted(boss);
    // Completing the quest arena does not leave quest mode. Its events are not logged either, so
    // they are absent from the expected steps.
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Quest);

    // If the event were not raised, the checks inside would not run at all; the comparison of
    // steps below catches that case.
    const auto check = GenericGameEvents::LevelCompleted.Subscribe([&] {
        // By the time the completion is raised, the run has been closed.
        EXPECT_TRUE(Loot::Granted());
        EXPECT_EQ(PlayerInventory::GetItemCount(coin), coinsBefore + 30);
        EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
        EXPECT_TRUE(Progress::IsLevelCompleted(forest, level));
        EXPECT_EQ(Analytics::Main::GamesFinished(), 1);
    });
    GenericGameEvents::OnLevelCompleted();
    // The handler refers to locals of this test, so it is removed as soon as it has served.
    GenericGameEvents::LevelCompleted.Unsubscribe(check);
    // A late end of the same run grants nothing more.
    Loot::GrantLoot();
    EXPECT_EQ(PlayerInventory::GetItemCount(coin), coinsBefore + 30);

    // Each of the three events is preceded by a save because the save manager subscribed first and
    // its handler runs before the one that logs the name.
    EXPECT_EQ(steps, (std::vector<std::string>{"backend save", "GateOpened", "backend save", "BattleArenaCompleted",
                                               "backend save", "LevelCompleted"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RunEndFlow, AbandonedRunGrantsTheLootAndPushesNothing) {
    LoadGame();
    const int coinsBefore = PlayerInventory::GetItemCount(coin);
    SkillManager::Instance()->AddSkill(SkillLibrary::GetSkillByID("Skill_Headshot"));
    Skill* headshot = SkillLibrary::GetSkillByID("Skill_Headshot");
    // Any entry will do; it only has to be gone after the abandonment. The library's own skill
    // object is marked, and the same object is read back.
    headshot->State["Marked"] = "1";
    Loot::AddItem(ItemData(coin, 12));
    // Completing an arena first leaves a resume record, so the check that it is gone afterwards
    // means something.
    GenericGameEvents::OnBattleArenaCompleted();
    // Drops the save and event of the arena, leaving only what the abandonment causes.
    steps.clear();

    GenericGameEvents::OnGameAbandoned();
    EXPECT_EQ(PlayerInventory::GetItemCount(coin), coinsBefore + 12);
    EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
    EXPECT_FALSE(Progress::IsLevelCompleted(forest, level));
    EXPECT_TRUE(headshot->State.empty()) << "the skill manager resets skill states on abandonment";
    // No "backend save" entry stands before the event, unlike on completion.
    EXPECT_EQ(steps, std::vector<std::string>{"GameAbandoned"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RunEndFlow, ResumedRunStartsWithTheSavedHealthSkillsAndLoot) {
    Save::LevelInProgress::Data record;
    record.RoomSequence = {"Forest_Battle_01", "Forest_Exploration_01", "Forest_Gate_01", "Forest_Reward_01", "Forest_Boss_01"};
    record.LevelCreationRoomIndex = 1;
    record.Stage = 1;
    // Health and maximum differ, so swapping the two on restore would fail the checks below.
    record.PlayerHealth = 120.f;
    record.PlayerMaxHealth = 500.f;
    // The 2 is the stored count of the skill, which the player must hold again after the load.
    record.Skills = {{"Skill_Headshot", 2, {}}};
    record.Loot = {{"Currency_Coin", 9}};
    // Must be in place before LoadGame, since the restore happens during the load.
    Save::LevelInProgress::SaveData = record;
    LoadGame();

    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->Health, 120.f);
    EXPECT_FLOAT_EQ(hero->MaxHealth, 500.f);
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill_Headshot>(), 2);
    EXPECT_EQ(GameManager::Instance()->Stage, 1);
    // The level start empties the bag before the builder restores it.
    ASSERT_EQ(Loot::Current.size(), 1u);
    EXPECT_EQ(Loot::Current[0].Quantity, 9);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace

// The run's analytics events, as the "qan" and attribution services receive them.
class RecordingAnalytics : public QMX::IAnalyticsService {
public:
    explicit RecordingAnalytics(std::string name) : m_name(std::move(name)) {}
    std::string Name() const override { return m_name; }
    bool IsInitialized() const override { return true; }
    // Reports success at once, so the service has no pending start-up to wait for.
    void Init(QMX::AnalyticsModel& model) override { model.CompleteServiceInitialization(m_name, true); }
    void LogEvent(const QMX::AnalyticsEvent& e) override { events.push_back(e); }
    // Stored as a plain AnalyticsEvent, so whatever only the monetization type carries is not
    // kept.
    void LogMonetizationEvent(const QMX::AnalyticsMonetizationEvent& e) override { events.push_back(e); }
    void CollectSensitiveData(bool) override {}
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.EventName());
        return out;
    }
    // Returns the first event of that name, or null. The pointer leads into the vector, and a
    // later event may move its storage, so fetch it again after anything that logs.
    const QMX::AnalyticsEvent* Find(const std::string& name) const {
        for (const auto& e : events)
            if (e.EventName() == name) return &e;
        return nullptr;
    }
    std::vector<QMX::AnalyticsEvent> events;

private:
    std::string m_name;
};

// Gives an empty result for a null event, a missing key or a value of another type, so a test can
// look up and compare in one expression. An empty result equals no value, which makes a missing
// parameter fail an equality check.
template <class T>
std::optional<T> Param(const QMX::AnalyticsEvent* e, const std::string& key) {
    if (!e) return std::nullopt;
    const QMX::AnalyticsValue* v = e->EventData().Find(key);
    if (!v || !std::holds_alternative<T>(*v)) return std::nullopt;
    return std::get<T>(*v);
}

// Runs the same campaign with two recorders in place of real services. They are registered under
// different names, and the tests show that they receive different sets of events.
class RunAnalyticsFlow : public RunEndFlow {
protected:
    void SetUp() override {
        RunEndFlow::SetUp();
        QMX::QAnalytics::CollectSensitiveData(true);
        QMX::QAnalytics::TryRegisterService(qan);
        QMX::QAnalytics::TryRegisterService(attribution);
    }
    // Ownership is shared, so the recorder stays readable by the test whatever the analytics side
    // does with its own reference.
    std::shared_ptr<RecordingAnalytics> qan = std::make_shared<RecordingAnalytics>("qan");
    std::shared_ptr<RecordingAnalytics> attribution = std::make_shared<RecordingAnalytics>("apps_flyer");
};

TEST_F(RunAnalyticsFlow, AWonCampaignRunReportsItsStartAndFinish) {
    LoadGame();
    ASSERT_NE(qan->Find("start"), nullptr);
    EXPECT_EQ(Param<std::string>(qan->Find("start"), "gameplay_type"), "regular_levels");
    EXPECT_NE(qan->Find("game_started"), nullptr);
    // The attribution side gets one event with the number of the game in its name, here the first,
    // and not the general start events.
    EXPECT_EQ(attribution->Names(), std::vector<std::string>{"game_started_1"});
    EXPECT_FALSE(Param<std::string>(qan->Find("start"), "server_id")) << "no login yet";
    EXPECT_FALSE(Param<std::string>(qan->Find("start"), "axgroup")) << "before the app start";

    GameManager::Instance()->OnGateOpened(nullptr);
    const QMX::AnalyticsEvent* checkpoint = qan->Find("checkpoint");
    ASSERT_NE(checkpoint, nullptr);
    // A checkpoint is reported in the middle of a run, so it has no result yet.
    EXPECT_FALSE(Param<int32_t>(checkpoint, "gameplay_result"));

    // Set only now, so the finish carries the player id that the start event lacked.
    PlayFab::PFManager::PlayFabID = "PLAYER1";
    // Score and checkpoint id are both expected to equal the stage; 7 cannot be confused with the
    // result of 1.
    GameManager::Instance()->Stage = 7;
    GenericGameEvents::OnLevelCompleted();
    const std::vector<std::string> names = qan->Names();
    const auto finish = std::find(names.begin(), names.end(), "finish");
    ASSERT_NE(finish, names.end());
    // Guards the dereference on the next line in case the finish is the last event.
    ASSERT_NE(finish + 1, names.end());
    EXPECT_EQ(*(finish + 1), "game_finished") << "the legacy event follows the finish";
    const QMX::AnalyticsEvent* f = qan->Find("finish");
    EXPECT_EQ(Param<int32_t>(f, "gameplay_result"), 1);
    EXPECT_EQ(Param<int32_t>(f, "score"), 7);
    EXPECT_EQ(Param<int32_t>(f, "checkpoint_id"), 7);
    EXPECT_EQ(Param<std::string>(f, "server_id"), "PLAYER1");
    EXPECT_EQ(Param<std::string>(f, "sku"), "arvelle");
    EXPECT_EQ(attribution->Names().back(), "game_finished_1");
    // The loot granted at the end: one economy event per added item.
    const QMX::AnalyticsEvent* reward = qan->Find("receive_as_reward");
    if (reward) EXPECT_EQ(Param<std::string>(reward, "st1"), "reward");
}

TEST_F(RunAnalyticsFlow, TheTwentyFirstGameHasNoAttributionEvent) {
    // The load counts one more game, which makes this the twenty-first. The general service still
    // hears of it, while the attribution service gets nothing.
    Analytics::Main::SetGamesStarted(20);
    LoadGame();
    EXPECT_NE(qan->Find("start"), nullptr);
    EXPECT_NE(qan->Find("game_started"), nullptr);
    EXPECT_TRUE(attribution->events.empty());
}
