/*
 * Checks the hub that turns game happenings, such as a death, a cleared arena, an abandoned run, a
 * suspend or an opened menu, into events, saved records, granted loot and popups. The tests call
 * the hub's static functions and then read the static state they leave behind: the resume record,
 * the loot, the inventory and the saved keys. Because that state outlives a test, the base fixture
 * resets it before and after. Two derived fixtures add what resuming a run and unlocking worlds
 * need. In a resume, run values come first, then the hero's set-up, then the values that depend on
 * the hero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PermaLevels.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "ads_analytics/AnalyticsMain.h"
#include "ui/UI_Generic.h"
#include "engine/Application.h"
#include "menus/Popup_LoadPreviousGame.h"
#include "menus/Popup_RateGame.h"
#include "ui/PopupManager.h"
#include "engine/Player.h"
#include "economy/WeaponModLibrary.h"
#include "economy/XPLevels.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/PlayerIngame.h"
#include "hero/SkillLibrary.h"
#include "hero/SkillManager.h"
#include "levels/DifficultyManager.h"
#include "levels/LevelTestWorlds.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

// Notes whether the hero had been set up when a point of it was added.
class HeroBoundSkill : public Skill {
    ENGINE_TYPE(HeroBoundSkill, Skill)
public:
    void AddPassiveAttributes() override {
        const PlayerIngame* hero = PlayerIngame::Instance();
        // Adds one entry per call, so the list's length also counts the points added. A missing
        // hero is noted as false.
        addedWithHeroSetUp.push_back(hero && hero->Initialized);
    }
    std::vector<bool> addedWithHeroSetUp;
};
ENGINE_REGISTER(HeroBoundSkill);

namespace {

using MODE = GameManager::GAMEMODE;

class FlowHub : public testsupport::EngineTest {
protected:
    // Members are constructed before this body runs, so the reset happens with the temporary data
    // folder already in place.
    FlowHub() { Save::Generic::ResetForTests(); }
    // Runs after TearDown but before the data folder member is destroyed, so the resets still work
    // on the temporary folder.
    ~FlowHub() override {
        Save::Generic::ResetForTests();
        Save::LevelInProgress::ResetForTests();
        Loot::ResetForTests();
        PermaLevels::ResetForTests();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
    }
    void SetUp() override {
        EngineTest::SetUp();
        Save::LevelInProgress::ResetForTests();
        Loot::ResetForTests();
        PlayerInventory::ResetState();
        game = engine::GameObject::Create("Game")->AddComponent<GameManager>();
        // The callback captures this fixture while the event is static, so TearDown has to
        // unsubscribe it before the fixture goes away.
        gameOverToken = GenericGameEvents::GameOver.Subscribe([this] { ++gameOvers; });
    }
    void TearDown() override {
        GenericGameEvents::GameOver.Unsubscribe(gameOverToken);
        EngineTest::TearDown();
    }
    // A resume record in memory, as a loaded one would be.
    static void SetRecord() { Save::LevelInProgress::SaveData = Save::LevelInProgress::Data{}; }

    testsupport::TempDataDir data;
    GameManager* game = nullptr;
    int gameOvers = 0;
    engine::EventToken gameOverToken = 0;
};

TEST_F(FlowHub, DeathEndsTheRunByGameMode) {
    // Infinity ends whether or not the hero was revived, Default only once the revive is used up,
    // and Gauntlet in neither case.
    const struct {
        MODE mode;
        bool revived;
        bool gameOver;
    } cases[] = {
        {MODE::Infinity, false, true}, {MODE::Infinity, true, true},  // endless: always the end
        {MODE::Default, false, false},                                // campaign: the revive offer first
        {MODE::Default, true, true},   {MODE::Gauntlet, false, false}, {MODE::Gauntlet, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " revived " << c.revived);
        GameManager::SetGameMode(c.mode);
        game->Revived = c.revived;
        // Every row starts with a record present, the loot flushed and the counter at zero, so it
        // cannot pass on what the row before left behind.
        SetRecord();
        Loot::Flush();
        gameOvers = 0;
        GenericGameEvents::OnPlayerDeath();
        EXPECT_EQ(gameOvers, c.gameOver ? 1 : 0);
        // Game over grants the loot and deletes the resume record; the other branches leave both.
        EXPECT_EQ(Loot::Granted(), c.gameOver);
        // A record that is still there shows that the run can go on.
        EXPECT_EQ(Save::LevelInProgress::SaveData.has_value(), !c.gameOver);
    }
}

TEST_F(FlowHub, CampaignReviveRestoresTheHeroAndTheSecondDeathEndsTheRun) {
    GameManager::SetGameMode(MODE::Default);
    PlayerIngame* hero = engine::GameObject::Create("Player")->AddComponent<PlayerIngame>();
    hero->SetHP(-1.f, 300.f);
    hero->Alive = false;

    // The first death in the campaign only leads to the revive offer, so no game over is counted
    // yet.
    GenericGameEvents::OnPlayerDeath();
    EXPECT_EQ(gameOvers, 0);
    // Besides bringing the hero back to life with the 300 given to SetHP, this marks the revive as
    // used, which makes the next death final.
    game->OnRevive();
    EXPECT_TRUE(hero->Alive);
    EXPECT_FLOAT_EQ(hero->Health, 300.f);
    GenericGameEvents::OnPlayerDeath();
    EXPECT_EQ(gameOvers, 1);
}

TEST_F(FlowHub, ClearedArenaWritesTheResumeRecordOnlyInARegularCampaignRun) {
    World* forest = leveltest::MakeWorld("Forest", World::IDENTIFIER::Forest);
    Level* level = leveltest::AddLevel(forest, "Forest_01", {LevelRoom::TYPE::Battle}, "Forest_Boss_01");
    const struct {
        MODE mode;
        bool levelCurrent;  // without a current level the run counts as a debug scene
        bool recordWritten;
    } cases[] = {{MODE::Default, true, true}, {MODE::Infinity, true, false}, {MODE::Default, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " level " << c.levelCurrent);
        // A record written by an earlier row would otherwise make a later row look as if it had
        // written one.
        Save::LevelInProgress::ResetForTests();
        GameManager::SetGameMode(c.mode);
        WorldManager::set_World(forest);
        WorldManager::set_Level(c.levelCurrent ? level : nullptr);
        int raised = 0;
        const auto token = GenericGameEvents::BattleArenaCompleted.Subscribe([&] { ++raised; });
        GenericGameEvents::OnBattleArenaCompleted();
        GenericGameEvents::BattleArenaCompleted.Unsubscribe(token);
        // The event is raised in all three cases; only the writing of the record depends on the
        // mode and the current level.
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(Save::LevelInProgress::SaveData.has_value(), c.recordWritten);
    }
}

TEST_F(FlowHub, AbandoningGrantsTheLootWithoutCompletingOrEndingTheRun) {
    // The item objects have to exist in the world before an item can be looked up by its ID.
    engine::GameObject* items = engine::World::Instantiate(engine::Resources::Load<engine::GameObject>("Templates/Items"));
    ASSERT_NE(items, nullptr);
    Item* coin = Items::GetItemWithID("Currency_Coin");
    ASSERT_NE(coin, nullptr);
    // Compared as a difference, so the test does not depend on what the inventory holds at the
    // start.
    const int before = PlayerInventory::GetItemCount(coin);
    Loot::AddItem(ItemData(coin, 25));
    SetRecord();
    std::vector<std::string> raised;
    const auto t1 = GenericGameEvents::LevelCompleted.Subscribe([&] { raised.push_back("LevelCompleted"); });
    const auto t2 = GenericGameEvents::GameAbandoned.Subscribe([&] {
        // Raised last: the loot is in and the record gone.
        EXPECT_EQ(PlayerInventory::GetItemCount(coin), before + 25);
        EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
        raised.push_back("GameAbandoned");
    });
    GenericGameEvents::OnGameAbandoned();
    GenericGameEvents::LevelCompleted.Unsubscribe(t1);
    GenericGameEvents::GameAbandoned.Unsubscribe(t2);
    // Comparing the whole list proves two things at once: GameAbandoned came exactly once, and
    // LevelCompleted not at all.
    EXPECT_EQ(raised, std::vector<std::string>{"GameAbandoned"});
    EXPECT_EQ(gameOvers, 0);
}

TEST_F(FlowHub, EndlessRunEndReportsABetterStageUnderTheWorldsEndlessLevel) {
    World* forest = leveltest::MakeWorld("Forest", World::IDENTIFIER::Forest);
    forest->InfinityLevel = leveltest::AddLevel(forest, "Forest_Endless", {}, "");
    WorldManager::set_World(forest);
    // The key ends in the name Endless Whisperwood and not in the object name Forest_Endless, so
    // saved scores depend on that name staying the same.
    const std::string key = "InfiniteLevelScoreEndless Whisperwood";
    // A stage of 7 replaces a best of 0, a stage of 5 leaves a best of 9, and an equal stage
    // changes nothing. In the campaign a stage of 7 is not recorded, so the stored value stays 0.
    const struct {
        MODE mode;
        int best, stage, stored;
    } cases[] = {{MODE::Infinity, 0, 7, 7}, {MODE::Infinity, 9, 5, 9}, {MODE::Infinity, 5, 5, 5}, {MODE::Default, 0, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " best " << c.best << " stage " << c.stage);
        // Writes the earlier best directly, which also wipes the result of the previous row.
        Save::Generic::Set<int>(key, c.best);
        GameManager::SetGameMode(c.mode);
        game->Stage = c.stage;
        Loot::Flush();
        GenericGameEvents::OnGameOver();
        // The fallback of -1 differs from every expected value, so a missing key cannot pass for a
        // stored 0.
        EXPECT_EQ(Save::Generic::Get<int>(key, -1), c.stored);
    }
}

TEST_F(FlowHub, SuspendRefreshesTheRecordOnlyWhileTheHeroLives) {
    PlayerIngame* hero = engine::GameObject::Create("Player")->AddComponent<PlayerIngame>();
    // Both rounds give the hero 77 health and a fresh record. Only the living hero's health
    // reaches the record; for the dead one it keeps its starting value of 0.
    for (const bool alive : {false, true}) {
        SCOPED_TRACE(alive);
        hero->Alive = alive;
        hero->Health = 77.f;
        SetRecord();
        GenericGameEvents::OnSuspend();
        EXPECT_FLOAT_EQ(Save::LevelInProgress::SaveData->PlayerHealth, alive ? 77.f : 0.f);
    }
}

// Builds a scene in which a saved run can be restored: items, experience levels, skills, a hero
// and a weapon. The tests fill in the record and call Resume, then read the restored values back
// from those objects.
class ResumeRestore : public FlowHub {
protected:
    void SetUp() override {
        // The base set-up goes first, since it clears the static state and creates the manager
        // that receives the stage and the revived flag.
        FlowHub::SetUp();
        engine::World::Instantiate(engine::Resources::Load<engine::GameObject>("Templates/Items"));
        xp = engine::GameObject::Create("XPLevels")->AddComponent<XPLevels>();
        skills = engine::GameObject::Create("SkillManager")->AddComponent<SkillManager>();
        library = engine::GameObject::Create("SkillLibrary")->AddComponent<SkillLibrary>();
        // The object's name is the ID by which the record refers to the skill, so it must match
        // the text used in the tests.
        bound = engine::GameObject::Create("Skill_Bound")->AddComponent<HeroBoundSkill>();
        own = engine::GameObject::Create("Skill_Own")->AddComponent<HeroBoundSkill>();
        // The type is the only thing that sets this skill apart from the other one, so any
        // difference in how they are restored comes from it.
        own->Type = Skill::TYPE::CharacterSkill;
        library->Skills = {bound, own};
        hero = engine::GameObject::Create("Player")->AddComponent<PlayerIngame>();
        weapon = engine::GameObject::Create("Weapon_Test")->AddComponent<ItemGearWeapon>();
        PlayerGear::EquippedWeapon = weapon;

        // The values differ from one another, so two fields swapped during the restore would show
        // up.
        record.DifficultyRoomIndex = 6;
        record.Stage = 4;
        record.Revived = true;
        record.PlayerXPLevel = 3;
        record.PlayerXP = 42.f;
        // Health is well below the maximum, so a hero wrongly healed to full during set-up would
        // be noticed.
        record.PlayerHealth = 120.f;
        record.PlayerMaxHealth = 500.f;
    }
    // The level builder's order: the record, the hero's set-up, then what needs the hero.
    void Resume() {
        // Assigned as a copy, so the fixture's own record stays as the test wrote it.
        Save::LevelInProgress::SaveData = record;
        GenericGameEvents::InitializePreviouslySavedValues();
        // Placed between the two restores because skill points must be added to a hero that is
        // already set up, and because the saved health has to be applied after the set-up.
        hero->Initialize();
        GenericGameEvents::InitializePreviouslySavedHeroValues();
    }
    // Returns 0 both for a skill without an entry and for one with no points, so a test that cares
    // about the difference must also look at the size of the list.
    int Points(Skill* skill) const {
        for (const SkillData& d : skills->PlayerSkills)
            if (d.Skill == skill) return d.Quantity;
        return 0;
    }

    Save::LevelInProgress::Data record;
    XPLevels* xp = nullptr;
    SkillManager* skills = nullptr;
    SkillLibrary* library = nullptr;
    HeroBoundSkill* bound = nullptr;
    HeroBoundSkill* own = nullptr;
    PlayerIngame* hero = nullptr;
    ItemGearWeapon* weapon = nullptr;
};

TEST_F(ResumeRestore, RestoresRunStateSkillsLootModAndHealth) {
    // Each skill entry holds an ID, a number of points and named state values kept as text.
    record.Skills = {{"Skill_Bound", 2, {{"Charge", "3"}}}, {"Skill_Own", 1, {{"Used", "true"}}}};
    record.Loot = {{"Currency_Coin", 40}, {"Currency_Gem", 2}};
    record.WeaponMod = "WeaponMod_Fire";
    Resume();

    EXPECT_EQ(DifficultyManager::DifficultyRoomIndex, 6);
    EXPECT_EQ(game->Stage, 4);
    EXPECT_TRUE(game->Revived);
    EXPECT_EQ(xp->CurrentLevelIndex, 3);
    EXPECT_FLOAT_EQ(xp->XP, 42.f);
    // The lower end of the experience bar is not in the record; it has to follow from the restored
    // level.
    EXPECT_FLOAT_EQ(xp->MinValue, XPLevels::GetXPRequirementAtLevel(3));

    // Run skills get their points once the hero is set up; the hero's own skill only its state.
    EXPECT_EQ(Points(bound), 2);
    // Two saved points give two calls, and both must have found the hero set up. Adding them
    // during the first restore would give false entries.
    EXPECT_EQ(bound->addedWithHeroSetUp, (std::vector<bool>{true, true}));
    EXPECT_EQ(bound->State.at("Charge"), "3");
    // The record says one point, yet none is added, because for a skill of the hero's own only the
    // state is carried over.
    EXPECT_EQ(Points(own), 0);
    EXPECT_EQ(own->State.at("Used"), "true");

    ASSERT_EQ(Loot::Current.size(), 2u);
    // The loot keeps the order of the record: coins first, then gems.
    EXPECT_EQ(Loot::Current[0].Item->ID(), "Currency_Coin");
    EXPECT_EQ(Loot::Current[0].Quantity, 40);
    EXPECT_EQ(Loot::Current[1].Item->ID(), "Currency_Gem");

    ASSERT_TRUE(weapon->WeaponMod);
    EXPECT_EQ(weapon->WeaponMod->ID(), "WeaponMod_Fire");

    // The hero's set-up does not overwrite the saved health.
    EXPECT_FLOAT_EQ(hero->Health, 120.f);
    EXPECT_FLOAT_EQ(hero->MaxHealth, 500.f);
    // The text after the check is evaluated only when the check fails, so reading the first
    // warning of an empty list cannot happen.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(ResumeRestore, UnknownIdsAreSkippedWithALogLineAndTheRestStillRestores) {
    // The unknown ID stands before the known one, here and in the loot, so a restore that stopped
    // at the first failure would lose the valid entry.
    record.Skills = {{"Skill_Gone", 2, {}}, {"Skill_Bound", 1, {}}};
    record.Loot = {{"Currency_Gone", 5}, {"Currency_Coin", 7}};
    record.WeaponMod = "WeaponMod_Gone";
    Resume();

    EXPECT_EQ(Points(bound), 1);
    EXPECT_EQ(skills->PlayerSkills.size(), 1u) << "no entry for a missing skill";
    ASSERT_EQ(Loot::Current.size(), 1u);
    // The lost item must not leave an empty entry behind in the loot list.
    EXPECT_TRUE(Loot::Current[0].Valid());
    EXPECT_EQ(Loot::Current[0].Quantity, 7);
    EXPECT_FALSE(weapon->WeaponMod);
    // Health comes back although the weapon mod was not found, so one failed lookup does not cut
    // the restore short.
    EXPECT_FLOAT_EQ(hero->Health, 120.f);
    // Each missing ID has to be named in some warning, so that the log tells which content is
    // gone.
    for (const char* id : {"Skill_Gone", "Currency_Gone", "WeaponMod_Gone"})
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&](const std::string& w) { return w.find(id) != std::string::npos; }))
            << id;
}

TEST_F(ResumeRestore, RecordWithoutAModAppliesNoneAndStillRestoresHealth) {
    // Skills, loot and the mod are left empty in this record, so it covers the plain case in which
    // nothing needs looking up.
    Resume();
    EXPECT_FALSE(weapon->WeaponMod);
    EXPECT_FLOAT_EQ(hero->Health, 120.f);
    EXPECT_FLOAT_EQ(hero->MaxHealth, 500.f);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Forest with four levels and Winter with two, the sheet rows of both.
class MenuUnlocks : public FlowHub {
protected:
    void SetUp() override {
        FlowHub::SetUp();
        Progress::Reset();
        forest = leveltest::MakeWorld("Forest", World::IDENTIFIER::Forest);
        winter = leveltest::MakeWorld("Winter", World::IDENTIFIER::Winter);
        for (int i = 1; i <= 4; ++i) leveltest::AddLevel(forest, "Forest_Level" + std::to_string(i), {}, "");
        for (int i = 1; i <= 2; ++i) leveltest::AddLevel(winter, "Winter_Level" + std::to_string(i), {}, "");
        // Both world lists are filled, in the order in which the worlds unlock: Forest first, then
        // Winter.
        WorldManager::m_worlds = WorldManager::m_allWorlds = {forest, winter};
        WorldManager::set_World(forest);
    }
    void TearDown() override {
        // The base fixture does not reset the progress, so it is done here to keep completed
        // levels out of the next test.
        Progress::Reset();
        FlowHub::TearDown();
    }
    // A key that was never written reads as false, so false here means not noted.
    static bool Flag(const std::string& key) { return Save::Generic::Get<bool>(key, false); }
    // Marks the first levels of a world as completed, in the world's own order. It adds to what is
    // there already, and the number must not exceed the world's level count.
    static void Complete(World* world, int levels) {
        for (int i = 0; i < levels; ++i) Progress::CompletedLevels.push_back(Progress::CompletionName(world, world->Levels[i]));
    }
    World* forest = nullptr;
    World* winter = nullptr;
};

TEST_F(MenuUnlocks, FreshInstallFlagsTheFirstWorldAndItsFirstLevel) {
    GenericGameEvents::ShowLevelWorldUnlockedPopup();
    // World flags are keyed by a name such as Whisperwood, level flags by the object name such as
    // Forest_Level1, so the two kinds of key are built differently.
    EXPECT_TRUE(Flag("IsWorldUnlockedWhisperwood"));
    EXPECT_FALSE(Flag("IsWorldUnlockedFrostreach"));
    EXPECT_TRUE(Flag("IsLevelUnlockedForest_Level1"));
    EXPECT_FALSE(Flag("IsLevelUnlockedForest_Level2"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MenuUnlocks, CompletedLevelsAreNotNotedAndTheLastNewWorldIsShown) {
    // One completed level before the first opening: its flag stays unset, the next one is noted.
    Complete(forest, 1);
    GenericGameEvents::ShowLevelWorldUnlockedPopup();
    // Being completed already makes the first level playable, but it is not news, so only the
    // second level gets a flag.
    EXPECT_FALSE(Flag("IsLevelUnlockedForest_Level1"));
    EXPECT_TRUE(Flag("IsLevelUnlockedForest_Level2"));

    // Three completed levels open Winter: it becomes the world shown, and its first level is noted.
    Progress::CompletedLevels.clear();
    // Complete starts from the first level again, so the list had to be emptied first or that
    // level would be entered twice.
    Complete(forest, 3);
    GenericGameEvents::ShowLevelWorldUnlockedPopup();
    EXPECT_TRUE(Flag("IsWorldUnlockedFrostreach"));
    EXPECT_TRUE(Flag("IsLevelUnlockedWinter_Level1"));
    EXPECT_FALSE(Flag("IsLevelUnlockedForest_Level4")) << "only the shown world's levels are noted";
}

TEST_F(MenuUnlocks, MenuOpeningCountsAndTheChainWaitsForTheOverlaysPopups) {
    engine::GameObject* overlay = engine::World::Instantiate(engine::Resources::Load<engine::GameObject>(UI_Generic::TemplatePath));
    ASSERT_NE(overlay, nullptr);
    UI_Generic* ui = UI_Generic::Instance();
    ASSERT_NE(ui, nullptr);
    // Stands in for a popup in the middle of its animation, without having to open one.
    ui->PopupManager()->SetPopupActing(true);

    GenericGameEvents::OnMainMenuOpened();
    // The opening is counted at once, before the wait for the popup.
    EXPECT_EQ(Analytics::Main::TimesMainMenuOpenedLifetime(), 1);
    // Ten frames with the flag still unset show that the chain is truly waiting and not just a
    // frame late.
    engine::Player::RunFrames(10);
    EXPECT_FALSE(Flag("IsWorldUnlockedWhisperwood")) << "a popup is animating";
    ui->PopupManager()->SetPopupActing(false);
    // Once the popup is done, the chain has to go on within two frames.
    engine::Player::RunFrames(2);
    EXPECT_TRUE(Flag("IsWorldUnlockedWhisperwood"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MenuUnlocks, AtTheThirdOpeningTheResumeOfferFollowsTheRatePopupOnceItIsAnswered) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::World::Instantiate(engine::Resources::Load<engine::GameObject>(UI_Generic::TemplatePath));
    UI_Generic* ui = UI_Generic::Instance();
    ASSERT_NE(ui, nullptr);
    // Set to 2 so that the opening below becomes the third, the one at which the rate popup
    // appears.
    Analytics::Main::SetTimesMainMenuOpenedLifetime(2);
    // Goes into the saved data under its key and not into the in-memory record that the other
    // tests fill, so the offer has to find it there.
    Save::Generic::Set(Save::Keys::LevelInProgress, Save::LevelInProgress::Data{});

    GenericGameEvents::OnMainMenuOpened();
    // Leaves ample time, about two seconds, for the chain to reach its first popup and for that
    // popup to open.
    engine::Player::RunFrames(120);
    auto* rate = dynamic_cast<Popup_RateGame*>(ui->PopupManager()->TopPopup());
    ASSERT_NE(rate, nullptr);
    // Answering the rate popup is what lets the chain go on to the resume offer.
    rate->OnAnyPress();
    engine::Player::RunFrames(120);
    Popup* top = ui->PopupManager()->TopPopup();
    // The cast gives null for any other kind of popup and for none at all, so one check covers
    // both.
    ASSERT_NE(dynamic_cast<Popup_LoadPreviousGame*>(top), nullptr) << "the offer is not lost behind the rate popup";
    EXPECT_TRUE(top->IsOpen());
    // Exactly one popup is left, so the rate popup was removed and not just covered by the offer.
    EXPECT_EQ(ui->PopupManager()->Popups().size(), 1u);
}

}  // namespace
