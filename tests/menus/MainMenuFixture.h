#pragma once
// The shipped "MainMenu" scene over the shipped items and worlds, started (every
// component woke and ran Start), with helpers for its pager and tab bar.
#include <string>

#include "economy/DailyLoginRewardManager.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UITestDriver.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "hero/SwipeRecognition.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page.h"
#include "menus/UI_MainMenu_Page_Adventure.h"
#include "menus/UI_MainMenu_Pages.h"
#include "menus/UI_MainMenu_Pages_ScrollView.h"
#include "menus/UI_MainMenu_TabButton.h"
#include "menus/UI_MainMenu_TabButtons.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace menutest {

using namespace engine;

class MainMenuFixture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Save::Generic::ResetForTests();
        Progress::Reset();
        Loot::ResetForTests();
        PlayerInventory::ResetState();
        MetaData::ResetForTests();
        MetaData::Initialize();
        Initializer::ValidInitialization = false;
        for (const char* manager : {"Templates/Items", "Templates/Worlds"})
            engine::World::Instantiate(Resources::Load<GameObject>(manager));
        PlayerInventory::Initialize();
        // No time server here: the calendar waits for a secure time that never comes.
        DailyLoginRewardManager::SetClocksForTests({[](bool& secure) {
                                                         secure = false;
                                                         return int64_t{0};
                                                     },
                                                     nullptr});
        BeforeMenu();
        LoadMenu();
    }
    void TearDown() override {
        Initializer::ValidInitialization = false;
        DailyLoginRewardManager::ResetState();
        PlayerInventory::ResetState();
        Progress::Reset();
        Loot::ResetForTests();
        Save::Generic::ResetForTests();
        MetaData::ResetForTests();
        EngineTest::TearDown();
    }
    // Runs after the items and worlds are loaded, before the menu (progress, inventory).
    virtual void BeforeMenu() {}

    void LoadMenu() {
        SceneManager::LoadScene("MainMenu");
        Player::Step();  // every component starts
        Player::Step();
        menu = UI_MainMenu::Instance();
        ASSERT_TRUE(menu);
        pages = menu->Pages.get();
        ASSERT_TRUE(pages);
        tabs = pages->TabButtons();
        ASSERT_TRUE(tabs);
        adventure = menu->PageAdventure.get();
        ASSERT_TRUE(adventure);
    }

    UI_MainMenu_Page* Active() const { return pages->ActivePage.get(); }
    int ActiveIndex() const { return Active() ? Active()->Index : -1; }
    float PagerPosition() const { return pages->ScrollView->Position(); }
    UI_MainMenu_TabButton* TabOf(int index) const { return tabs->TabFor(pages->PageList()[index].get()); }
    // Lets the pager settle on its target.
    void Settle(int frames = 120) { Player::RunFrames(frames); }
    // A horizontal drag across the middle of the screen by dx pixels over the frames.
    void DragBy(float dx, int frames) {
        const Vector2 from(540.f, 960.f);
        UITestDriver::Drag(from, from + Vector2(dx, 0.f), frames);
    }

    static ::World* FirstWorld() { return WorldManager::m_worlds.front().get(); }
    // Marks the first `levels` levels of the world completed.
    static void Complete(::World* world, size_t levels) {
        for (size_t i = 0; i < levels && i < world->Levels.size(); ++i) Progress::SetLevelCompleted(Progress::CompletionName(world, world->Levels[i].get()));
    }
    static Item* Energy() { return Items::Generic()->Energy.get(); }

    // A data folder of its own: the menu counts its openings in the save store (a third opening asks for a rating).
    testsupport::TempDataDir data;
    UI_MainMenu* menu = nullptr;
    UI_MainMenu_Pages* pages = nullptr;
    UI_MainMenu_TabButtons* tabs = nullptr;
    UI_MainMenu_Page_Adventure* adventure = nullptr;
};

}  // namespace menutest
