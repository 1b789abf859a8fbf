// The debug overlay and the cheats: present only in debug runs, the run paused
// while the menu is open, the log tail, the scene list, the number fields and the keys.
#include <gtest/gtest.h>

#include "economy/DailyLoginRewardManager.h"
#include "economy/EconomyFixture.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerIngame.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "ui/Cheats.h"
#include "ui/PopupManager.h"
#include "ui/Popup_Debug.h"
#include "ui/UI_Debug.h"

namespace {

using namespace engine;

// Each test starts as a debug run; a test for ordinary runs has to switch that off itself. The
// world list and the time scale are global, so TearDown puts both back before the base fixture
// cleans up.
class DebugMenuTest : public testsupport::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        UI_Debug::SetDebugRun(true);
    }
    void TearDown() override {
        WorldManager::m_worlds.clear();
        Time::SetTimeScale(1.f);
        EconomyTest::TearDown();
    }
    // The overlay gets one frame to start. Outside a debug run it removes itself, and then the
    // result is null.
    UI_Debug* MakeOverlay() {
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI_Debug"));
        Player::Step();
        return UI_Debug::Instance();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Player::Step();
    }
    // Gives the injected press two frames to be read and acted on before the caller checks its
    // effect.
    static void Key(KeyCode k) {
        Input::InjectKeyPress(k);
        Player::Step();
        Player::Step();
    }
};

// Debug mode has two switches, the run flag and the build flag, and both must be off for the
// overlay and the cheats to go. The Ref handles turn false once their objects are destroyed, which
// is how the test sees the removal after one frame.
TEST_F(DebugMenuTest, OutsideADebugRunTheOverlayAndTheCheatsRemoveThemselves) {
    UI_Debug::SetDebugRun(false);
    Application::SetDebugBuild(false);
    Ref<GameObject> overlay(engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI_Debug")));
    Ref<Cheats> cheats(GameObject::Create("Cheats")->AddComponent<Cheats>());
    // Put out as it wakes: nothing below it wakes or starts (the item popup would build its tiles).
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->activeSelf());
    // The overlay is already inactive, so the search must include inactive objects to find the
    // popup at all.
    auto* items = overlay->GetComponentInChildren<Popup_Debug_Items>(true);
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->woke());
    Player::Step();
    EXPECT_EQ(UI_Debug::Instance(), nullptr);
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(cheats);

    // The run flag is still false here, so the overlay can only survive because of the build flag.
    Application::SetDebugBuild(true);  // a debug build needs no --debug
    EXPECT_NE(MakeOverlay(), nullptr);
    // The build flag is global and would otherwise leave later tests in debug mode.
    Application::SetDebugBuild(false);
}

// Without a GameManager there is no run to pause, so time keeps its normal scale although the
// popup is open.
TEST_F(DebugMenuTest, InTheMenuOpeningPausesNothing) {
    UI_Debug* debug = MakeOverlay();
    ASSERT_NE(debug, nullptr);
    debug->OpenDebugPopup();
    // Many frames rather than one, so that a pause arriving late would be noticed too.
    Frames(60);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(debug->PopupManager()->Popups().size(), 1u);
}

// Creating a GameManager is what makes this count as a run. Each round opens the menu, which sets
// the scale to 0, puts a second popup on top and closes it with the scale still 0, then closes the
// last one and expects 1 again.
TEST_F(DebugMenuTest, InARunTheGameResumesHoweverTheLastDebugPopupCloses) {
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    UI_Debug* debug = MakeOverlay();
    ASSERT_NE(GameManager::Instance(), nullptr);
    // Both ways of closing are tried on the same overlay, so the second round also shows that the
    // first left no popup or pause behind.
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"CloseMainPopup", [debug] { debug->CloseMainPopup(); }},
        {"CloseTopPopup", [debug] { debug->CloseTopPopup(); }},
    };
    for (const auto& [name, close] : closes) {
        debug->OpenDebugPopup();
        Frames(60);
        EXPECT_EQ(Time::timeScale(), 0.f) << name;
        // A second popup on top: closing it leaves the run paused.
        debug->OpenSceneSelection();
        Frames(60);
        debug->CloseTopPopup();
        Frames(60);
        EXPECT_EQ(Time::timeScale(), 0.f) << name;
        close();
        Frames(60);
        EXPECT_TRUE(debug->PopupManager()->Popups().empty()) << name;
        EXPECT_EQ(Time::timeScale(), 1.f) << name;
    }
}

// One warning is logged first, then MaxLines + 50 further lines, which push it out of the tail.
// The lines are gathered although the view is still hidden; showing it is a separate switch,
// tested at the end.
TEST_F(DebugMenuTest, TheLogViewKeepsABoundedTailWithTypeNames) {
    UI_Debug* debug = MakeOverlay();
    UI_DebugLogView* view = debug->LogView();
    ASSERT_NE(view, nullptr);
    Debug::LogWarning("first");
    // This has to refer to the view's own text, because the checks below read it again after more
    // lines were logged.
    const std::string& text = view->LogText();
    EXPECT_NE(text.find("Warning: first\n"), std::string::npos);
    for (size_t i = 0; i < UI_DebugLogView::MaxLines + 50; ++i) Debug::Log("line " + std::to_string(i));
    // Each entry ends in a newline, so counting newlines counts the entries kept.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), UI_DebugLogView::MaxLines);
    EXPECT_EQ(text.find("first"), std::string::npos);
    // The numbering starts at 0, so the last line logged is MaxLines + 49. Its position must equal
    // the text's length minus its own length, which means that nothing follows it.
    EXPECT_EQ(text.rfind("Log: line " + std::to_string(UI_DebugLogView::MaxLines + 49) + "\n"),
              text.size() - ("Log: line " + std::to_string(UI_DebugLogView::MaxLines + 49) + "\n").size());

    EXPECT_FALSE(view->Content()->activeSelf());
    debug->ToggleDebugLogView();
    EXPECT_TRUE(view->Content()->activeSelf());
    debug->ToggleDebugLogView();
    EXPECT_FALSE(view->Content()->activeSelf());
}

// Scenes are listed world by world: battle scenes, then reward scenes, then the quest's scene. A
// repeated name keeps its first place. Three of the second world's four scenes already occur in
// the first, so it adds only Winter_Battle_01, at the end.
TEST_F(DebugMenuTest, TheSceneListNamesEachSceneOnceInCatalogueOrder) {
    // Builds a world with one level as its child; the quest sits on the level's own object, and
    // its scene must be found there.
    auto makeWorld = [](std::vector<std::string> battle, std::vector<std::string> reward, std::string quest) {
        GameObject* g = GameObject::Create("World");
        auto* w = g->AddComponent<::World>();
        w->BattleScenes = std::move(battle);
        w->RewardScenes = std::move(reward);
        GameObject* lg = GameObject::Create("Level");
        lg->transform()->SetParent(g->transform(), false);
        w->Levels.emplace_back(lg->AddComponent<Level>());
        lg->AddComponent<Quest>()->SceneName = std::move(quest);
        return w;
    };
    WorldManager::m_worlds = {makeWorld({"Forest_Battle_01", "Shared_Room"}, {"Forest_Reward_01"}, "Forest_Boss_01"),
                              makeWorld({"Shared_Room", "Winter_Battle_01"}, {"Forest_Reward_01"}, "Forest_Boss_01")};
    EXPECT_EQ(Popup_Debug_SceneSelection::SceneNames(),
              (std::vector<std::string>{"Forest_Battle_01", "Shared_Room", "Forest_Reward_01", "Forest_Boss_01",
                                        "Winter_Battle_01"}));
}

TEST_F(DebugMenuTest, AGearCountThatIsNotAWholeNumberChangesNothing) {
    UI_Debug* debug = MakeOverlay();
    auto* popup = debug->GetComponentInChildren<Popup_Debug>(true);
    Text* field = debug->transform()->Find("Canvas/Popups/Popup_Debug/Content/MenuOnly/GearIndex")->GetComponent<Text>();
    // A value in the save that each bad input has to leave alone.
    Save::Generic::Set<int>("Marker", 7);
    // Each text is refused for a different reason: empty, no digits, a trailing letter, a leading
    // space, a fraction, and a number beyond the 32-bit range.
    for (const char* bad : {"", "abc", "3x", " 2", "1.5", "99999999999"}) {
        field->set_text(bad);
        popup->SetPredeterminedGearIndex();
        EXPECT_EQ(Save::Generic::Get<int>("Marker", 0), 7) << bad;
    }
    // The field still holds the last bad text, so this is the number that is too large.
    EXPECT_EQ(Popup_Debug::ReadWholeNumber(field).has_value(), false);
    field->set_text("12");
    EXPECT_EQ(Popup_Debug::ReadWholeNumber(field), 12);
}

// A typed day has two effects: it is stored as the override and becomes the current day at once.
// From then on SetDayIndex cannot change the day, so asking for 2 still gives 5.
TEST_F(DebugMenuTest, TheLoginRewardDayTakesTheTypedOverrideAndABadNumberChangesNothing) {
    UI_Debug* debug = MakeOverlay();
    auto* popup = debug->GetComponentInChildren<Popup_Debug>(true);
    Text* field = debug->transform()->Find("Canvas/Popups/Popup_Debug/Content/MenuOnly/LoginRewardIndex")->GetComponent<Text>();
    GameObject::Create("Calendar")->AddComponent<DailyLoginRewardManager>();
    field->set_text("2x");
    popup->SetLoginRewardIndex();
    // INT32_MIN means that no override is set; "2x" must not be read as 2.
    EXPECT_EQ(DailyLoginRewardManager::OverrideDayIndex, INT32_MIN);
    field->set_text("5");
    popup->SetLoginRewardIndex();
    EXPECT_EQ(DailyLoginRewardManager::OverrideDayIndex, 5);
    EXPECT_EQ(DailyLoginRewardManager::DayIndex, 5);
    DailyLoginRewardManager::SetDayIndex(2);  // the calendar's own day gives way to the override
    EXPECT_EQ(DailyLoginRewardManager::DayIndex, 5);
}

// T works for as long as it is held, whereas the other keys act once per press. Villagers and
// energy are compared with counts read just before the press, so the test does not depend on what
// the save starts with.
TEST_F(DebugMenuTest, CheatKeys) {
    UI_Debug* debug = MakeOverlay();
    GameObject::Create("Cheats")->AddComponent<Cheats>();
    Player::Step();

    // T: five times faster while held.
    Input::InjectKeyDown(KeyCode::T);
    Frames(2);
    EXPECT_EQ(Time::timeScale(), 5.f);
    // Ten more held frames show that the factor is set and not multiplied again each frame.
    Frames(10);
    EXPECT_EQ(Time::timeScale(), 5.f);
    Input::InjectKeyUp(KeyCode::T);
    Frames(2);
    EXPECT_EQ(Time::timeScale(), 1.f);

    // V: one more rescued villager.
    const int villagers = Progress::VillagersSaved();
    Key(KeyCode::V);
    EXPECT_EQ(Progress::VillagersSaved(), villagers + 1);

    // E: 100 energy.
    Item* energy = Items::Generic()->Energy.get();
    const int before = PlayerInventory::GetItemCount(energy);
    Key(KeyCode::E);
    EXPECT_EQ(PlayerInventory::GetItemCount(energy), before + 100);

    // Tab opens the debug popup, a second Tab closes it.
    Key(KeyCode::Tab);
    Frames(60);
    ASSERT_EQ(debug->PopupManager()->Popups().size(), 1u);
    Key(KeyCode::Tab);
    Frames(60);
    EXPECT_TRUE(debug->PopupManager()->Popups().empty());
}

// The order of the keys matters. H raises the hero from 500 to 100000 health, the heal then
// arrives at full health, and the forced hit comes last because it takes nearly everything.
TEST_F(DebugMenuTest, HeroCheatKeys) {
    MakeOverlay();
    GameObject::Create("Cheats")->AddComponent<Cheats>();
    auto* hero = GameObject::Create("Hero")->AddComponent<PlayerIngame>();
    hero->SetHP(500.f, 500.f);
    hero->Alive = true;
    Player::Step();
    int maxChanged = 0;
    std::vector<float> healed;
    const EventToken m = hero->MaxHealthChanged.Subscribe([&] { ++maxChanged; });
    const EventToken h = hero->Healed.Subscribe([&](float v) { healed.push_back(v); });

    Key(KeyCode::H);  // nearly immortal
    EXPECT_EQ(hero->Health, 100000.f);
    EXPECT_EQ(hero->MaxHealth, 100000.f);
    EXPECT_EQ(maxChanged, 1);
    Key(KeyCode::Y);  // a heal of 100
    // The event carries the full 100 although the hero has no health missing after H.
    EXPECT_EQ(healed, (std::vector<float>{100.f}));
    hero->m_reviveTimer = 10.f;  // past the grace after appearing
    Key(KeyCode::D);  // a forced hit of a million: the hero's lethal guard leaves 1 to 30
    // A range is checked because the health left is not one fixed number. Without the guard, a
    // million against 100000 would end far below zero.
    EXPECT_GE(hero->Health, 1.f);
    EXPECT_LE(hero->Health, 30.f);
    // The handlers hold references to locals of this test, so they are removed before those go out
    // of scope.
    hero->MaxHealthChanged.Unsubscribe(m);
    hero->Healed.Unsubscribe(h);
}

}  // namespace
